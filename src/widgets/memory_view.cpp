/*
 * Shows a window of sixteen lines over the program's ReadViewLines and turns keys, wheel and
 * scroll bar into moves of that window. The moves end in showFrom(), which stores the new top line
 * in ReadViewTopLine, rebuilds the list and sets the bar to match. Since a rebuild drops the
 * current row, callers that want to keep it save it first and set it again. The functions at the
 * top do the address arithmetic, where addresses wrap at the memory's block count. ReadViewLines
 * and AddressMask must be up to date before fill() is called.
 */
#include "widgets/memory_view.hpp"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

#include "core/app_context.hpp"
#include "transceiver/hex_text.hpp"

namespace widgets {

// A mask of 0 or below counts as one block, so the remainders taken below have a divisor of at
// least 1.
std::int32_t blockCountOf(std::int32_t addressMask) {
    return addressMask >= 1 ? addressMask + 1 : 1;
}

std::int32_t BlockRange::wrap(std::int64_t address) const {
    // A remainder in C++ takes the sign of the dividend: with 10 blocks, -1 gives -1, and adding
    // 10 makes it block 9.
    const std::int64_t r = address % blocks;
    return static_cast<std::int32_t>(r < 0 ? r + blocks : r);
}

std::int32_t BlockRange::address(std::int64_t i) const { return wrap(std::int64_t(from) + i); }

std::int32_t wrapAddress(std::uint32_t typed, std::int32_t addressMask) {
    // The division is unsigned, so a typed value above the int32 range isn't taken for a negative
    // one. With a mask of 9 there are 10 blocks, and 12 becomes block 2.
    return static_cast<std::int32_t>(typed % static_cast<std::uint32_t>(blockCountOf(addressMask)));
}

BlockRange blockRange(std::uint32_t typedFrom, std::uint32_t typedTo, std::int32_t addressMask) {
    BlockRange r;
    r.blocks = blockCountOf(addressMask);
    r.from = wrapAddress(typedFrom, addressMask);
    r.to = wrapAddress(typedTo, addressMask);
    // Both ends are wrapped first, so the count lies between 1 and `blocks`. With 64 blocks, 62 to
    // 1 gives 64 + 1 - 62 + 1 = 4: blocks 62, 63, 0 and 1.
    r.count = r.to >= r.from ? r.to - r.from + 1 : r.blocks + r.to - r.from + 1;
    return r;
}

QString readViewLine(std::int32_t address, const QString& memoryLine) {
    return transceiver::Hex4(address) + QLatin1String("   ") + memoryLine;
}

namespace {

// One notch of a mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = QWheelEvent::DefaultDeltasPerStep;

}  // namespace

MemoryView::MemoryView(core::AppContext& ctx, QWidget* parent)
    : QListWidget(parent), ctx_(ctx), position_(new QScrollBar(Qt::Vertical, this)) {
    setObjectName(QStringLiteral("lstReadView"));
    setToolTip(kReadViewToolTip);
    // No caption stands over the view: it shows the memory the Read buttons read.
    setAccessibleName(QStringLiteral("Memory read"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font stands second, for machines without the first family.
    fixed.setFamilies({QStringLiteral("Courier New"), fixed.family()});
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSize(font().pointSize());
    setFont(fixed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The list itself never scrolls: its sixteen lines are the window, and the bar beside
    // them moves the window over `ReadViewLines`.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    position_->setObjectName(QStringLiteral("vsbReadView"));
    position_->setSingleStep(1);
    position_->setPageStep(kReadViewLines);
    position_->installEventFilter(this);
    // Keeps a strip free at the right of the viewport, as wide as the bar that placePositionBar()
    // puts there.
    setViewportMargins(0, 0, position_->sizeHint().width(), 0);
    connect(position_, &QScrollBar::valueChanged, this, [this](int top) {
        // Nothing to do before a fill, or when the window already starts at this line.
        if (!filled_ || top == ctx_.values.ReadViewTopLine) return;
        const int row = currentRow();
        showFrom(top);
        setCurrentRow(row);
    });
    showPosition();
}

void MemoryView::fill(std::int32_t from, std::int32_t count) {
    core::ProgramValues& v = ctx_.values;
    base_ = from;
    filled_ = true;
    const std::int32_t n = std::min(count, v.ReadViewLines.Size());
    // With 40 lines the window starts at 25 and shows 25 to 40; with 16 or fewer it starts at 1.
    v.ReadViewTopLine = n > kReadViewLines ? n - (kReadViewLines - 1) : 1;
    showFrom(v.ReadViewTopLine);
}

// Clears the list alone: ReadViewLines and ReadViewTopLine keep their values, and it is filled_
// that stops the keys and disables the bar.
void MemoryView::empty() {
    clear();
    filled_ = false;
    showPosition();
}

void MemoryView::showPosition() {
    const core::ProgramValues& v = ctx_.values;
    // The highest top line that still fills the window: 25 for 40 lines. At 1 or below everything
    // fits and the bar has nowhere to go.
    const std::int32_t lastTop = v.ReadViewLines.Size() - (kReadViewLines - 1);
    // Setting range and value would otherwise emit valueChanged and come back into showFrom()
    // through the bar's handler.
    const QSignalBlocker quiet(position_);
    if (!filled_ || lastTop <= 1) {
        position_->setRange(0, 0);
        position_->setEnabled(false);
        return;
    }
    position_->setRange(1, lastTop);
    position_->setValue(v.ReadViewTopLine);
    position_->setEnabled(true);
}

void MemoryView::placePositionBar() {
    // The bar is a child of the list, as the viewport is, so the viewport's geometry can be used
    // unchanged. QRect::right() is the last column inside, hence the + 1.
    const QRect lines = viewport()->geometry();
    position_->setGeometry(lines.right() + 1, lines.top(), position_->sizeHint().width(),
                           lines.height());
}

// Also runs when the horizontal scroll bar comes or goes, since that changes the viewport's height
// and the bar must follow.
void MemoryView::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    placePositionBar();
}

void MemoryView::showFrom(std::int32_t top) {
    core::ProgramValues& v = ctx_.values;
    // Used just for its `from` and `blocks`, to turn an item number into a block address. Items
    // count from 1: with base 62 and 64 blocks, item 3 is 62 + 2, which wraps to block 0.
    const BlockRange wrap{base_, base_, 1, blockCountOf(v.AddressMask)};
    v.ReadViewTopLine = top;
    const std::int32_t last = std::min(top + kReadViewLines - 1, v.ReadViewLines.Size());
    QStringList lines;
    for (std::int32_t i = std::max(top, 1); i <= last; ++i) {
        lines << readViewLine(wrap.address(i - 1), v.ReadViewLines.item(i));
    }
    // Holds back painting so that the emptied list isn't seen between clear() and addItems().
    setUpdatesEnabled(false);
    clear();
    addItems(lines);
    setUpdatesEnabled(true);
    showPosition();
}

void MemoryView::navigate(int key) {
    if (!filled_ || count() == 0) return;
    core::ProgramValues& v = ctx_.values;
    const std::int32_t top = v.ReadViewTopLine;
    const std::int32_t size = v.ReadViewLines.Size();
    const int row = currentRow();
    switch (key) {
        case Qt::Key_End:
            if (top < size - (kReadViewLines - 1)) showFrom(size - (kReadViewLines - 1));
            // A redraw leaves the list without a current line, and from none the list takes
            // End to its first line, not its last.
            setCurrentRow(std::max(row, 0));
            break;
        case Qt::Key_Home:
            if (top != 1) showFrom(1);
            break;
        case Qt::Key_PageDown:
            if (top + kReadViewLines <= size) {
                // A full page when sixteen lines remain beyond it, else the last window. With 40
                // lines, top 1 goes to 17 and 17 goes to 25, not to 33.
                showFrom(top <= size - 2 * kReadViewLines ? top + kReadViewLines
                                                          : size - (kReadViewLines - 1));
            }
            setCurrentRow(row);
            break;
        case Qt::Key_PageUp:
            if (top > 1) showFrom(top > kReadViewLines ? top - kReadViewLines : 1);
            setCurrentRow(row);
            break;
        case Qt::Key_Up:
        case Qt::Key_Left:
            // Within the window the list moves the selection by itself; the window moves just when
            // the selection is on its first line. The row is set again because the rebuild dropped
            // it.
            if (row == 0) {
                if (top > 1) showFrom(top - 1);
                setCurrentRow(0);
            }
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            // The mirror case: on the bottom row the window moves down by one, and the selection
            // stays at the bottom, on the line that came in.
            if (row == kReadViewLines - 1) {
                if (top + kReadViewLines <= size) showFrom(top + 1);
                setCurrentRow(kReadViewLines - 1);
            }
            break;
        default:
            break;
    }
}

void MemoryView::copySelectedLine() {
    const QList<QListWidgetItem*> selected = selectedItems();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(selected.isEmpty() ? QString() : selected.first()->text());
}

void MemoryView::keyPressEvent(QKeyEvent* event) {
    // The window must move before the list handles the key, so that the list moves its selection
    // among the new lines.
    navigate(event->key());
    QListWidget::keyPressEvent(event);
}

void MemoryView::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    copySelectedLine();
}

void MemoryView::turnWheel(int angle) {
    // Fine wheels report parts of a notch, which add up here. A turn of -180 with a notch of 120
    // pages down once and keeps -60 for the next turn.
    wheelAngle_ += angle;
    while (wheelAngle_ >= kWheelNotch) {
        wheelAngle_ -= kWheelNotch;
        // Calls navigate() without the list's own key handling, so the selected row stays where it
        // is.
        navigate(Qt::Key_PageUp);
    }
    while (wheelAngle_ <= -kWheelNotch) {
        wheelAngle_ += kWheelNotch;
        navigate(Qt::Key_PageDown);
    }
}

void MemoryView::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    // A sideways turn scrolls a line too long for the view.
    if (std::abs(angle.x()) > std::abs(angle.y())) {
        QListWidget::wheelEvent(event);
        return;
    }
    turnWheel(angle.y());
    // Accepted even when the window can't move further, so the turn doesn't go on to scroll a
    // parent widget.
    event->accept();
}

bool MemoryView::eventFilter(QObject* watched, QEvent* event) {
    // The wheel over the bar does what it does over the lines: a notch pages, not three
    // lines; a sideways turn scrolls a long line, where the bar would move the window.
    if (watched == position_ && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QListWidget::eventFilter(watched, event);
}

}  // namespace widgets
