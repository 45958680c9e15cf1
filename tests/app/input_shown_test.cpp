// A control the program draws itself shows what an input does while the input goes on, not
// only once it ends: the selection a drag covers before the button goes up, the lines a key
// or the wheel brings, a character as its key goes down, the current line the arrows move,
// the ring a click gives a list, the menu title the keys are on, the lamp a run lights.
// Such a control draws from its own state; a change of state that does not ask for a
// repaint leaves the old picture on the screen until something else repaints it, while the
// control's own drawing (grab) shows the new state all the same. So every look here is at
// the screen, the window's picture as last painted, once the events the input queued (the
// repaints among them) have run, as they run between two events from the window system.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "boardtools/log_edit_box.hpp"
#include "core/reading_order.hpp"
#include "detection/indicator.hpp"
#include "keyboard.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"
#include "widgets/log_view.hpp"
#include "widgets/memory_view.hpp"

namespace {

using Rows = std::vector<int>;

// Lets run what an input queued, the repaints among it.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// What the screen shows where `w` stands, in w's coordinates.
QImage onScreen(const QWidget* w) {
    const QPoint corner = w->mapTo(w->window(), QPoint(0, 0));
    return w->screen()
        ->grabWindow(w->window()->winId(), corner.x(), corner.y(), w->width(), w->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Whether `area` of `image` holds `colour`, or one a shade off it (the style shades the
// current line a little when its list has the keyboard).
bool holds(const QImage& image, const QRect& area, QRgb colour) {
    const auto near = [colour](QRgb p) {
        return std::abs(qRed(p) - qRed(colour)) <= 4 && std::abs(qGreen(p) - qGreen(colour)) <= 4 &&
               std::abs(qBlue(p) - qBlue(colour)) <= 4;
    };
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (near(image.pixel(x, y))) return true;
        }
    }
    return false;
}

QImage cut(const QImage& image, const QRect& area) { return image.copy(area); }

QRgb highlightOf(const QWidget* w) {
    return w->palette().color(QPalette::Active, QPalette::Highlight).rgb();
}

// The text lines of a control as they stand on the screen: line i of those shown, in the
// coordinates of the part that draws them.
struct Lines {
    QWidget* port;
    std::function<QRect(int)> row;
    int count;  // the lines shown whole
    QRgb highlight;

    // The part but for its edge, which the ring of a control with the keyboard covers.
    QRect inner() const { return port->rect().adjusted(2, 2, -2, -2); }
    QRect band(int i) const { return row(i) & inner(); }

    // The lines shown that hold the highlight colour in `image`.
    Rows lit(const QImage& image) const {
        Rows found;
        for (int i = 0; i < count; ++i) {
            if (holds(image, band(i), highlight)) found.push_back(i);
        }
        return found;
    }
    // The first line of `after` that does not show what line i + `by` of `before` showed,
    // of those not in `skip`; -1 when every one does: the lines moved `by` lines up.
    int firstNotMoved(const QImage& before, const QImage& after, int by,
                      const Rows& skip = {}) const {
        for (int i = 0; i + by < count; ++i) {
            if (std::find(skip.begin(), skip.end(), i) != skip.end()) continue;
            const int down = row(i + by).top() - row(i).top();
            const QRect shown = band(i) & inner().translated(0, -down);
            if (cut(after, shown) != cut(before, shown.translated(0, down))) return i;
        }
        return -1;
    }
};

// 200 lines that differ from each other, each narrower than any log of the program.
const widgets::LogText& numberedLines() {
    static const widgets::LogText text = [] {
        widgets::LogText t;
        for (int i = 0; i < 200; ++i)
            t.append(QStringLiteral("line %1 of the log\r\n").arg(i, 3, 10, QLatin1Char('0')));
        return t;
    }();
    return text;
}

// A log view showing `numberedLines` from line 20, nothing selected. The text starts two
// pixels below the view's top, a line's height apart.
Lines logViewAt20(widgets::LogView* view) {
    view->setSource(&numberedLines());
    // The lines are measured as they are first drawn; the sideways range follows.
    (void)view->grab();
    settle();
    view->verticalScrollBar()->setValue(20);
    settle();
    QWidget* port = view->viewport();
    const int h = view->fontMetrics().lineSpacing();
    const int whole = (port->height() - 2) / h;
    return {port, [port, h](int i) { return QRect(0, 2 + i * h, port->width(), h); }, whole,
            highlightOf(view)};
}

// The point of a log view's line `i` shown, some characters in.
QPoint inLine(const Lines& lines, int i) { return {40, lines.row(i).center().y()}; }

// The highlight follows the pointer while the button is held, back as well as on: from
// line 1 down to line 4, then back up to line 2.
void dragHeldInside(const Lines& lines) {
    ASSERT_GE(lines.count, 6);
    QTest::mousePress(lines.port, Qt::LeftButton, {}, inLine(lines, 1));
    settle();
    QTest::mouseMove(lines.port, inLine(lines, 4));
    settle();
    EXPECT_EQ(lines.lit(onScreen(lines.port)), (Rows{1, 2, 3, 4}));
    QTest::mouseMove(lines.port, inLine(lines, 2));
    settle();
    EXPECT_EQ(lines.lit(onScreen(lines.port)), (Rows{1, 2}));
    QTest::mouseRelease(lines.port, Qt::LeftButton, {}, inLine(lines, 2));
}

// A memory view filled with 64 lines that differ, as a read fills and shows it, lines 17 to
// 32 shown, line `current` of them the current one.
Lines memoryViewAt17(core::AppContext& ctx, widgets::MemoryView* view, int current) {
    core::ProgramValues& v = ctx.values;
    v.ReadViewLines.Clear();
    for (int i = 1; i <= 64; ++i)
        v.ReadViewLines.AddItem(
            QStringLiteral("%1 %1").arg(i * 0x01010101, 8, 16, QLatin1Char('0')).toUpper());
    view->fill(0, 64);
    view->show();
    view->positionBar()->setValue(17);
    view->setCurrentRow(current);
    settle();
    QWidget* port = view->viewport();
    return {port,
            [view, port](int i) {
                const QRect r = view->visualItemRect(view->item(i));
                return QRect(0, r.top(), port->width(), r.height());
            },
            view->count(), highlightOf(view)};
}

// The board tools' log box holding `numberedLines`, at its top, with the keyboard.
Lines logBoxAtTop(boardtools::LogEditBox* box) {
    box->setPlainText(
        numberedLines().toString().trimmed().replace(QLatin1String("\r\n"), QLatin1String("\n")));
    box->setFocus();
    box->verticalScrollBar()->setValue(0);
    settle();
    QWidget* port = box->viewport();
    const auto row = [box, port](int i) {
        const QRect caret = box->cursorRect(QTextCursor(box->document()->findBlockByNumber(i)));
        return QRect(0, caret.top(), port->width(), caret.height());
    };
    int whole = 0;
    while (row(whole).bottom() < port->height()) ++whole;
    return {port, row, whole, highlightOf(box)};
}

// A turn of the wheel by a notch towards the user, over `w`.
void wheelDown(QWidget* w) {
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent turn(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &turn);
}

// The arrow at the lower end of a scroll bar.
QPoint lowerArrowOf(QScrollBar* bar) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    return bar->style()
        ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar)
        .center();
}

