#pragma once

#include <QGroupBox>
#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "widgets/memory_view.hpp"

class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class AppContext;
struct ProgramValues;
class RunScope;
}  // namespace core

namespace widgets {

// The panel's size in twips; the windows place it over their read view.
inline constexpr int kPageWritePanelWidth = 5100;
inline constexpr int kPageWritePanelHeight = 3000;
// The fill box with nothing typed in it.
inline const QString kEmptyFill = QStringLiteral("__");

// The page-write panel `fraPageWrite` ("Data in Page"): sixteen masked entry rows
// `PWData` for the bytes of a write, the fill box `mskFillPage`, the Write button
// `cmdWriteUser` and Cancel `cmdCancelWriteTest`, which Escape anywhere in the panel
// presses too. A window's set-up button opens the panel for its command (`open`); the
// window runs the command on Write and closes the panel with `dismiss`. Rows hold `BlockSizeBytes`
// bytes each, the last row the rest; a row's text is two characters and a blank per byte, "_" where
// nothing was typed.
class PageWritePanel : public QGroupBox {
    Q_OBJECT
  public:
    static constexpr int kRows = 16;

    // When the fill byte is repeated into the rows: when the user leaves the fill box
    // (the ISO15693 window), or at every change of its text once both digits are typed
    // (the ISO14443 windows). A half-typed byte is not judged while the user types: a
    // message box raised from inside the typing would swallow the second digit.
    enum class FillTrigger { OnLeave, OnChange };

    PageWritePanel(core::AppContext& ctx, FillTrigger trigger, QWidget* parent = nullptr);

    // Opens the panel for a set-up, the one way every set-up of every window opens it:
    // Write captioned `writeCaption` (shown only when `writeVisible`: the ISO15693 window
    // shows it only on its User Mode page), the rows laid out for `byteCount` bytes at
    // their default "00" bytes, the fill box empty, the panel over what it lies on and the
    // first row with the focus at its first character, and the whole panel scrolled into
    // sight in the window's frame where it fits. A set-up clicked while the panel is
    // still open (a Write refused for its address gives the commands back) opens it as
    // anew: the fill byte typed before would otherwise stand beside rows it did not fill.
    // `rowsHold` says what the rows hold in the set-up where it is no page of data ("AFI
    // value", "kill code"): a screen reader names one row by it, several each by it and its
    // number. Without it the rows are named as the panel's caption's ("Data in Page row 1").
    // `writes` says where the Write writes, for a set-up that takes it from the window's
    // address boxes (`blocksWritten`), which are off while the panel is open (`tellWrites`).
    void open(int byteCount, const QString& writeCaption, bool writeVisible = true,
              const QString& rowsHold = {}, const QString& writes = {});
    // What a screen reader hears of where the Write writes: the panel's name ("Data in Page,
    // writes blocks 05 to 21"), announced as the keys enter it, and the Write
    // button's description. Empty, the panel is named by its caption alone. The window tells
    // it anew when the range changes while the panel is open.
    void tellWrites(const QString& writes);
    // Closes the panel with its fill box emptied, as Cancel, the end of a Write, a read
    // and a page change leave it.
    void dismiss();
    // The byte count of the last layout; the fill box fills that many bytes.
    int layoutBytes() const { return layoutBytes_; }

    // The texts of the rows that hold the first `byteCount` bytes, joined in row order,
    // blanks and "_" included.
    QString data(int byteCount) const;
    // The rows and the Write button, off while a write runs.
    void setEntryEnabled(bool enabled);
    // Hidden while it holds the keyboard focus (Write or Cancel clicked), the panel gives
    // the focus up instead of letting Qt pass it down the tab chain, which would scroll a
    // window that scrolls in its frame and leave a box's text shown from its end. Closed,
    // it scrolls the frame back to where it stood before the panel opened.
    void setVisible(bool visible) override;
    // Leaving the fill box, as the user does (tests call it: focus is not reliable
    // offscreen). Does nothing under FillTrigger::OnChange.
    void fillBoxLeft();

    QLineEdit* row(int i) const { return rows_[static_cast<std::size_t>(i)]; }
    QLineEdit* fillBox() const { return fill_; }
    QPushButton* writeButton() const { return write_; }
    QPushButton* cancelButton() const { return cancel_; }

  signals:
    void writeClicked();
    void cancelClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Lays the rows out for `byteCount` bytes (at most 16 rows) with their default "00"
    // bytes and shows the panel's buttons and fill box; Write only when `writeVisible`.
    // Does not show the panel itself.
    void ShowPageWritePanel(int byteCount, bool writeVisible);
    // Names the rows laid out by what they hold (`open`).
    void nameRows(const QString& rowsHold);
    // The fill box back to "__"; the rows keep their text.
    void resetFill();
    int rowsFor(int byteCount) const;
    int bytesPerRow() const;
    void fillRows();

    core::AppContext& ctx_;
    FillTrigger trigger_;
    // Where the window was scrolled in its frame before the panel opened.
    std::optional<QPoint> scrolledFrom_;
    std::array<QLineEdit*, kRows> rows_{};
    QLineEdit* fill_ = nullptr;
    QLabel* fillLabel_ = nullptr;
    QPushButton* write_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int layoutBytes_ = 0;
};

// Where a Write over `range` writes, as a screen reader tells it: "writes block 05",
// "writes blocks 05 to 21", and across the wrap "writes blocks 3E to 3F, then blocks 00 to
// 05", each address in `digits` hex digits as the address boxes show it.
QString blocksWritten(const BlockRange& range, int digits);

// The blocks the texts of the "from" and "to" boxes name, as a Write reads them; nothing
// where it would refuse either (not a hex address, or past the memory's last block), and
// tell the user so, which this does not.
std::optional<BlockRange> blocksTyped(const QString& from, const QString& to,
                                      const core::ProgramValues& values);

// How the address loop of a range write ended.
enum class RangeWriteEnd {
    Completed,  // the "to" block was written
    Cancelled,  // Cancel cleared `PageWritePending` between two blocks
    Abandoned,  // the window was closed or the program is quitting: touch nothing
};

// The address loop of a block write over a range (the ISO15693 WRITE SINGLE BLOCK and
// the ISO14443-B block write) from `panel`: `writeBlock` for every block from "from" to
// "to" in order, wrapping after the last block, with pending events let run after each
// block. `PageWritePending` is set first; a Cancel handled in those pauses clears it and
// the loop ends after the block in progress. The loop clears it itself after "to". The
// panel's Cancel, which ends the write, has the focus while it runs, as STOP has during a
// read: Space there ends it.
RangeWriteEnd writeBlockRange(core::RunScope& run, PageWritePanel& panel, const BlockRange& range,
                              const std::function<void(std::int32_t address)>& writeBlock);

}  // namespace widgets
