#include "widgets/page_write_panel.hpp"

#include <QEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "core/app_context.hpp"
#include "core/command_controls.hpp"
#include "core/escape_key.hpp"
#include "core/hex_checks.hpp"
#include "core/input_names.hpp"
#include "core/program_values.hpp"
#include "core/reading_order.hpp"
#include "core/run_guard.hpp"
#include "core/tool_window.hpp"
#include "core/ui.hpp"
#include "transceiver/hex_text.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/window_builder.hpp"

namespace widgets {

namespace {

// The mask of a row of `bytes` bytes: two letters or digits and a fixed blank per byte,
// upper case, "_" where nothing is typed.
QString rowMask(int bytes) {
    return QLatin1String(">") + QString(QStringLiteral("NN ")).repeated(bytes) +
           QLatin1String(";_");
}
QString defaultRowText(int bytes) { return QString(QStringLiteral("00 ")).repeated(bytes); }

// Row placement: two columns of eight rows, then the fill box and the buttons.
constexpr int kRowLeft[] = {120, 1800};
constexpr int kRowTop = 240;
constexpr int kRowStep = 330;
constexpr int kRowWidth = 1560;
constexpr int kRowHeight = 300;
constexpr int kSideLeft = 3480;
constexpr int kSideWidth = 1500;

}  // namespace

PageWritePanel::PageWritePanel(core::AppContext& ctx, FillTrigger trigger, QWidget* parent)
    : QGroupBox(QStringLiteral("Data in Page"), parent), ctx_(ctx), trigger_(trigger) {
    setObjectName(QStringLiteral("fraPageWrite"));
    // The panel lies over the read view: the lines underneath must not show through.
    setAutoFillBackground(true);
    const WindowBuilder b(this);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setFamilies({QStringLiteral("Courier New"), fixed.family()});
    fixed.setPointSize(font().pointSize());
    for (int i = 0; i < kRows; ++i) {
        auto* r = new QLineEdit(this);
        b.place(r, WindowBuilder::indexed("PWData", i), kRowLeft[i / 8],
                kRowTop + kRowStep * (i % 8), kRowWidth, kRowHeight);
        r->setFont(fixed);
        refuseTextThatDoesNotFit(r, ctx.ui());
        core::nameAsPart(r, QStringLiteral("row %1").arg(i + 1));
        r->hide();
        rows_[static_cast<std::size_t>(i)] = r;
    }
    fillLabel_ = b.label(this, QStringLiteral("lblAutoFill"), QStringLiteral("Fill with"),
                         kSideLeft, kRowTop + 30);
    fill_ = b.place(new QLineEdit(this), QStringLiteral("mskFillPage"), kSideLeft + 840, kRowTop,
                    480, kRowHeight);
    fill_->setFont(fixed);
    fill_->setInputMask(QStringLiteral(">NN;_"));
    refuseTextThatDoesNotFit(fill_, ctx.ui());
    fill_->installEventFilter(this);
    if (trigger_ == FillTrigger::OnChange) {
        connect(fill_, &QLineEdit::textChanged, this, [this] { fillRows(); });
    }
    write_ = b.place(new QPushButton(QStringLiteral("Write"), this), QStringLiteral("cmdWriteUser"),
                     kSideLeft, kRowTop + 2 * kRowStep + 120, kSideWidth, 375);
    cancel_ = b.place(new QPushButton(QStringLiteral("Cancel"), this),
                      QStringLiteral("cmdCancelWriteTest"), kSideLeft, kRowTop + 4 * kRowStep + 120,
                      kSideWidth, 375);
    write_->hide();
    // The rows hold the bytes in order and are typed in that order, down one column and then
    // the next; the fill box beside the first row would otherwise come second and take the
    // second row's bytes, filling every row with them.
    std::vector<QWidget*> sequence(rows_.begin(), rows_.end());
    sequence.insert(sequence.end(), {fill_, write_, cancel_});
    core::readInSequence(this, sequence);
    connect(write_, &QPushButton::clicked, this, &PageWritePanel::writeClicked);
    connect(cancel_, &QPushButton::clicked, this, &PageWritePanel::cancelClicked);
    // Cancel stands several Tabs from the rows the panel opens at.
    core::escapePresses(this, cancel_);
}

int PageWritePanel::bytesPerRow() const { return std::max<int>(1, ctx_.values.BlockSizeBytes); }

int PageWritePanel::rowsFor(int byteCount) const {
    if (byteCount < 1) return 0;
    return std::min(kRows, (byteCount - 1) / bytesPerRow() + 1);
}

void PageWritePanel::ShowPageWritePanel(int byteCount, bool writeVisible) {
    for (QLineEdit* r : rows_) {
        r->hide();
        r->setEnabled(true);
    }
    for (QWidget* w : {static_cast<QWidget*>(write_), static_cast<QWidget*>(cancel_),
                       static_cast<QWidget*>(fill_), static_cast<QWidget*>(fillLabel_)}) {
        w->setEnabled(true);
        w->hide();
    }
    // More bytes than sixteen rows hold are not laid out: the rows end at the panel's.
    layoutBytes_ = std::clamp(byteCount, 0, kRows * bytesPerRow());
    write_->setVisible(writeVisible);
    cancel_->show();
    fill_->show();
    fillLabel_->show();
    const int rows = rowsFor(layoutBytes_);
    for (int i = 0; i < rows; ++i) {
        QLineEdit* r = rows_[static_cast<std::size_t>(i)];
        const int bytes = i < rows - 1 ? bytesPerRow() : (layoutBytes_ - 1) % bytesPerRow() + 1;
        r->setInputMask(QString());
        r->clear();
        r->setInputMask(rowMask(bytes));
        r->setText(defaultRowText(bytes));
        r->show();
    }
}

void PageWritePanel::nameRows(const QString& rowsHold) {
    const int rows = rowsFor(layoutBytes_);
    for (int i = 0; i < kRows; ++i) {
        QLineEdit* r = rows_[static_cast<std::size_t>(i)];
        const QString row = QStringLiteral("row %1").arg(i + 1);
        // Named by the panel's caption again, as the next focus or view change does.
        if (rowsHold.isEmpty() || i >= rows) {
            r->setAccessibleName(QString());
            core::nameByCaption(r);
        } else {
            r->setAccessibleName(rows == 1 ? rowsHold : core::partName(rowsHold, row));
        }
    }
}

void PageWritePanel::tellWrites(const QString& writes) {
    setAccessibleName(writes.isEmpty() ? QString() : title() + QLatin1String(", ") + writes);
    write_->setAccessibleDescription(writes);
}

void PageWritePanel::open(int byteCount, const QString& writeCaption, bool writeVisible,
                          const QString& rowsHold, const QString& writes) {
    write_->setText(writeCaption);
    ShowPageWritePanel(byteCount, writeVisible);
    nameRows(rowsHold);
    // Before the focus enters the panel: the name is heard as it does.
    tellWrites(writes);
    resetFill();
    core::ToolWindow* window = core::ToolWindow::of(this);
    if (window && !isVisible()) scrolledFrom_ = window->frameScroll();
    show();
    raise();
    focusAtFirstCharacter(rows_[0]);
    // Opened by a click or a key on its set-up, it comes into sight whole, as a control a
    // key gives the focus to does: the fill box and the buttons at its right edge too.
    if (window) window->showInFrame(this);
}

void PageWritePanel::dismiss() {
    hide();
    resetFill();
}

QString PageWritePanel::data(int byteCount) const {
    QString joined;
    const int rows = rowsFor(byteCount);
    for (int i = 0; i < rows; ++i) joined += rows_[static_cast<std::size_t>(i)]->displayText();
    return joined;
}

void PageWritePanel::resetFill() { fill_->clear(); }

void PageWritePanel::setVisible(bool visible) {
    const bool closing = !visible && isVisible();
    if (!visible) core::releaseFocusWithin(this);
    QGroupBox::setVisible(visible);
    // The frame goes back to where the set-up was clicked: the controls the panel pushed
    // out of sight come back.
    core::ToolWindow* window = core::ToolWindow::of(this);
    if (closing && window && scrolledFrom_) window->scrollFrameTo(*scrolledFrom_);
    if (!visible) scrolledFrom_.reset();
}

void PageWritePanel::setEntryEnabled(bool enabled) {
    // The Write just clicked goes off: the focus must not move on to the next control.
    if (!enabled) core::releaseFocusWithin(this);
    for (QLineEdit* r : rows_) r->setEnabled(enabled);
    write_->setEnabled(enabled);
}

void PageWritePanel::fillBoxLeft() {
    if (trigger_ == FillTrigger::OnLeave) fillRows();
}

void PageWritePanel::fillRows() {
    const QString typed = fill_->displayText();
    if (typed == kEmptyFill) return;
    if (trigger_ == FillTrigger::OnChange && typed.contains(QLatin1Char('_'))) return;
    const QString byte = typed + QLatin1Char(' ');
    if (!core::IsHexData(ctx_.ui(), byte, true)) return;
    const int rows = rowsFor(layoutBytes_);
    for (int i = 0; i < rows; ++i) {
        const int bytes = i < rows - 1 ? bytesPerRow() : (layoutBytes_ - 1) % bytesPerRow() + 1;
        rows_[static_cast<std::size_t>(i)]->setText(byte.repeated(bytes));
    }
}

bool PageWritePanel::eventFilter(QObject* watched, QEvent* event) {
    // A click into the empty fill box lands after its two prompts, where nothing can be
    // typed: the byte starts at the first prompt.
    if (watched == fill_ && event->type() == QEvent::MouseButtonRelease &&
        fill_->displayText() == kEmptyFill && !fill_->hasSelectedText()) {
        fill_->setCursorPosition(0);
    }
    if (watched == fill_ && event->type() == QEvent::FocusOut) {
        runLeaveRule(fill_, *static_cast<QFocusEvent*>(event), [this] { fillBoxLeft(); });
    }
    return QGroupBox::eventFilter(watched, event);
}

QString blocksWritten(const BlockRange& range, int digits) {
    const auto blocks = [digits](std::int32_t first, std::int32_t last) {
        const QString from = transceiver::HexPad(first, digits);
        return first == last
                   ? QStringLiteral("block ") + from
                   : QStringLiteral("blocks %1 to %2").arg(from, transceiver::HexPad(last, digits));
    };
    const QString writes = QStringLiteral("writes ");
    if (range.from <= range.to) return writes + blocks(range.from, range.to);
    // Across the wrap: the two runs of blocks in the order they are written, never a "from"
    // above its "to".
    return writes + blocks(range.from, range.blocks - 1) + QStringLiteral(", then ") +
           blocks(0, range.to);
}

std::optional<BlockRange> blocksTyped(const QString& from, const QString& to,
                                      const core::ProgramValues& values) {
    const auto block = [&values](const QString& text) -> std::optional<std::uint32_t> {
        if (!transceiver::isHexAddressText(text)) return std::nullopt;
        const std::uint32_t value = transceiver::hexValue(transceiver::toLatin1(text));
        if (values.MemorySizeBytes <= 0) return value;
        // Leading zeros aside, more than eight digits name no block (they wrap in 32 bits).
        qsizetype first = 0;
        while (first < text.size() - 1 && text[first] == QLatin1Char('0')) ++first;
        if (text.size() - first > 8 || value > static_cast<std::uint32_t>(values.AddressMask))
            return std::nullopt;
        return value;
    };
    const auto f = block(from);
    const auto t = block(to);
    if (!f || !t) return std::nullopt;
    return blockRange(*f, *t, values.AddressMask);
}

RangeWriteEnd writeBlockRange(core::RunScope& run, PageWritePanel& panel, const BlockRange& range,
                              const std::function<void(std::int32_t address)>& writeBlock) {
    core::ProgramValues& v = run.ctx().values;
    v.PageWritePending = true;
    // The focus the Write gave up, not one the user has put in another window.
    QPushButton* cancel = panel.cancelButton();
    const core::ToolWindow* tool = core::ToolWindow::of(&panel);
    if (tool && tool->focusParked() && cancel->isVisible() && cancel->isEnabled())
        cancel->setFocus(Qt::OtherFocusReason);
    std::int32_t a = range.from;
    for (std::int32_t written = 0; v.PageWritePending && written < range.count; ++written) {
        writeBlock(a);
        if (run.pumpEnds()) return RangeWriteEnd::Abandoned;
        if (a == range.to) {
            v.PageWritePending = false;
            return RangeWriteEnd::Completed;
        }
        a = range.next(a);
    }
    return RangeWriteEnd::Cancelled;
}

}  // namespace widgets
