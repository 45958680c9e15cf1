#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>

class QFocusEvent;

namespace core {
class AppContext;
class Ui;
}  // namespace core

namespace widgets {

// The longest request the reader library takes, in characters; its answers are no
// longer. A box for a request, its data or a raw frame needs no more.
inline constexpr int kLongestRequestText = 255;

// The characters a box's key filter lets through, one printable character at a time;
// control characters (backspace, the clipboard shortcuts) are editing keys and pass
// every filter.
using KeyFilter = bool (*)(QChar);

// The key filter of a count box: the decimal digits.
bool isDecimalDigit(QChar c);

// Holds an entry box to one rule for all the text that reaches it, typed or not:
// - a printable key that `keys` refuses is dropped with the beep;
// - a masked box beeps at a key its mask drops (the box full from the caret on, or a
//   character that no place of the mask takes), which Qt drops without a sound;
// - a paste, a drop, a middle-click paste or an input-method text is refused whole, with
//   the same beep, when it holds a character that could not be typed (one that `keys` or
//   the mask refuses, or a control character) or would not fit in what the box's length
//   limit or its mask leaves. Qt would keep the part that fits, or the characters it
//   takes, and that part would then be used as if the user had written it (a frame cut
//   short and sent to the board, a loop count "3x" read as no count at all).
// A box without `keys` and without a mask takes any character; a read-only box no text.
// Every `HexEntryBox` holds itself to its kind's filter; a window's plain entry box gets
// the rule from this.
void refuseTextThatDoesNotFit(QLineEdit* box, core::Ui& ui, KeyFilter keys = nullptr);

// Draws `box` as a box that takes no typing while it is read-only, from now on and at every
// change: on the window's colour, as the desktop draws such a box, where a box the user types
// into is on the input colour. A result box then does not invite typing that it would drop.
// Its text keeps its colour, and a box that is off draws as the style draws every box that is
// off.
void drawReadOnlyAsSuch(QLineEdit* box);
// The ground under what `control` holds: the window's colour when it only shows a value (a
// read-only box, an option that shows an answer), the input colour when the user gives it
// one; for the window active and inactive alike, so the look holds while another window or
// a message box has the keys.
void drawGroundAs(QWidget* control, bool showsOnly);

// Gives `box` the keyboard focus with its caret before its first character and nothing
// selected. A box the program focuses is where the user types next: Qt leaves the caret
// after the text the box was last given, where a masked box, which types over its places
// from the caret on, takes no further key.
void focusAtFirstCharacter(QLineEdit* box);

// Whether `event`, the focus going from `box`, is the user leaving the box, which runs its
// leave rule: the keys go to another control of the box's own window. Switching to another
// program, opening a menu, or going to another tool window (Ctrl+Tab, a click on its frame,
// one opened from a menu) is not, nor is the box's window closing or being minimised: the
// user comes back to the box as he left it. Nor is a click where no control takes the focus
// (a caption, a control that is off, the window between its controls): the box's window
// holds the focus for that moment and gives it straight back
// (`core::ToolWindow::focusInEvent`), and the next key goes on into the box as the user left
// it, not into a text the rule rewrote, nor after a message about half a byte.
bool leavesBox(QWidget* box, const QFocusEvent& event);

// Runs `rule`, the leave rule of `box`, for `event`, the focus going from the box: now when
// the user leaves the box (`leavesBox`), else when he does leave it: when the keys come
// back to the box's window on another control (a click there straight from another
// window), as a Tab from the box would have. Coming back to the box itself, the rule waits
// for the user to leave it. A command clicked in the window so never takes a text the
// rule has not seen.
void runLeaveRule(QWidget* box, const QFocusEvent& event, const std::function<void()>& rule);

// An entry box for bytes typed as hex text. Its kind decides which keys it takes and
// how its text is rewritten when the user leaves it. Text that arrives without the key
// filter (a window's own writes) and is not of the box's kind shows red and is not used;
// pasted text is held to the key filter and the length (`refuseTextThatDoesNotFit`). Only
// the UID box takes pasted text as it comes; a raw frame, and a box whose command takes
// blanks out (`takePastedBlanks`), take the blanks between the bytes of a paste too.
class HexEntryBox : public QLineEdit {
    Q_OBJECT
  public:
    enum class Kind {
        Request,     // hex digits; left as typed
        Byte,        // two digits, AND FF; empty stays empty
        FrameByte,   // as Byte, but empty becomes "00"
        FourByte,    // eight digits; empty stays empty
        MaskLength,  // AND 7F, above 40 becomes "00"
        Address,     // a block of the product's memory, as wide as the box; red past it
        Bit,         // "0" or "1"; empty becomes "0"
        Count,       // decimal digits; empty becomes "0"
        Data,        // an odd number of digits gets a "0" appended
        RawFrame,    // blanks removed when left; red while the number of digits is odd
        Uid,         // 16 digits, most significant byte first
    };

