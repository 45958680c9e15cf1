// The keys a desktop user expects of the program's windows: a window that opens takes the
// keyboard at its first input, so what is typed at once goes there, and a typing box shows
// its blinking caret there and wherever a click puts the keyboard; Ctrl+F4 closes the
// tool window in front as its close box does, during a run too; a tag line of the ISO15693
// inventory list is chosen with Space or Enter as a click chooses it; and a window without
// inputs scrolls in its frame from the keyboard.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyleHints>
#include <QTest>
#include <string>

#include "keyboard.hpp"
#include "loop_bound.hpp"
#include "reviewed_file.hpp"
#include "run_pause.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"
#include "widgets/hex_entry_box.hpp"

namespace {

using apptest::describe;
using apptest::pressKey;
using apptest::WindowCase;

class WindowKeys : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(apptest::showActive(main, QSize(1024, 768))); }

    // Opens the window with another one in front before it, as a user meets it.
    core::ToolWindow* openOverConsole(const WindowCase& c) {
        if (c.kind != core::WindowKind::Console)
            p.tc.ctx->windows().show(core::WindowKind::Console);
        return p.open(c);
    }

    apptest::Program p;
    shell::MainWindow main{*p.tc.ctx};
};

// The name of the first stop of the window's "as opened" view in its reviewed Tab order,
// or an empty name when Tab reaches nothing there.
QString firstStopOfFile(const WindowCase& c) {
    QFile file(QStringLiteral(TQ_TAB_ORDERS_DIR "/") +
               QString::fromStdString(apptest::caseName(c)) + QStringLiteral(".txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const qsizetype at = lines.indexOf(QStringLiteral("== as opened"));
    if (at < 0 || at + 1 >= lines.size() || lines[at + 1].startsWith(QLatin1String("==")))
        return {};
    const QString& line = lines[at + 1];
    return line.mid(line.lastIndexOf(QLatin1String("\" ")) + 2).section(QLatin1Char(' '), 0, 0);
}

// Whether the typing box shows a caret that blinks: two looks at it within a second differ.
// A box that never had its focus-in shows the same picture all along.
bool caretBlinks(QWidget* box) {
    QSet<QByteArray> looks;
    for (int i = 0; i < 50 && looks.size() < 2; ++i) {
        const QImage look = box->grab().toImage();
        looks.insert(QByteArray(reinterpret_cast<const char*>(look.constBits()),
                                static_cast<qsizetype>(look.sizeInBytes())));
        QTest::qWait(20);
    }
    return looks.size() >= 2;
}

bool isTypingBox(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

TEST_F(WindowKeys, EveryWindowOpensWithTheKeyboardOnItsFirstInput) {
    // Blinks short enough that a few looks see one.
    struct ShortBlinks {
        const int before = QGuiApplication::styleHints()->cursorFlashTime();
        ShortBlinks() { QGuiApplication::styleHints()->setCursorFlashTime(100); }
        ~ShortBlinks() { QGuiApplication::styleHints()->setCursorFlashTime(before); }
    } shortBlinks;
    for (const WindowCase& c : apptest::builtWindows()) {
        SCOPED_TRACE(apptest::caseName(c));
        core::ToolWindow* w = openOverConsole(c);
        ASSERT_NE(w, nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(main.area()->activeSubWindow(), w->outerFrame());
        QWidget* focus = QApplication::focusWidget();
        const QString first = firstStopOfFile(c);
        if (first.isEmpty()) {
            EXPECT_EQ(focus, w) << "the focus is on " << describe(focus);
        } else {
            ASSERT_NE(focus, nullptr);
            EXPECT_EQ(focus->objectName(), first) << "the focus is on " << describe(focus);
            EXPECT_TRUE(w->isAncestorOf(focus));
            if (isTypingBox(focus)) {
                EXPECT_TRUE(caretBlinks(focus)) << describe(focus) << " shows no caret as opened";
            }
        }
        // A click into the window's first box that takes typing.
        for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
            if (!box->isVisible() || !box->isEnabled() || box->isReadOnly()) continue;
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
            EXPECT_TRUE(box->hasFocus()) << describe(box) << " took no click";
            EXPECT_TRUE(caretBlinks(box)) << describe(box) << " shows no caret clicked";
            break;
        }
        apptest::closeEveryWindow(p);
    }
}

TEST_F(WindowKeys, AScriptTypedAsTheScriptToolOpensGoesIntoItsEditor) {
    core::ToolWindow* w = p.open({core::WindowKind::Script, {}});
    ASSERT_NE(w, nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("REM, typed at once"));
    auto* editor = w->findChild<QPlainTextEdit*>(QStringLiteral("rtfScriptLoadFileEdit"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("REM, typed at once"));
}

TEST_F(WindowKeys, TheAboutBoxAnswersEnterAndSpaceAtOnce) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        core::ToolWindow* w = p.open({core::WindowKind::About, {}});
        ASSERT_NE(w, nullptr);
        pressKey(key);
        QCoreApplication::processEvents();
        EXPECT_EQ(p.tc.ctx->windows().find(core::WindowKind::About), nullptr)
            << "the About box is still open after key " << key;
        apptest::closeEveryWindow(p);
    }
}

TEST_F(WindowKeys, CtrlF4ClosesTheToolWindowInFrontAsItsCloseBoxDoes) {
    for (const WindowCase& c : apptest::builtWindows()) {
        SCOPED_TRACE(apptest::caseName(c));
        core::ToolWindow* w = openOverConsole(c);
        ASSERT_NE(w, nullptr);
        pressKey(Qt::Key_F4, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(p.tc.ctx->windows().find(c.kind), nullptr) << "the window is still open";
        if (c.kind != core::WindowKind::Console) {
            EXPECT_NE(p.tc.ctx->windows().find(core::WindowKind::Console), nullptr)
                << "the window behind closed too";
        }
        apptest::closeEveryWindow(p);
    }
}

// With no window left to show, the keys rest on the empty area, as after the start-up
// detection: a screen reader hears "Tool windows" there, where with no control holding them
// it said nothing of where they went.
TEST_F(WindowKeys, TheLastWindowClosedOrMinimisedLeavesTheKeysOnTheArea) {
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "closed with Ctrl+F4" : "minimised");
        core::ToolWindow* w = p.open({core::WindowKind::Iso15693, QStringLiteral("VEL-C")});
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isAncestorOf(QApplication::focusWidget()));
        if (close) {
            pressKey(Qt::Key_F4, Qt::ControlModifier);
        } else {
            w->outerFrame()->showMinimized();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), main.area())
            << "the keys are on " << describe(QApplication::focusWidget());
        apptest::closeEveryWindow(p);
    }
}