// The menu titles whose place is at least half in the highlight colour.
Rows litTitles(QMenuBar* bar, const QImage& image) {
    Rows found;
    const QList<QAction*> titles = bar->actions();
    for (int i = 0; i < titles.size(); ++i) {
        const QRect r = bar->actionGeometry(titles[i]);
        int filled = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x)
                filled += image.pixel(x, y) == highlightOf(bar) ? 1 : 0;
        }
        if (!r.isEmpty() && 2 * filled >= r.width() * r.height()) found.push_back(i);
    }
    return found;
}

template <class Kind>
bool isA(QWidget* w) {
    return qobject_cast<Kind*>(w) != nullptr;
}

class InputShown : public ::testing::Test {
  protected:
    void SetUp() override {
        // A caret that stays: a blink between two looks would change the picture.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        ASSERT_TRUE(apptest::showActive(main, QSize(1600, 1000)));
    }
    void TearDown() override { QGuiApplication::styleHints()->setCursorFlashTime(flashTime); }

    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    apptest::Program p;
    shell::MainWindow main{*p.tc.ctx};
};

TEST_F(InputShown, EveryControlThatDrawsItselfShowsWhatAnInputDoesBeforeTheInputEnds) {
    using boardtools::LogEditBox;
    using widgets::LogView;
    using widgets::MemoryView;
    const struct Input {
        const char* name;
        std::function<bool(QWidget*)> takes;
        std::function<void(QWidget*)> check;
    } inputs[] = {
        // The highlight follows the pointer while the button is held, back as well as on.
        {"a drag held inside a log", isA<LogView>,
         [](QWidget* c) { dragHeldInside(logViewAt20(static_cast<LogView*>(c))); }},
        {"a double click on a log's line", isA<LogView>,
         [](QWidget* c) {
             const Lines lines = logViewAt20(static_cast<LogView*>(c));
             ASSERT_GE(lines.count, 6);
             const QPoint at = inLine(lines, 3);
             QTest::mouseClick(lines.port, Qt::LeftButton, {}, at);
             settle();
             QTest::mousePress(lines.port, Qt::LeftButton, {}, at);
             settle();
             QTest::mouseDClick(lines.port, Qt::LeftButton, {}, at);
             settle();
             EXPECT_EQ(lines.lit(onScreen(lines.port)), (Rows{3}));
             QTest::mouseRelease(lines.port, Qt::LeftButton, {}, at);
         }},
        {"Ctrl+A in a log", isA<LogView>,
         [](QWidget* c) {
             const Lines lines = logViewAt20(static_cast<LogView*>(c));
             ASSERT_GE(lines.count, 6);
             QTest::keyPress(c, Qt::Key_A, Qt::ControlModifier);
             settle();
             Rows every(static_cast<std::size_t>(lines.count));
             std::iota(every.begin(), every.end(), 0);
             EXPECT_EQ(lines.lit(onScreen(lines.port)), every);
             QTest::keyRelease(c, Qt::Key_A, Qt::ControlModifier);
         }},
        // A notch moves the lines by the lines the system's setting gives a notch.
        {"the wheel over a log", isA<LogView>,
         [](QWidget* c) {
             const Lines lines = logViewAt20(static_cast<LogView*>(c));
             const int notch = QApplication::wheelScrollLines();
             ASSERT_GT(lines.count, notch);
             const QImage before = onScreen(lines.port);
             wheelDown(lines.port);
             settle();
             EXPECT_EQ(lines.firstNotMoved(before, onScreen(lines.port), notch), -1);
         }},
        {"Down in a log", isA<LogView>,
         [](QWidget* c) {
             auto* view = static_cast<LogView*>(c);
             const Lines lines = logViewAt20(view);
             ASSERT_GE(lines.count, 2);
             // The caret on the last row shown whole: Down takes it a line further, and the
             // lines follow it by that line.
             const qsizetype bottom = view->source()->shownStart(20 + lines.count - 1);
             view->select(bottom, bottom);
             settle();
             const int h = view->fontMetrics().lineSpacing();
             const auto caretRow = [&] {
                 return (view->characterRect(view->caretOffset()).top() - 2) / h;
             };
             const int from = caretRow();
             const QImage before = onScreen(lines.port);
             QTest::keyPress(c, Qt::Key_Down);
             settle();
             // Only the caret stands elsewhere among the lines moved.
             EXPECT_EQ(
                 lines.firstNotMoved(before, onScreen(lines.port), 1, Rows{from - 1, caretRow()}),
                 -1);
             QTest::keyRelease(c, Qt::Key_Down);
         }},
        {"Down on a middle line of the memory view", isA<MemoryView>,
         [this](QWidget* c) {
             const Lines lines = memoryViewAt17(*p.tc.ctx, static_cast<MemoryView*>(c), 5);
             ASSERT_EQ(lines.count, widgets::kReadViewLines);
             EXPECT_EQ(lines.lit(onScreen(lines.port)), (Rows{5}));
             QTest::keyPress(c, Qt::Key_Down);
             settle();
             EXPECT_EQ(lines.lit(onScreen(lines.port)), (Rows{6}));
             QTest::keyRelease(c, Qt::Key_Down);
         }},
        // The lines move up under the current line, which stays the last.
        {"Down on the memory view's last line", isA<MemoryView>,
         [this](QWidget* c) {
             const Lines lines = memoryViewAt17(*p.tc.ctx, static_cast<MemoryView*>(c), 15);
             const QImage before = onScreen(lines.port);
             QTest::keyPress(c, Qt::Key_Down);
             settle();
             const QImage after = onScreen(lines.port);
             EXPECT_EQ(lines.firstNotMoved(before, after, 1, {14}), -1);
             EXPECT_EQ(lines.lit(after), (Rows{15}));
             QTest::keyRelease(c, Qt::Key_Down);
         }},
        // A notch shows the next sixteen lines; the current line keeps its place.
        {"the wheel over the memory view", isA<MemoryView>,
         [this](QWidget* c) {
             const Lines lines = memoryViewAt17(*p.tc.ctx, static_cast<MemoryView*>(c), 3);
             const QImage before = onScreen(lines.port);
             wheelDown(lines.port);
             settle();
             const QImage after = onScreen(lines.port);
             for (int i = 0; i < lines.count; ++i)
                 EXPECT_NE(cut(after, lines.band(i)), cut(before, lines.band(i))) << "line " << i;
             EXPECT_EQ(lines.lit(after), (Rows{3}));
         }},
        {"the memory view's scroll bar arrow held", isA<MemoryView>,
         [this](QWidget* c) {
             auto* view = static_cast<MemoryView*>(c);
             const Lines lines = memoryViewAt17(*p.tc.ctx, view, 3);
             const QImage before = onScreen(lines.port);
             QScrollBar* bar = view->positionBar();
             const QPoint arrow = lowerArrowOf(bar);
             QTest::mousePress(bar, Qt::LeftButton, {}, arrow);
             settle();
             const QImage after = onScreen(lines.port);
             EXPECT_EQ(lines.firstNotMoved(before, after, 1, {2, 3}), -1);
             EXPECT_EQ(lines.lit(after), (Rows{3}));
             QTest::mouseRelease(bar, Qt::LeftButton, {}, arrow);
         }},
        // The typed character shows on its line, and nothing else moves.
        {"a character typed into the board tools' log", isA<LogEditBox>,
         [](QWidget* c) {
             auto* box = static_cast<LogEditBox*>(c);
             const Lines lines = logBoxAtTop(box);
             ASSERT_GE(lines.count, 5);
             QTextCursor end(box->document()->findBlockByNumber(3));
             end.movePosition(QTextCursor::EndOfBlock);
             box->setTextCursor(end);
             settle();
             const QImage before = onScreen(lines.port);
             QTest::keyPress(box, Qt::Key_X);
             settle();
             const QImage after = onScreen(lines.port);
             for (int i = 0; i < lines.count; ++i) {
                 EXPECT_EQ(cut(after, lines.band(i)) != cut(before, lines.band(i)), i == 3)
                     << "line " << i;
             }
             QTest::keyRelease(box, Qt::Key_X);
         }},
        {"a drag held inside the board tools' log", isA<LogEditBox>,
         [](QWidget* c) { dragHeldInside(logBoxAtTop(static_cast<LogEditBox*>(c))); }},
        // The text moves up as far as the box scrolled down.
        {"the wheel over the board tools' log", isA<LogEditBox>,
         [](QWidget* c) {
             auto* box = static_cast<LogEditBox*>(c);
             const Lines lines = logBoxAtTop(box);
             const QImage before = onScreen(lines.port);
             wheelDown(lines.port);
             settle();
             const int by = box->verticalScrollBar()->value();
             ASSERT_GT(by, 0);
             const QImage after = onScreen(lines.port);
             const QRect kept =
                 QRect(0, 0, lines.port->width(), lines.port->height() - by).adjusted(2, 2, -2, -2);
             EXPECT_EQ(cut(after, kept), cut(before, kept.translated(0, by)));
         }},
        // A list, a log or a text area shows that it took the keyboard by a ring in the
        // highlight colour over its edge, as soon as the button goes down on it.
        {"a press on a list, a log or a text area",
         [](QWidget* w) {
             auto* area = qobject_cast<QAbstractScrollArea*>(w);
             return area && core::ToolWindow::of(w) && (area->focusPolicy() & Qt::ClickFocus) &&
                    area->isEnabled();
         },
         [](QWidget* c) {
             // The keyboard on another control of the window first.
             const std::vector<QWidget*> stops = core::readingOrder(core::ToolWindow::of(c));
             const auto other =
                 std::find_if(stops.begin(), stops.end(), [c](QWidget* s) { return s != c; });
             ASSERT_NE(other, stops.end());
             (*other)->setFocus(Qt::OtherFocusReason);
             settle();
             const QRgb highlight = highlightOf(c);
             const QPoint edges[] = {{1, c->height() / 2}, {c->width() / 2, 1}};
             for (const QPoint e : edges)
                 ASSERT_NE(onScreen(c).pixel(e), highlight) << "before the press";
             auto* area = static_cast<QAbstractScrollArea*>(c);
             const QPoint inside = area->viewport()->rect().center();
             QTest::mousePress(area->viewport(), Qt::LeftButton, {}, inside);
             settle();
             for (const QPoint e : edges) EXPECT_EQ(onScreen(c).pixel(e), highlight);
             QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, inside);
         }},
        // A run shows the lamp and lights it with the colour of what it found.
        {"a lamp's colour set by a run", isA<detection::Indicator>,
         [](QWidget* c) {
             auto* lamp = static_cast<detection::Indicator*>(c);
             const bool hidden = lamp->isHidden();
             lamp->show();
             settle();
             const QColor before = lamp->fill();
             const QColor lit = before == QColor(Qt::red) ? QColor(Qt::green) : QColor(Qt::red);
             lamp->setFill(lit);
             settle();
             EXPECT_EQ(QColor(onScreen(lamp).pixel(lamp->rect().center())).name(), lit.name());
             lamp->setFill(before);
             lamp->setHidden(hidden);
             settle();
         }},
        // After Alt the arrows go along the titles, the one they are on drawn as an open
        // menu's; the pointer resting on it then gives it the style's own look.
        {"Alt and the arrows on the menu bar", isA<QMenuBar>,
         [](QWidget* c) {
             auto* bar = static_cast<QMenuBar*>(c);
             apptest::pressKey(Qt::Key_Alt, Qt::AltModifier);
             settle();
             EXPECT_EQ(litTitles(bar, onScreen(bar)), (Rows{0}));
             QTest::keyPress(QApplication::focusWidget(), Qt::Key_Right);
             settle();
             EXPECT_EQ(litTitles(bar, onScreen(bar)), (Rows{1}));
             QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Right);
             apptest::pressKey(Qt::Key_Escape);
             settle();
             EXPECT_EQ(litTitles(bar, onScreen(bar)), (Rows{}));
         }},
        {"the pointer onto the menu title the keys are on", isA<QMenuBar>,
         [](QWidget* c) {
             auto* bar = static_cast<QMenuBar*>(c);
             apptest::pressKey(Qt::Key_Alt, Qt::AltModifier);
             settle();
             ASSERT_EQ(litTitles(bar, onScreen(bar)), (Rows{0}));
             QTest::mouseMove(
                 bar->window()->windowHandle(),
                 bar->mapTo(bar->window(), bar->actionGeometry(bar->actions()[0]).center()));
             settle();
             EXPECT_EQ(litTitles(bar, onScreen(bar)), (Rows{}));
             apptest::pressKey(Qt::Key_Escape);
             QTest::mouseMove(bar->window()->windowHandle(), QPoint(bar->width() / 2, 300));
             settle();
         }},
    };

    std::map<std::string, int> met;
    const auto checkEvery = [&](QWidget* within) {
        for (QWidget* c : within->findChildren<QWidget*>()) {
            // A lamp or a memory view may hide until a run shows it.
            const bool shownByARun = (isA<detection::Indicator>(c) || isA<MemoryView>(c)) &&
                                     c->parentWidget()->isVisibleTo(within);
            if (!c->isVisibleTo(within) && !shownByARun) continue;
            for (const Input& input : inputs) {
                if (!input.takes(c)) continue;
                SCOPED_TRACE(std::string(input.name) + " on " + apptest::describe(c));
                if (core::ToolWindow* w = core::ToolWindow::of(c)) w->showInFrame(c);
                settle();
                ASSERT_EQ(apptest::visiblePart(c), c->rect()) << "not wholly in sight";
                input.check(c);
                ++met[input.name];
            }
        }
    };
    for (const apptest::WindowCase& wc : apptest::builtWindows()) {
        SCOPED_TRACE(apptest::caseName(wc));
        core::ToolWindow* w = p.open(wc);
        ASSERT_NE(w, nullptr);
        settle();
        checkEvery(w);
        apptest::closeEveryWindow(p);
    }
    checkEvery(&main);  // its menu bar, with no window open
    for (const Input& input : inputs)
        EXPECT_GT(met[input.name], 0) << input.name << " met no control";
}

}  // namespace
