// Every tool window of the program, opened as the menus open it in a main window of the
// smallest screen it is used on, must be usable: whole inside the main window's area, or
// scrolling inside it, with its log buttons and its close button within reach.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "every_view.hpp"
#include "every_window.hpp"
#include "keyboard.hpp"
#include "reviewed_file.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"
#include "shell/program_icon.hpp"
#include "widgets/log_text.hpp"
#include "widgets/log_view.hpp"
#include "widgets/memory_view.hpp"
#include "widgets/page_write_panel.hpp"

namespace {

// The control lies within the visible part of the area once its window has scrolled to it.
void expectReachable(QMdiArea* area, QMdiSubWindow* frame, QWidget* control, const char* what) {
    auto* scroll = qobject_cast<QScrollArea*>(frame->widget());
    if (scroll) scroll->ensureWidgetVisible(control);
    QCoreApplication::processEvents();
    const QRect inArea(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
    EXPECT_TRUE(area->viewport()->rect().contains(inArea))
        << what << " at " << inArea.x() << "," << inArea.y() << " " << inArea.width() << "x"
        << inArea.height();
    if (scroll) {
        const QRect inView(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(inView)) << what;
    }
}

TEST(WindowFit, EveryToolWindowFitsOrScrollsInASmallMainWindow) {
    apptest::Program program;
    shell::MainWindow main(*program.tc.ctx);
    main.resize(1024, 768);
    main.show();
    QCoreApplication::processEvents();
    QMdiArea* area = main.area();
    ASSERT_LT(area->viewport()->height(), 768);

    int setUps = 0;
    const int checked = program.forEveryWindow([area, &setUps](core::ToolWindow* w) {
        auto* frame = qobject_cast<QMdiSubWindow*>(w->outerFrame());
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(area->viewport()->rect().contains(frame->geometry()))
            << frame->geometry().width() << "x" << frame->geometry().height() << " at "
            << frame->x() << "," << frame->y();
        for (const char* name :
             {"cmdSaveLog", "cmdClearLog", "cmdSaveScriptLog", "cmdEraseLogScript"}) {
            if (auto* button = w->findChild<QAbstractButton*>(QLatin1String(name)))
                expectReachable(area, frame, button, name);
        }
        // Each write set-up, on each page, clicked where the user sees it: the page-write
        // panel it opens is in sight whole, its fill box and buttons at the right edge too.
        // Closed by its Cancel or its Write, the panel under the pointer is gone: the frame
        // goes back to where it stood, and the control the keys go to is in sight whole.
        auto* panel = w->findChild<widgets::PageWritePanel*>();
        if (!panel) return;
        auto* scroll = qobject_cast<QScrollArea*>(frame->widget());
        setUps += apptest::forEverySetUpOnItsPage(w, [&](QAbstractButton* setUp) {
            for (QPushButton* (widgets::PageWritePanel::*closing)() const :
                 {&widgets::PageWritePanel::cancelButton, &widgets::PageWritePanel::writeButton}) {
                if (scroll) scroll->ensureWidgetVisible(setUp);
                QCoreApplication::processEvents();
                const QPoint scrolled = w->frameScroll();
                setUp->setFocus(Qt::MouseFocusReason);
                setUp->click();
                QCoreApplication::processEvents();
                ASSERT_TRUE(panel->isVisible()) << "the set-up opened no panel";
                EXPECT_TRUE(apptest::inSight(panel)) << "the panel opened partly out of sight";
                QPushButton* button = (panel->*closing)();
                // The ISO15693 Kill set-up writes nothing: its panel has no Write.
                if (!button->isVisible()) button = panel->cancelButton();
                const std::string what = button->objectName().toStdString() + " clicked";
                button->setFocus(Qt::MouseFocusReason);
                button->click();
                QCoreApplication::processEvents();
                ASSERT_FALSE(panel->isVisible()) << what << " left the panel open";
                QWidget* keys = QApplication::focusWidget();
                ASSERT_TRUE(keys && w->isAncestorOf(keys)) << what << ": the keys left the window";
                EXPECT_TRUE(apptest::inSight(keys))
                    << what << ": " << apptest::describe(keys) << " has the keys out of sight";
                // The frame is back where the set-up was clicked: nothing that the panel
                // pushed out of sight stays cut.
                EXPECT_EQ(w->frameScroll(), scrolled) << what << " left the frame scrolled";
            }
        });
    });
    EXPECT_GE(checked, 3);
    EXPECT_EQ(setUps, apptest::kWriteSetUps);
}

// Where each window opens in a main window of each screen size: at the place its load gives
// it, moved in only as far as the area needs to hold it whole. Held against
// tests/app/window_places.txt, which a person has read against screenshots of the program.
TEST(WindowFit, EveryWindowOpensAtItsOwnPlaceInsideTheArea) {
    apptest::Lines places;
    for (const QSize screen : {QSize(1600, 1000), QSize(1024, 768)}) {
        apptest::Program program;
        shell::MainWindow main(*program.tc.ctx);
        main.resize(screen);
        main.show();
        QCoreApplication::processEvents();
        const QRect room = main.area()->viewport()->rect();
        places.push_back(QStringLiteral("== main window %1x%2, area %3x%4")
                             .arg(screen.width())
                             .arg(screen.height())
                             .arg(room.width())
                             .arg(room.height()));
        auto place = [&](const apptest::WindowCase& c, core::ToolWindow* w) {
            QWidget* frame = w->outerFrame();
            ASSERT_NE(frame, w);
            const QRect at = frame->geometry();
            EXPECT_TRUE(room.contains(at));
            places.push_back(QStringLiteral("%1 at %2,%3, %4x%5")
                                 .arg(QString::fromStdString(apptest::caseName(c)))
                                 .arg(at.x())
                                 .arg(at.y())
                                 .arg(at.width())
                                 .arg(at.height()));
        };
        const apptest::WindowCase detection{core::WindowKind::StartupDetection, {}};
        place(detection, program.open(detection));
        program.close(detection.kind);
        EXPECT_GE(program.forEveryWindow(place), 3);
    }
    const apptest::ReviewedFiles files{QStringLiteral(TQ_APP_TESTS_DIR), "TQ_WRITE_WINDOW_PLACES"};
    files.hold(QStringLiteral("window_places"), places);
}

// A user tells the windows apart by their title bars: each frame shows its window's title
// from the moment it opens (not only once a product renames it) and the program's icon.
TEST(WindowFit, EveryToolWindowsFrameShowsItsTitleAndTheProgramsIcon) {
    apptest::Program program;
    shell::MainWindow main(*program.tc.ctx);
    main.show();
    QCoreApplication::processEvents();
    const int checked = program.forEveryWindow([](core::ToolWindow* w) {
        QWidget* frame = w->outerFrame();
        ASSERT_NE(frame, w);
        EXPECT_FALSE(w->windowTitle().trimmed().isEmpty());
        EXPECT_EQ(frame->windowTitle(), w->windowTitle());
        EXPECT_EQ(frame->windowIcon().cacheKey(), shell::programIcon().cacheKey());
    });
    EXPECT_GE(checked, 3);
}

// A read view's memory line of a block of `bytes` bytes, its security byte in front.
QString bytesLine(int bytes) {
    QString line = QStringLiteral("FF   ");
    for (int i = 0; i < bytes; ++i) line += QStringLiteral("FF ");
    return line;
}

// The widest lines each list view of the program is given, by the view's name. A read
// view line is a block address, three blanks and a memory line: the block's bytes or a
// failure text, the widest of each tag window's.
const std::map<QString, std::vector<QString>>& widestLines() {
    static const std::map<QString, std::vector<QString>> lines = {
        {QStringLiteral("lstReadView"),
         {
             QStringLiteral("(12) Block is locked, content cannot be changed"),
             QStringLiteral("(13) Block was not successfully programmed"),
             QStringLiteral("(AF) Answer format problemz"),
             QStringLiteral("(00) No error during Prog sequence"),
             QStringLiteral("error code returned"),
             QStringLiteral("error detected "),
             QStringLiteral("no detected answer"),
             // A single-block read that took no valid answer shows the answer as received,
             // as long as the library's answer buffer holds.
             QString(255, QLatin1Char('F')),
         }},
        {QStringLiteral("lstTransponderUID"),
         {
             QStringLiteral("\tUID\t\t\tDSFID"),
             QStringLiteral(" FF\tFFFFFFFFFFFFFFFF\t\tFF"),
             QStringLiteral("(AF) Answer format problemz"),
             QStringLiteral("no detected answer"),
         }},
        {QStringLiteral("lstSystemInfo"),
         {
             QStringLiteral(" UID : \t\tFFFFFFFFFFFFFFFF"),
             QStringLiteral(" Memory size : \tFFFFh"),
             QStringLiteral(" IC reference : \tFFh"),
             QStringLiteral("error code 13 : block not successfully programmed"),
             QStringLiteral("error code 03 : cmd option not supported"),
             QStringLiteral("FF : unknown error code"),
         }},
    };
    return lines;
}

// Puts `lines` into the view as the window does: a read view through its memory lines,
// each behind its block address; the other lists as they are.
void showLines(QListWidget* view, std::vector<QString> lines, core::ProgramValues& values) {
    if (auto* read = qobject_cast<widgets::MemoryView*>(view)) {
        lines.push_back(bytesLine(values.SelectedProduct.PageSize));
        values.ReadViewLines.Clear();
        // A full view of 16 lines, each line given at least once.
        for (int i = 0; i < widgets::kReadViewLines; ++i)
            values.ReadViewLines.AddItem(lines[static_cast<std::size_t>(i) % lines.size()]);
        read->fill(values.AddressMask, widgets::kReadViewLines);
    } else {
        view->clear();
        for (const QString& line : lines) view->addItem(line);
    }
    QCoreApplication::processEvents();
}

// Each line of the view lies inside its lines' area, or the view's own scroll bars reach
// it: sideways for a line wider than the view, downwards for a line below its foot.
void expectEveryLineReachable(QListWidget* view) {
    const QRect port = view->viewport()->rect();
    QScrollBar* sideways = view->horizontalScrollBar();
    QScrollBar* down = view->verticalScrollBar();
    const auto reaches = [view](Qt::ScrollBarPolicy policy, QScrollBar* bar, int beyond) {
        return beyond <= 0 || (policy != Qt::ScrollBarAlwaysOff && bar->isVisibleTo(view) &&
                               bar->maximum() >= beyond);
    };
    sideways->setValue(0);
    down->setValue(0);
    for (int row = 0; row < view->count(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        const QSize need = view->sizeHintForIndex(index);
        const QRect at = view->visualRect(index);
        const std::string line = view->item(row)->text().toStdString();
        EXPECT_TRUE(reaches(view->horizontalScrollBarPolicy(), sideways,
                            at.left() + need.width() - port.width()))
            << "line \"" << line << "\" needs " << need.width() << " px of " << port.width()
            << " in " << view->objectName().toStdString();
        EXPECT_TRUE(reaches(view->verticalScrollBarPolicy(), down, at.bottom() + 1 - port.height()))
            << "line " << row << " \"" << line << "\" ends at " << at.bottom() + 1 << " px of "
            << port.height() << " in " << view->objectName().toStdString();
    }
}

// The text-fit property for what the list views show: the widest line each is given by
// the window (the longest error line of a protocol's read view, a tag line, a system
// information line) can be read whole, by scrolling if need be. Every list view of every
// view of every window is looked at, and each needs its lines in the table above.
TEST(WindowFit, EveryLineAListViewShowsFitsOrCanBeScrolledTo) {
    apptest::Program program;
    std::map<QString, int> checked;
    program.forEveryWindow([&](core::ToolWindow* w) {
        std::set<QListWidget*> done;
        for (const apptest::View& v : apptest::viewsOf(w)) {
            v.show(w);
            QCoreApplication::processEvents();
            for (QListWidget* view : w->findChildren<QListWidget*>()) {
                // A read view shows from the first read on.
                if (qobject_cast<widgets::MemoryView*>(view) && view->parentWidget()->isVisible())
                    view->show();
                if (!view->isVisible() || done.count(view)) continue;
                done.insert(view);
                SCOPED_TRACE(v.name.toStdString() + ", " + view->objectName().toStdString());
                const auto lines = widestLines().find(view->objectName());
                if (lines == widestLines().end()) {
                    ADD_FAILURE() << "no lines for the list view "
                                  << view->objectName().toStdString();
                    continue;
                }
                showLines(view, lines->second, program.tc.values());
                expectEveryLineReachable(view);
                ++checked[view->objectName()];
            }
        }
    });
    // The read view of each memory product of the three tag windows, the two lists of each
    // ISO15693 product.
    EXPECT_GE(checked[QStringLiteral("lstReadView")], 12);
    EXPECT_GE(checked[QStringLiteral("lstTransponderUID")], 8);
    EXPECT_GE(checked[QStringLiteral("lstSystemInfo")], 8);
}

// A text far longer than any box or log of the program shows at once, down and across: 300
// lines, the last of them 400 characters wide (a log measures the lines it has shown, and
// shows its last).
const QString& overflowingText() {
    static const QString text = [] {
        QString t;
        for (int i = 1; i < 300; ++i) t += QStringLiteral("line %1\r\n").arg(i);
        return t + QString(400, QLatin1Char('W'));
    }();
    return text;
}

// The room the lines of `text` take in `area`'s font, unwrapped.
QSize linesSize(const QAbstractScrollArea* area, const QString& text) {
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, area->fontMetrics().horizontalAdvance(line));
    return {widest, static_cast<int>(lines.size()) * area->fontMetrics().lineSpacing()};
}

// The room the rows of a list take, from its top left corner.
QSize rowsSize(QListWidget* view) {
    view->horizontalScrollBar()->setValue(0);
    view->verticalScrollBar()->setValue(0);
    QSize need;
    for (int row = 0; row < view->count(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        const QRect at = view->visualRect(index);
        need = need.expandedTo(
            QSize(at.left() + view->sizeHintForIndex(index).width(), at.bottom() + 1));
    }
    return need;
}

// What the scroll bars of the program are held to, by the kind of scroll area.
enum class Filled { Log, TextBox, List, ReadView, Grid, Frame };
const char* nameOf(Filled f) {
    switch (f) {
        case Filled::Log:
            return "log";
        case Filled::TextBox:
            return "text box";
        case Filled::List:
            return "list";
        case Filled::ReadView:
            return "read view";
        case Filled::Grid:
            return "grid";
        case Filled::Frame:
            return "frame";
    }
    return "";
}

// Gives `area` what the program may give it past its size, where the program grows it: a log
// or a text box a long text, a list many lines and a wide one, a read view its widest lines.
// A grid holds what its window lays out in it, and a frame its window. The room its content
// then takes, measured without its scroll bars, and its kind; nothing for an area the test
// does not know.
std::optional<std::pair<Filled, QSize>> fillPastItsSize(QAbstractScrollArea* area,
                                                        core::ProgramValues& values) {
    if (auto* log = qobject_cast<widgets::LogView*>(area)) {
        static widgets::LogText kept;
        if (kept.isEmpty()) kept.append(overflowingText());
        log->setSource(&kept);
        // A log measures its lines as it draws them, once its window draws again after a run.
        EXPECT_TRUE(QTest::qWaitFor([log] { return log->updatesEnabled(); }));
        (void)log->grab();
        return std::pair{Filled::Log, linesSize(log, overflowingText())};
    }
    if (auto* box = qobject_cast<QTextEdit*>(area)) {
        box->setPlainText(overflowingText());
        QSize need = linesSize(box, overflowingText());
        if (box->lineWrapMode() != QTextEdit::NoWrap) need.setWidth(0);
        return std::pair{Filled::TextBox, need};
    }
    if (auto* box = qobject_cast<QPlainTextEdit*>(area)) {
        box->setPlainText(overflowingText());
        QSize need = linesSize(box, overflowingText());
        if (box->lineWrapMode() != QPlainTextEdit::NoWrap) need.setWidth(0);
        return std::pair{Filled::TextBox, need};
    }
    if (auto* read = qobject_cast<widgets::MemoryView*>(area)) {
        showLines(read, widestLines().at(QStringLiteral("lstReadView")), values);
        return std::pair{Filled::ReadView, rowsSize(read)};
    }
    if (auto* list = qobject_cast<QListWidget*>(area)) {
        std::vector<QString> lines = {QString(400, QLatin1Char('W'))};
        for (int i = 1; i < 300; ++i) lines.push_back(QStringLiteral("line %1").arg(i));
        showLines(list, lines, values);
        return std::pair{Filled::List, rowsSize(list)};
    }
    if (auto* grid = qobject_cast<QTableWidget*>(area)) {
        return std::pair{Filled::Grid, QSize(grid->horizontalHeader()->length(),
                                             grid->verticalHeader()->length())};
    }
    if (auto* frame = qobject_cast<QScrollArea*>(area)) {
        return std::pair{Filled::Frame, frame->widget() ? frame->widget()->size() : QSize()};
    }
    return std::nullopt;
}

// The scroll-fit property for every scroll area of the program: its bars show whenever what
// it holds does not fit in it, across or down. A log without its bar can still be wheeled
// through, but nothing tells the user there is more, and there is no bar to drag. Every
// scroll area of every view of every window, in a main window of the smallest screen, where
// the larger windows scroll in their frames; logs, text boxes and lists filled past their
// size first.
TEST(WindowFit, EveryScrollAreaShowsItsBarsWhenItsContentDoesNotFit) {
    apptest::Program program;
    shell::MainWindow main(*program.tc.ctx);
    main.resize(1024, 768);
    main.show();
    QCoreApplication::processEvents();
    std::map<Filled, int> overflowing;
    program.forEveryWindow([&](core::ToolWindow* w) {
        std::set<QAbstractScrollArea*> done;
        QWidget* frame = w->outerFrame();
        for (const apptest::View& v : apptest::viewsOf(w)) {
            v.show(w);
            QCoreApplication::processEvents();
            // A read view shows from the first read on.
            for (auto* read : w->findChildren<widgets::MemoryView*>()) {
                if (read->parentWidget()->isVisible()) read->show();
            }
            for (QAbstractScrollArea* area : frame->findChildren<QAbstractScrollArea*>()) {
                if (!area->isVisible() || done.count(area)) continue;
                // A grid's titles scroll with the grid's own bars, which the grid is judged by.
                if (qobject_cast<QHeaderView*>(area)) continue;
                done.insert(area);
                const std::string what = v.name.toStdString() + ", " + apptest::describe(area);
                const auto filled = fillPastItsSize(area, program.tc.values());
                if (!filled) {
                    ADD_FAILURE() << what << ": a scroll area of a kind the test does not fill";
                    continue;
                }
                // The range follows the content, and the bars the range, each once events run.
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                const auto [kind, need] = *filled;
                const QSize room = area->viewport()->size();
                bool over = false;
                for (const auto& [bar, beyond, across] :
                     {std::tuple{area->horizontalScrollBar(), need.width() - room.width(), true},
                      std::tuple{area->verticalScrollBar(), need.height() - room.height(),
                                 false}}) {
                    if (beyond <= 0) continue;
                    over = true;
                    EXPECT_TRUE(bar->isVisibleTo(area) && bar->maximum() > bar->minimum())
                        << what << " (" << nameOf(kind) << ") holds " << beyond << " px more "
                        << (across ? "across" : "down") << " than it shows, and no bar";
                }
                if (over) ++overflowing[kind];
            }
        }
    });
    // Every log, text box and list filled past its size; a read view of each memory product
    // of the three tag windows; the frames of the windows larger than the area.
    EXPECT_GE(overflowing[Filled::Log], 9);
    EXPECT_GE(overflowing[Filled::TextBox], 2);
    EXPECT_GE(overflowing[Filled::List], 8);
    EXPECT_GE(overflowing[Filled::ReadView], 12);
    EXPECT_GE(overflowing[Filled::Frame], 1);
}

}  // namespace