    HexEntryBox(core::AppContext& ctx, Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }

    // Applies the leave rule now. Every Send calls it on the focused box first, so a
    // click that takes no focus still sends the rewritten value. Returns false when the
    // text is not of the box's kind: it shows red and must not be sent.
    bool commit();
    // The text is of the box's kind (after the last commit or edit).
    bool holdsValidText() const { return !badText_; }
    // Red text while the box is on: an odd raw frame, a bad UID, or text of the wrong kind.
    bool showsRed() const;

    // The raw-frame box's Send button, enabled by every colour update.
    void setSendButton(QAbstractButton* button) { sendButton_ = button; }

    // For a box whose command judges the text itself (blanks and all): the box shows red
    // exactly while `refused` holds for its text, in place of its kind's own rule, so red
    // always means "would not be sent". Its text is kept as it stands when it is left.
    void setRefusedWhen(std::function<bool(const QString&)> refused);

    // For an address box that judges addresses by a highest block of its own, not by the
    // program-wide `AddressMask` of the product chosen last: an address past `highest`
    // shows red and stays as typed. A negative `highest` takes every address.
    void setHighestAddress(std::int32_t highest) { highestAddress_ = highest; }

    // For a box whose command takes the blanks out of its text itself: a paste, a drop or
    // an input method may bring blanks between the bytes, as a text copied from a log has
    // them. A typed blank is still refused.
    void takePastedBlanks() { pastedBlanks_ = true; }

    // Whether the box can hold `text` as it would stand after an edit: within its length,
    // and a raw frame, without its blanks, no longer than the longest request.
    bool takes(const QString& text) const;

    // Shows `text` as the box's opening text: a hint of what the box is for, not content.
    // While the box shows it (also in the upper case its leave rule gives it), the first
    // typed digit, a paste or a drop replaces it whole instead of going in beside it.
    void setOpeningText(const QString& text);
    // The text's colour while the box is on; off, it draws as the style draws every box
    // that is off.
    void setTextColourWhileOn(const QColor& colour);
    bool showsOpeningText() const { return !openingText_.isEmpty(); }

  signals:
    // After the leave rule has run (the mask-length box's mask-value boxes follow it).
    void committed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool accepts(QChar c) const;
    bool acceptsPasted(QChar c) const;
    std::int32_t highestAddress() const;
    bool textOfKind(const QString& text) const;
    void setRed(bool red);
    void colourUpdate(bool red);
    void onTextChanged(const QString& text);
    void onTextEdited(const QString& text);
    void commitUid();

    core::AppContext& ctx_;
    Kind kind_;
    bool badText_ = false;
    QColor normalText_;
    QPointer<QAbstractButton> sendButton_;
    std::function<bool(const QString&)> refusedWhen_;
    QString openingText_;  // empty once the user has changed the box's text
    std::optional<std::int32_t> highestAddress_;
    bool pastedBlanks_ = false;
};

}  // namespace widgets