// The start-up detection window has no close box: Ctrl+F4 leaves it, and its detection,
// as they are.
TEST_F(WindowKeys, CtrlF4LeavesTheStartUpDetectionWhichHasNoCloseBox) {
    core::ToolWindow* w = p.open({core::WindowKind::StartupDetection, {}});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(p.tc.values().DetectionPending);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->outerFrame());
    ASSERT_NE(frame, nullptr);
    main.area()->setActiveSubWindow(frame);
    w->setFocus();
    pressKey(Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.tc.ctx->windows().find(core::WindowKind::StartupDetection), w);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(p.tc.values().DetectionPending);
}

TEST_F(WindowKeys, CtrlF4DuringALoopEndsTheRunAndClosesTheWindow) {
    core::ToolWindow* w = p.open({core::WindowKind::Iso15693, QStringLiteral("VEL-C")});
    ASSERT_NE(w, nullptr);
    QPointer<core::ToolWindow> window(w);
    w->findChild<QAbstractButton*>(QStringLiteral("chkLoop"))->click();
    auto* inventory = w->findChild<QAbstractButton*>(QStringLiteral("cmdInventory"));
    inventory->setFocus(Qt::TabFocusReason);
    testsupport::LoopBound bound(w, testsupport::LoopBound::kPumpLimit);
    const bool paused = apptest::atFirstPause(
        w, [] { pressKey(Qt::Key_Space); }, [] { pressKey(Qt::Key_F4, Qt::ControlModifier); });
    EXPECT_TRUE(paused);
    EXPECT_FALSE(bound.tripped()) << "the loop went on after Ctrl+F4";
    EXPECT_EQ(p.tc.ctx->windows().find(core::WindowKind::Iso15693), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the closed window was not deleted after its run";
}

// The ISO15693 window after an Inventory: its list, its Tag box and the row of the
// simulated tag's line.
struct Inventoried {
    QListWidget* list;
    widgets::HexEntryBox* tag;
    int line = -1;
};

Inventoried inventoried(apptest::Program& p) {
    core::ToolWindow* w = p.open({core::WindowKind::Iso15693, QStringLiteral("VEL-C")});
    EXPECT_NE(w, nullptr);
    Inventoried r{w->findChild<QListWidget*>(QStringLiteral("lstTransponderUID")),
                  w->findChild<widgets::HexEntryBox*>(QStringLiteral("txtTransponderUID"))};
    w->findChild<QAbstractButton*>(QStringLiteral("cmdInventory"))->click();
    for (int row = 0; row < r.list->count(); ++row) {
        if (r.list->item(row)->text().contains(QLatin1String("E002030405060708"))) r.line = row;
    }
    EXPECT_GE(r.line, 0) << "the inventory listed no tag";
    return r;
}

// Every line of the list, the tag's and the heading's alike: what a key on it takes is what
// a click on it takes.
TEST_F(WindowKeys, AnInventoryLineChosenWithSpaceOrEnterIsTakenAsAClickTakesIt) {
    Inventoried first = inventoried(p);
    const int lines = first.list->count();
    ASSERT_GE(first.line, 0);
    apptest::closeEveryWindow(p);
    for (int row = 0; row < lines; ++row) {
        SCOPED_TRACE("line " + std::to_string(row));
        // What a click on the line takes.
        Inventoried clicked = inventoried(p);
        const QRect line = clicked.list->visualItemRect(clicked.list->item(row));
        QTest::mouseClick(clicked.list->viewport(), Qt::LeftButton, {}, line.center());
        const QString box = clicked.tag->text();
        const QString uid = p.tc.values().TransponderUID;
        if (row == clicked.line) {
            EXPECT_TRUE(box.contains(QLatin1String("E002030405060708")));
        }
        apptest::closeEveryWindow(p);

        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(key);
            Inventoried r = inventoried(p);
            ASSERT_EQ(r.list->count(), lines);
            // To the line from the keyboard: Down from the top.
            r.list->setFocus(Qt::TabFocusReason);
            pressKey(Qt::Key_Home);
            while (r.list->currentRow() < row) pressKey(Qt::Key_Down);
            ASSERT_EQ(r.list->currentRow(), row);
            if (row == r.line) {
                EXPECT_NE(r.tag->text(), box) << "the line was taken before the key";
            }
            pressKey(key);
            EXPECT_EQ(r.tag->text(), box);
            EXPECT_EQ(p.tc.values().TransponderUID, uid);
            apptest::closeEveryWindow(p);
        }
    }
}

// The main window's area does not scroll: of a frame the user dragged partly out of it, a
// control that Tab reaches in the part outside comes into sight whole all the same, the
// frame moved in as far as it needs. A frame inside the area stays where it is.
TEST_F(WindowKeys, TabBringsEveryInputOfAFrameDraggedPartlyOutIntoSight) {
    for (const WindowCase& c : apptest::builtWindows()) {
        SCOPED_TRACE(apptest::caseName(c));
        core::ToolWindow* w = p.open(c);
        ASSERT_NE(w, nullptr);
        QWidget* frame = w->outerFrame();
        ASSERT_NE(frame, w);
        const std::size_t stops = apptest::inputsOf(w).size();
        const QSize room = main.area()->viewport()->size();
        for (const bool draggedOut : {false, true}) {
            SCOPED_TRACE(draggedOut ? "dragged half out" : "where it opened");
            if (draggedOut)
                frame->move(room.width() - frame->width() / 2, room.height() - frame->height() / 2);
            w->setFocus();
            int moves = 0;
            for (std::size_t i = 0; i < stops; ++i) {
                const QPoint before = frame->pos();
                pressKey(Qt::Key_Tab);
                QWidget* f = QApplication::focusWidget();
                ASSERT_NE(f, nullptr);
                EXPECT_TRUE(apptest::inSight(f)) << describe(f) << " got the focus out of sight";
                moves += frame->pos() != before ? 1 : 0;
            }
            if (!draggedOut) {
                EXPECT_EQ(moves, 0) << "a frame inside the area moved";
            } else if (stops > 0) {
                EXPECT_GT(moves, 0) << "no Tab brought a control in from outside";
            }
        }
        apptest::closeEveryWindow(p);
    }
}

// A window without inputs holds the keyboard itself, and the keys scroll it in its frame
// as a document scrolls: the arrows and the page keys a step at a time, Home and End (with
// Ctrl or without) to its top and its foot at once.
TEST_F(WindowKeys, ScriptHelpScrollsToItsTopAndItsFootFromTheKeyboard) {
    core::ToolWindow* w = p.open({core::WindowKind::ScriptHelp, {}});
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), w);
    QScrollArea* area = nullptr;
    for (QWidget* up = w->parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea*>(up);
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->verticalScrollBar();
    auto* title = w->findChild<QLabel*>(QStringLiteral("lblAvailableCommandsTitle"));
    ASSERT_NE(title, nullptr);
    const QList<QLabel*> lastLine =
        w->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^lblHelpScriptExample_")));
    ASSERT_FALSE(lastLine.isEmpty());
    QLabel* last = lastLine.front();
    for (QLabel* l : lastLine) {
        if (l->y() > last->y()) last = l;
    }
    ASSERT_FALSE(apptest::inSight(last)) << "the example shows whole without scrolling";

    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool down;
        int presses;  // at most, to the other end
    } cases[] = {
        {"End", Qt::Key_End, Qt::NoModifier, true, 1},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, true, 1},
        {"Home", Qt::Key_Home, Qt::NoModifier, false, 1},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, false, 1},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, true, 20},
        {"Page Up", Qt::Key_PageUp, Qt::NoModifier, false, 20},
        {"Down", Qt::Key_Down, Qt::NoModifier, true, 200},
        {"Up", Qt::Key_Up, Qt::NoModifier, false, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setValue(c.down ? bar->minimum() : bar->maximum());
        const int end = c.down ? bar->maximum() : bar->minimum();
        QLabel* goal = c.down ? last : title;
        ASSERT_FALSE(apptest::inSight(goal));
        for (int i = 0; i < c.presses && bar->value() != end; ++i) pressKey(c.key, c.modifiers);
        EXPECT_EQ(bar->value(), end);
        EXPECT_TRUE(apptest::inSight(goal));
        EXPECT_EQ(QApplication::focusWidget(), w);
    }
}

}  // namespace
