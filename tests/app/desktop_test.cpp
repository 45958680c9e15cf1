// The window area treats its windows as a desktop does. Each window keeps the state the user
// gave it: one he maximised is maximised whenever it comes back to the front, until he
// restores it, and a window opened over it opens maximised too, unless it cannot fill the
// area (the About box), which opens in its own size, in front. The caption and the buttons
// beside the menus are the front window's, and only while it fills the area. Ctrl+Tab goes
// round the windows in the order they were worked in, Ctrl+Shift+Tab the other way round,
// one window further for each Tab while Ctrl is held, from every window minimised too; one
// they reach on its minimised bar comes back, the keys on the control that had them; they
// never leave the keys on a window nobody sees. Going to another window is not leaving a
// box: no leave rule runs and no message comes up in the middle of the switch; the box keeps
// its text until the user leaves it inside its window.
//
// Each window is met three windows deep, in front of two others, in each state (normal,
// maximised, minimised, minimised from maximised, minimised after the others, a box holding
// text its leave rule would change), and each window action is done from there. After each
// step the window in front, where the keys are, each window's state, the main window's
// caption and the buttons beside its menus, and the messages are held against what the user
// must see.
//
// Beside it, each kind of box with a leave rule meets each way to another window: Ctrl+Tab,
// Ctrl+Shift+Tab, a click on the other window's title bar or in its control, a menu entry
// opening a window.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/reading_order.hpp"
#include "core/run_guard.hpp"
#include "every_view.hpp"
#include "keyboard.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"
#include "title_bar.hpp"
#include "widgets/hex_entry_box.hpp"

namespace {

using apptest::caseName;
using apptest::describe;
using apptest::WindowCase;
using K = core::WindowKind;

enum class State {
    Normal,
    Maximised,
    Minimised,
    MaximisedThenMinimised,
    EveryMinimised,
    BoxHalfTyped
};
enum class Action {
    Open,
    Close,
    CtrlTab,
    CtrlShiftTab,
    CtrlTabTwice,
    TitleClick,
    MenuEntry,
    Minimise,
    Maximise,
    Restore,
    About,
    ScriptHelp,
    MessageBox
};

constexpr State kStates[] = {State::Normal,         State::Maximised,
                             State::Minimised,      State::MaximisedThenMinimised,
                             State::EveryMinimised, State::BoxHalfTyped};
constexpr Action kActions[] = {Action::Open,         Action::Close,        Action::CtrlTab,
                               Action::CtrlShiftTab, Action::CtrlTabTwice, Action::TitleClick,
                               Action::MenuEntry,    Action::Minimise,     Action::Maximise,
                               Action::Restore,      Action::About,        Action::ScriptHelp,
                               Action::MessageBox};

const char* nameOf(State s) {
    switch (s) {
        case State::Normal:
            return "normal";
        case State::Maximised:
            return "maximised";
        case State::Minimised:
            return "minimised";
        case State::MaximisedThenMinimised:
            return "minimised from maximised";
        case State::EveryMinimised:
            return "minimised after the two others";
        case State::BoxHalfTyped:
            return "with a box half typed";
    }
    return "";
}

const char* nameOf(Action a) {
    switch (a) {
        case Action::Open:
            return "another window opened and closed";
        case Action::Close:
            return "closed";
        case Action::CtrlTab:
            return "Ctrl+Tab";
        case Action::CtrlShiftTab:
            return "Ctrl+Shift+Tab";
        case Action::CtrlTabTwice:
            return "Tab twice with Ctrl held";
        case Action::TitleClick:
            return "a click on the title of the window worked in before";
        case Action::MenuEntry:
            return "the menu entry of the window worked in before";
        case Action::Minimise:
            return "minimised";
        case Action::Maximise:
            return "maximised";
        case Action::Restore:
            return "restored";
        case Action::About:
            return "About opened and OK";
        case Action::ScriptHelp:
            return "Script Help opened and Ctrl+F4";
        case Action::MessageBox:
            return "a message box over the program";
    }
    return "";
}

// The kinds of box whose leave rule changes a half-typed "1" (pads it, completes it, or
// shows it red), and the fill box of the page-write panel, whose rule refuses "gg" with a
// message.
constexpr widgets::HexEntryBox::Kind kChangedByTheirRule[] = {
    widgets::HexEntryBox::Kind::Byte,     widgets::HexEntryBox::Kind::FrameByte,
    widgets::HexEntryBox::Kind::FourByte, widgets::HexEntryBox::Kind::MaskLength,
    widgets::HexEntryBox::Kind::Address,  widgets::HexEntryBox::Kind::Data,
    widgets::HexEntryBox::Kind::RawFrame, widgets::HexEntryBox::Kind::Uid,
};

// The menu entries that bring back the windows met beside the one under test.
constexpr std::pair<K, const char*> kMenuEntries[] = {
    {K::Console, "mnuShowTQ73RNcommands"},
    {K::BoardTools, "mnuShowDemoKitTools"},
    {K::ScriptHelp, "mnuScriptHelp"},
};

// A key event where the window system sends it: to the control with the keys.
void send(QEvent::Type type, int key, Qt::KeyboardModifiers mods) {
    QWidget* t = QApplication::focusWidget();
    if (!t) t = QApplication::activeWindow();
    if (!t) return;
    QKeyEvent event(type, key, mods);
    QApplication::sendEvent(t, &event);
}

// A Ctrl+Tab as the user presses it, Tab `times` over with Ctrl held: the area switches when
// Ctrl is let go.
void ctrlTab(bool back, int times = 1) {
    const Qt::KeyboardModifiers held =
        back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
    if (back) send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    send(QEvent::KeyPress, Qt::Key_Control, held);
    for (int i = 0; i < times; ++i) {
        send(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, held);
        send(QEvent::KeyRelease, back ? Qt::Key_Backtab : Qt::Key_Tab, held);
    }
    send(QEvent::KeyRelease, Qt::Key_Control, held);
    if (back) send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    QCoreApplication::processEvents();
}

// What the user must see of one window.
struct Shown {
    WindowCase c;
    QPointer<QWidget> keys;  // the control that has its keys
    bool maximised = false;  // its state when not minimised
    bool minimised = false;
};

class DesktopFixture : public ::testing::Test {
  protected:
    // Looks at the focus and the controls, and reads pixels through grab() only.
    testsupport::ScreenUnpainted unpainted;
    void SetUp() override { ASSERT_TRUE(apptest::showActive(main, QSize(1024, 768))); }

    static bool fillsArea(K kind) { return kind != K::About; }

    core::ToolWindow* windowOf(K kind) { return p.tc.ctx->windows().find(kind); }
    QMdiSubWindow* frameOf(K kind) {
        core::ToolWindow* w = windowOf(kind);
        return w ? qobject_cast<QMdiSubWindow*>(w->outerFrame()) : nullptr;
    }
    Shown* shown(K kind) {
        const auto at = std::find_if(worked.begin(), worked.end(),
                                     [kind](const Shown& s) { return s.c.kind == kind; });
        return at == worked.end() ? nullptr : &*at;
    }
    // The window in front: the one worked in last that is not minimised.
    const Shown* front() const {
        const auto at =
            std::find_if(worked.begin(), worked.end(), [](const Shown& s) { return !s.minimised; });
        return at == worked.end() ? nullptr : &*at;
    }
    void toFront(K kind) {
        const auto at = std::find_if(worked.begin(), worked.end(),
                                     [kind](const Shown& s) { return s.c.kind == kind; });
        if (at != worked.end()) std::rotate(worked.begin(), at, at + 1);
    }
    // The window in front after one closes or is minimised: the one worked in last that
    // still shows.
    void nextToFront() {
        if (const Shown* f = front()) toFront(f->c.kind);
    }
    void forget(K kind) {
        std::erase_if(worked, [kind](const Shown& s) { return s.c.kind == kind; });
    }

    // The window as its menu opens it: a new one in front, maximised over a maximised window
    // when it can fill the area, its keys on its first stop; one already open comes to the
    // front as the user left it.
    void expectOpened(const WindowCase& c) {
        if (Shown* s = shown(c.kind)) {
            s->minimised = false;
            toFront(c.kind);
            return;
        }
        const Shown* was = front();
        Shown s{c, nullptr, was && was->maximised && fillsArea(c.kind), false};
        if (core::ToolWindow* w = windowOf(c.kind)) {
            const std::vector<QWidget*> stops = core::readingOrder(w);
            s.keys = stops.empty() ? static_cast<QWidget*>(w) : stops.front();
        }
        worked.insert(worked.begin(), s);
    }

    // Opens the window and puts the keys where a user who worked in it left them: on its
    // last stop, or on the window itself when it has none.
    void openAndWorkIn(const WindowCase& c) {
        core::ToolWindow* w = p.open(c);
        ASSERT_NE(w, nullptr) << caseName(c);
        expectOpened(c);
        const std::vector<QWidget*> stops = core::readingOrder(w);
        QWidget* control = stops.empty() ? w : stops.back();
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        shown(c.kind)->keys = control;
    }

    // A box of the window whose leave rule would change what it holds, with that typed in
    // it and the keys on it; false when the window has none.
    bool halfTypeABox(core::ToolWindow* w) {
        for (const char* setUp : apptest::kPanelSetUps) {
            auto* b = w->findChild<QAbstractButton*>(QLatin1String(setUp));
            if (!b || !b->isVisibleTo(w) || !b->isEnabled()) continue;
            b->click();
            box = w->findChild<QLineEdit*>(QStringLiteral("mskFillPage"));
            if (!box || !box->isVisible()) return false;
            fillBox = true;
            box->setFocus(Qt::MouseFocusReason);
            box->setCursorPosition(0);
            // A panel that fills as the byte is typed refuses it at once, not on leaving.
            p.tc.ui.allowAnyMessage(true);
            const std::size_t before = p.tc.ui.messages().size();
            QTest::keyClicks(box, QStringLiteral("gg"));
            refusedAsTyped = p.tc.ui.messages().size() > before;
            p.tc.ui.allowAnyMessage(false);
            return remember(w);
        }
        for (QWidget* stop : core::readingOrder(w)) {
            auto* hex = qobject_cast<widgets::HexEntryBox*>(stop);
            if (!hex || !hex->isEnabled() || hex->isReadOnly() ||
                std::find(std::begin(kChangedByTheirRule), std::end(kChangedByTheirRule),
                          hex->kind()) == std::end(kChangedByTheirRule))
                continue;
            box = hex;
            hex->setFocus(Qt::MouseFocusReason);
            hex->selectAll();
            QTest::keyClick(hex, Qt::Key_1);
            return remember(w);
        }
        return false;
    }
    bool remember(core::ToolWindow* w) {
        QCoreApplication::processEvents();
        messages = p.tc.ui.messages().size();
        typed = box->displayText();
        typedRed = redOf(box);
        shown(w->kind())->keys = box;
        return QApplication::focusWidget() == box;
    }
    static bool redOf(const QLineEdit* b) {
        const auto* hex = qobject_cast<const widgets::HexEntryBox*>(b);
        return hex && hex->showsRed();
    }

    void setState(const WindowCase& c, State s) {
        QMdiSubWindow* frame = frameOf(c.kind);
        Shown* e = shown(c.kind);
        switch (s) {
            case State::Normal:
                break;
            case State::Maximised:
            case State::MaximisedThenMinimised:
                apptest::clickTitleBarButton(frame, QStyle::SC_TitleBarMaxButton);
                e->maximised = true;
                if (s == State::Maximised) break;
                ASSERT_TRUE(
                    apptest::clickMenuBarFrameButton(main.menuBar(), QStyle::SC_MdiMinButton));
                e->minimised = true;
                nextToFront();
                break;
            case State::Minimised:
                apptest::clickTitleBarButton(frame, QStyle::SC_TitleBarMinButton);
                e->minimised = true;
                nextToFront();
                break;
            case State::EveryMinimised:
                // The window maximised where it can be, then each window in front minimised
                // in turn: it is the one worked in longest ago.
                if (fillsArea(c.kind)) {
                    apptest::clickTitleBarButton(frame, QStyle::SC_TitleBarMaxButton);
                    e->maximised = true;
                }
                while (const Shown* f = front()) {
                    const K kind = f->c.kind;
                    QCoreApplication::processEvents();
                    clickFrameButton(kind, QStyle::SC_TitleBarMinButton, QStyle::SC_MdiMinButton);
                    shown(kind)->minimised = true;
                    nextToFront();
                }
                break;
            case State::BoxHalfTyped:
                ASSERT_TRUE(halfTypeABox(windowOf(c.kind)));
                break;
        }
        QCoreApplication::processEvents();
    }

    // A button of the frame of `kind`: in the menu bar while it is maximised in front, in
    // its title bar (or its minimised bar) otherwise.
    void clickFrameButton(K kind, QStyle::SubControl inTitleBar, QStyle::SubControl inMenuBar) {
        const Shown* e = shown(kind);
        if (e && !e->minimised && e->maximised && front() == e) {
            ASSERT_TRUE(apptest::clickMenuBarFrameButton(main.menuBar(), inMenuBar));
        } else {
            apptest::clickTitleBarButton(frameOf(kind), inTitleBar);
        }
    }

    void triggerMenu(const char* name) {
        auto* action = main.menuBar()->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        QCoreApplication::processEvents();
    }

    // A window none of the three is, opened from its menu entry.
    WindowCase spareFor(const std::vector<WindowCase>& open) const {
        for (const K kind : {K::Script, K::Console, K::BoardTools}) {
            if (std::none_of(open.begin(), open.end(),
                             [kind](const WindowCase& c) { return c.kind == kind; }))
                return {kind, {}};
        }
        return {K::AutoDetect, {}};
    }

    // Does `a` to the window `c` (or, for the keys and the menus, to the one in front) and
    // holds each step against what the user must see. False when the action has nothing to
    // do in this state.
    bool act(Action a, const WindowCase& c, const std::vector<WindowCase>& open) {
        Shown* e = shown(c.kind);
        switch (a) {
            case Action::Open: {
                const WindowCase spare = spareFor(open);
                p.open(spare);
                expectOpened(spare);
                expectShown("opened");
                clickFrameButton(spare.kind, QStyle::SC_TitleBarCloseButton,
                                 QStyle::SC_MdiCloseButton);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                forget(spare.kind);
                nextToFront();
                return true;
            }
            case Action::Close:
                clickFrameButton(c.kind, QStyle::SC_TitleBarCloseButton, QStyle::SC_MdiCloseButton);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                forget(c.kind);
                nextToFront();
                return true;
            case Action::CtrlTab:
            case Action::CtrlShiftTab:
            case Action::CtrlTabTwice: {
                const bool back = a == Action::CtrlShiftTab;
                const int times = a == Action::CtrlTabTwice ? 2 : 1;
                ctrlTab(back, times);
                // Round the windows in the order they were worked in, the latest first, from
                // the one in front (with none in front, from before the first): Ctrl+Tab to
                // the one after, Ctrl+Shift+Tab to the one before, the last the first time.
                const int n = static_cast<int>(worked.size());
                if (n == 0 || (front() && n == 1)) return true;
                int at = front() ? 0 : (back ? n : -1);
                at = ((at + (back ? -times : times)) % n + n) % n;
                worked[static_cast<std::size_t>(at)].minimised = false;
                toFront(worked[static_cast<std::size_t>(at)].c.kind);
                return true;
            }
            case Action::TitleClick: {
                // The window worked in before the one in front, where it shows beside it.
                if (worked.size() < 2 || worked[1].minimised || !front()) return false;
                const K kind = worked[1].c.kind;
                if (front()->maximised) return false;  // covered by the one in front
                apptest::clickTitleBarButton(frameOf(kind), QStyle::SC_TitleBarLabel);
                toFront(kind);
                return true;
            }
            case Action::MenuEntry: {
                if (worked.size() < 2) return false;
                const K kind = worked[front() ? 1 : 0].c.kind;
                const auto entry = std::find_if(
                    std::begin(kMenuEntries), std::end(kMenuEntries),
                    [kind](const std::pair<K, const char*>& e) { return e.first == kind; });
                if (entry == std::end(kMenuEntries)) return false;
                triggerMenu(entry->second);
                shown(kind)->minimised = false;
                toFront(kind);
                return true;
            }
            case Action::Minimise:
                if (e->minimised) return false;
                clickFrameButton(c.kind, QStyle::SC_TitleBarMinButton, QStyle::SC_MdiMinButton);
                e->minimised = true;
                nextToFront();
                return true;
            case Action::Maximise:
                if (!fillsArea(c.kind)) {
                    EXPECT_FALSE(
                        frameOf(c.kind)->windowFlags().testFlag(Qt::WindowMaximizeButtonHint))
                        << "the About box shows a maximise button";
                    return false;
                }
                if (e->maximised && !e->minimised) return false;
                apptest::clickTitleBarButton(frameOf(c.kind), QStyle::SC_TitleBarMaxButton);
                e->maximised = true;
                e->minimised = false;
                toFront(c.kind);
                return true;
            case Action::Restore:
                if (e->minimised) {
                    apptest::clickTitleBarButton(frameOf(c.kind), QStyle::SC_TitleBarNormalButton);
                    e->minimised = false;
                    toFront(c.kind);
                    return true;
                }
                if (!e->maximised) return false;
                clickFrameButton(c.kind, QStyle::SC_TitleBarNormalButton,
                                 QStyle::SC_MdiNormalButton);
                e->maximised = false;
                return true;
            case Action::About: {
                triggerMenu("mnuabout");
                expectOpened({K::About, {}});
                expectShown("About opened");
                core::ToolWindow* about = windowOf(K::About);
                auto* ok =
                    about ? about->findChild<QAbstractButton*>(QStringLiteral("cmdOK")) : nullptr;
                EXPECT_NE(ok, nullptr);
                if (!ok) return false;
                QTest::mouseClick(ok, Qt::LeftButton);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                forget(K::About);
                nextToFront();
                return true;
            }
            case Action::ScriptHelp:
                triggerMenu("mnuScriptHelp");
                expectOpened({K::ScriptHelp, {}});
                expectShown("Script Help opened");
                apptest::pressKey(Qt::Key_F4, Qt::ControlModifier);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                forget(K::ScriptHelp);
                nextToFront();
                return true;
            case Action::MessageBox: {
                QMessageBox message(QMessageBox::Information, QStringLiteral("A message"),
                                    QStringLiteral("Over the program"), QMessageBox::Ok, &main);
                QTimer::singleShot(0, &message, [&message] { message.accept(); });
                message.exec();
                main.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
                return true;
            }
        }
        return false;
    }

    // The tool window whose frame put `control` beside the menus.
    std::string ownerOf(const QWidget* control, QWidget* (QMdiSubWindow::*ofFrame)() const) {
        if (!control) return "no one";
        for (QMdiSubWindow* frame : main.area()->subWindowList()) {
            if ((frame->*ofFrame)() == control) return describe(frame->widget());
        }
        return describe(control);
    }

    // Each window's state, the window in front, where the keys are, the caption, the box
    // half typed and the messages, as the user must see them.
    void expectShown(const std::string& when) {
        SCOPED_TRACE(when);
        // What the area does once the event that called for it is over (a window activated
        // as the program comes back to the front) is done before the user looks.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        for (const Shown& s : worked) {
            QMdiSubWindow* frame = frameOf(s.c.kind);
            ASSERT_NE(frame, nullptr) << caseName(s.c) << " is not open";
            EXPECT_TRUE(frame->isVisible()) << caseName(s.c) << " hides";
            EXPECT_EQ(frame->isMinimized(), s.minimised)
                << caseName(s.c) << (s.minimised ? " is not minimised" : " is minimised");
            if (!s.minimised) {
                EXPECT_EQ(frame->isMaximized(), s.maximised)
                    << caseName(s.c) << (s.maximised ? " is not maximised" : " is maximised");
            }
        }
        QWidget* keys = QApplication::focusWidget();
        if (const Shown* f = front()) {
            QMdiSubWindow* frame = frameOf(f->c.kind);
            EXPECT_EQ(main.area()->activeSubWindow(), frame)
                << "in front: " << describe(main.area()->activeSubWindow()) << ", not "
                << caseName(f->c);
            EXPECT_EQ(keys, f->keys.data()) << "the keys are on " << describe(keys) << " in "
                                            << describe(core::ToolWindow::of(keys)) << ", not on "
                                            << describe(f->keys) << " in " << caseName(f->c);
        } else {
            EXPECT_EQ(core::ToolWindow::of(keys), nullptr)
                << "every window is minimised, yet " << describe(keys) << " has the keys";
            EXPECT_EQ(main.area()->activeSubWindow(), nullptr)
                << "every window is minimised, yet " << describe(main.area()->activeSubWindow())
                << " draws as the one in front";
        }
        // The caption and the buttons beside the menus are the front window's, and only
        // while it fills the area.
        const Shown* f = front();
        QMdiSubWindow* maximisedInFront = f && f->maximised ? frameOf(f->c.kind) : nullptr;
        const QString caption = QLatin1String(shell::kMainCaption);
        EXPECT_EQ(main.windowTitle().toStdString(),
                  (maximisedInFront ? caption + QStringLiteral(" - [") +
                                          maximisedInFront->windowTitle() + QLatin1Char(']')
                                    : caption)
                      .toStdString());
        for (const auto& [corner, ofFrame] :
             {std::pair{Qt::TopRightCorner, &QMdiSubWindow::maximizedButtonsWidget},
              std::pair{Qt::TopLeftCorner, &QMdiSubWindow::maximizedSystemMenuIconWidget}}) {
            const QWidget* shownThere = main.menuBar()->cornerWidget(corner);
            if (shownThere && !shownThere->isVisible()) shownThere = nullptr;
            const QWidget* wanted = maximisedInFront ? (maximisedInFront->*ofFrame)() : nullptr;
            EXPECT_EQ(shownThere, wanted)
                << (corner == Qt::TopRightCorner ? "the window buttons" : "the window icon")
                << " beside the menus: " << ownerOf(shownThere, ofFrame) << "'s, not "
                << (maximisedInFront ? caseName(f->c) : std::string("no one's"));
        }
        EXPECT_EQ(p.tc.ui.messages().size(), messages) << "a message came up";
        if (box) {
            EXPECT_EQ(box->displayText(), typed) << "the box half typed was rewritten";
            EXPECT_EQ(redOf(box), typedRed) << "the box half typed changed its colour";
        }
    }

    // Back in the window, Tab leaves the box half typed: its rule runs now.
    void expectRuleOnLeaving(const WindowCase& c) {
        const Shown* f = front();
        if (!box || !f || f->c.kind != c.kind || QApplication::focusWidget() != box) return;
        // Only the fill box's rule is known to act on what was typed: a hex box may judge
        // its text by its command (ISO18092's), and "1" may stand.
        if (refusedAsTyped || !fillBox) return;
        p.tc.ui.expectMessage();
        apptest::pressKey(Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(p.tc.ui.messages().size(), messages + 1) << "no message about \"gg\"";
    }

    void reset() {
        apptest::closeEveryWindow(p);
        worked.clear();
        box = nullptr;
        fillBox = false;
        refusedAsTyped = false;
        messages = p.tc.ui.messages().size();
    }

    apptest::Program p;
    shell::MainWindow main{*p.tc.ctx};
    std::vector<Shown> worked;  // the latest first
    std::size_t messages = 0;
    QPointer<QLineEdit> box;
    bool fillBox = false;
    bool refusedAsTyped = false;  // a fill box that fills as the byte is typed
    QString typed;
    bool typedRed = false;
};

class Desktop : public DesktopFixture, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(Desktop, EveryWindowActionFromEveryStateThreeDeep) {
    const WindowCase w = GetParam();
    const WindowCase console{K::Console, {}}, tools{K::BoardTools, {}}, help{K::ScriptHelp, {}};
    const WindowCase first = w.kind == K::Console ? tools : console;
    const WindowCase neighbour = w.kind == K::Console || w.kind == K::BoardTools ? help : tools;
    const std::vector<WindowCase> open = {first, neighbour, w};
    for (const State s : kStates) {
        if (!fillsArea(w.kind) && (s == State::Maximised || s == State::MaximisedThenMinimised))
            continue;
        for (const Action a : kActions) {
            const std::string what = caseName(w) + " " + nameOf(s) + ", then " + nameOf(a) +
                                     " (over " + caseName(neighbour) + " and " + caseName(first) +
                                     ")";
            SCOPED_TRACE(what);
            reset();
            for (const WindowCase& c : open) {
                openAndWorkIn(c);
                if (HasFatalFailure()) return;
            }
            if (s == State::BoxHalfTyped && !halfTypeABox(windowOf(w.kind))) break;
            setState(w, s == State::BoxHalfTyped ? State::Normal : s);
            if (HasFatalFailure()) return;
            expectShown("before");
            if (!act(a, w, open)) continue;
            expectShown("after");
            expectRuleOnLeaving(w);
        }
    }
    reset();
}

// The boxes whose leave rule acts on a half byte typed in them, each kind of hex box that
// pads, completes or reddens it. The Console's FrameByte and Data boxes show only in its
// panels' views; a RawFrame box and the page-write panel's fill box judge what is typed as
// it is typed, which leaves their rule nothing to do on leaving.
struct LeaveRuleBox {
    const char* name;
    widgets::HexEntryBox::Kind kind;
};
const LeaveRuleBox kLeaveRuleBoxes[] = {
    {"Byte", widgets::HexEntryBox::Kind::Byte},
    {"FourByte", widgets::HexEntryBox::Kind::FourByte},
    {"MaskLength", widgets::HexEntryBox::Kind::MaskLength},
    {"Address", widgets::HexEntryBox::Kind::Address},
    {"Uid", widgets::HexEntryBox::Kind::Uid},
};

enum class Switch { CtrlTab, CtrlShiftTab, TitleBar, Control, MenuEntry };
constexpr std::pair<Switch, const char*> kSwitches[] = {
    {Switch::CtrlTab, "Ctrl+Tab"},
    {Switch::CtrlShiftTab, "Ctrl+Shift+Tab"},
    {Switch::TitleBar, "a click on the other window's title bar"},
    {Switch::Control, "a click in the other window's control"},
    {Switch::MenuEntry, "Script Help opened from its menu entry"},
};

// What the box shows and the messages so far.
struct BoxSeen {
    QString text;
    bool red = false;
    std::size_t messages = 0;
    bool operator==(const BoxSeen&) const = default;
    friend void PrintTo(const BoxSeen& s, std::ostream* out) {
        *out << '"' << s.text.toStdString() << '"' << (s.red ? " red" : "") << ", " << s.messages
             << " messages";
    }
};

using DesktopSwitch = DesktopFixture;

// Each way to another window, from each kind of box with a leave rule holding what the rule
// would change: no message, the box keeps its text; back in the box's window, Tab leaves it
// and the rule does what it does when no switch came between.
TEST_F(DesktopSwitch, GoingToAnotherWindowLeavesEveryKindOfBoxAsTyped) {
    WindowCase other;  // the window gone to, behind the box's
    for (const LeaveRuleBox& kind : kLeaveRuleBoxes) {
        SCOPED_TRACE(kind.name);
        // The box typed into in a window of its own, the other window behind it.
        const auto typeInto = [&](const WindowCase& c) -> QLineEdit* {
            reset();
            other = {c.kind == K::Console ? K::BoardTools : K::Console, {}};
            openAndWorkIn(other);
            core::ToolWindow* w = p.open(c);
            QLineEdit* found = nullptr;
            for (QWidget* stop : core::readingOrder(w)) {
                auto* hex = qobject_cast<widgets::HexEntryBox*>(stop);
                if (hex && hex->isEnabled() && !hex->isReadOnly() && hex->kind() == kind.kind) {
                    found = hex;
                    break;
                }
            }
            if (!found || !found->isVisible()) return nullptr;
            found->setFocus(Qt::MouseFocusReason);
            found->selectAll();
            QTest::keyClick(found, Qt::Key_1);
            QCoreApplication::processEvents();
            return found;
        };
        const auto seen = [this](const QLineEdit* b) {
            return BoxSeen{b->displayText(), redOf(b), p.tc.ui.messages().size()};
        };
        const auto leaveWithTab = [&](const QLineEdit* b) {
            p.tc.ui.allowAnyMessage(true);
            apptest::pressKey(Qt::Key_Tab);
            QCoreApplication::processEvents();
            p.tc.ui.allowAnyMessage(false);
            return seen(b);
        };
        // The first window where such a box takes the half byte as typed and Tab changes it.
        std::optional<WindowCase> window;
        BoxSeen typed, left;
        for (const WindowCase& c : apptest::builtWindows()) {
            p.tc.ui.allowAnyMessage(true);
            QLineEdit* b = typeInto(c);
            p.tc.ui.allowAnyMessage(false);
            if (!b || QApplication::focusWidget() != b) continue;
            typed = seen(b);
            if (typed.messages != messages) continue;  // refused as typed
            left = leaveWithTab(b);
            if (left == typed) continue;
            window = c;
            break;
        }
        ASSERT_TRUE(window) << "no window has such a box";
        for (const auto& [how, name] : kSwitches)
            for (const bool backByClick : {false, true}) {
                SCOPED_TRACE(caseName(*window) + ", " + name +
                             (backByClick ? ", back by a click on another box of the window"
                                          : ", back by Ctrl+Tab"));
                QPointer<QLineEdit> b = typeInto(*window);
                ASSERT_TRUE(b);
                ASSERT_EQ(seen(b), typed);
                QMdiSubWindow* frame = frameOf(window->kind);
                switch (how) {
                    case Switch::CtrlTab:
                    case Switch::CtrlShiftTab:
                        ctrlTab(how == Switch::CtrlShiftTab);
                        break;
                    case Switch::TitleBar:
                        apptest::clickTitleBarButton(frameOf(other.kind), QStyle::SC_TitleBarLabel);
                        break;
                    case Switch::Control: {
                        const std::vector<QWidget*> stops =
                            core::readingOrder(windowOf(other.kind));
                        const auto at = std::find_if(stops.begin(), stops.end(), [](QWidget* s) {
                            return !qobject_cast<QAbstractButton*>(s);
                        });
                        ASSERT_NE(at, stops.end());
                        QTest::mouseClick(*at, Qt::LeftButton, {}, (*at)->rect().center());
                        break;
                    }
                    case Switch::MenuEntry:
                        triggerMenu("mnuScriptHelp");
                        break;
                }
                QCoreApplication::processEvents();
                EXPECT_NE(main.area()->activeSubWindow(), frame) << "no switch";
                EXPECT_NE(core::ToolWindow::of(QApplication::focusWidget()),
                          windowOf(window->kind));
                EXPECT_EQ(seen(b), typed) << "a message came up, or the box changed";
                if (backByClick) {
                    // Back straight onto another box of the window: the box is left there, in
                    // its window, and its rule runs as for a Tab.
                    const std::vector<QWidget*> stops = core::readingOrder(windowOf(window->kind));
                    const auto at = std::find_if(stops.begin(), stops.end(), [&](QWidget* s) {
                        auto* box = qobject_cast<QLineEdit*>(s);
                        return box && box != b && box->isVisible() && box->isEnabled() &&
                               !box->isReadOnly();
                    });
                    ASSERT_NE(at, stops.end());
                    p.tc.ui.allowAnyMessage(true);
                    QTest::mouseClick(*at, Qt::LeftButton, {}, (*at)->rect().center());
                    QCoreApplication::processEvents();
                    p.tc.ui.allowAnyMessage(false);
                    EXPECT_EQ(main.area()->activeSubWindow(), frame);
                    EXPECT_EQ(seen(b), left) << "the rule did not run when the box was left";
                    continue;
                }
                // Back: the window worked in before.
                ctrlTab(false);
                EXPECT_EQ(main.area()->activeSubWindow(), frame);
                ASSERT_EQ(QApplication::focusWidget(), b.data())
                    << "the keys are on " << describe(QApplication::focusWidget());
                EXPECT_EQ(leaveWithTab(b), left) << "Tab did not run the rule as before";
            }
    }
    reset();
}

// Every way a held Ctrl+Tab ends, the window reached shown or on its minimised bar: Ctrl let
// go brings it to the front (back from its bar); Escape, a click, or the program losing the
// focus leaves the window in front as it was, with its keys; a window reached that closes or
// is minimised while Ctrl is held is not brought back.
enum class Ending { CtrlLetGo, Escape, Click, ProgramLosesFocus, ReachedCloses, ReachedMinimised };
constexpr std::pair<Ending, const char*> kEndings[] = {
    {Ending::CtrlLetGo, "Ctrl let go"},
    {Ending::Escape, "Escape"},
    {Ending::Click, "a click on the status bar"},
    {Ending::ProgramLosesFocus, "the program losing the focus"},
    {Ending::ReachedCloses, "the window reached closed"},
    {Ending::ReachedMinimised, "the window reached minimised"},
};

TEST_F(DesktopSwitch, EveryWayAHeldSwitchEnds) {
    const WindowCase console{K::Console, {}}, help{K::ScriptHelp, {}}, tools{K::BoardTools, {}};
    for (const auto& [ending, name] : kEndings)
        for (const bool reachedMinimised : {false, true}) {
            if (reachedMinimised && ending == Ending::ReachedMinimised) continue;
            SCOPED_TRACE(std::string(name) +
                         (reachedMinimised ? ", the window reached on its minimised bar" : ""));
            reset();
            for (const WindowCase& c : {help, console, tools}) {
                openAndWorkIn(c);
                if (HasFatalFailure()) return;
            }
            // The console is the window worked in before the one in front: Ctrl+Tab reaches it.
            if (reachedMinimised) setState(console, State::Minimised);
            if (HasFatalFailure()) return;
            expectShown("before");
            send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
            send(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
            send(QEvent::KeyRelease, Qt::Key_Tab, Qt::ControlModifier);
            QCoreApplication::processEvents();
            ASSERT_EQ(main.area()->activeSubWindow(), frameOf(K::BoardTools))
                << "the switch went before Ctrl was let go";
            switch (ending) {
                case Ending::CtrlLetGo:
                    send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
                    shown(K::Console)->minimised = false;
                    toFront(K::Console);
                    break;
                case Ending::Escape:
                    send(QEvent::KeyPress, Qt::Key_Escape, Qt::ControlModifier);
                    send(QEvent::KeyRelease, Qt::Key_Escape, Qt::ControlModifier);
                    send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
                    break;
                case Ending::Click:
                    QTest::mouseClick(main.statusBar(), Qt::LeftButton, Qt::ControlModifier);
                    send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
                    break;
                case Ending::ProgramLosesFocus: {
                    // Another program takes the keys, and the application is told it lost
                    // them; Ctrl is let go there, and the user then comes back.
                    QWidget other;
                    ASSERT_TRUE(apptest::showActive(other, QSize(200, 100)));
                    QEvent away(QEvent::ApplicationDeactivate);
                    QCoreApplication::sendEvent(QCoreApplication::instance(), &away);
                    QCoreApplication::processEvents();
                    other.hide();
                    ASSERT_TRUE(apptest::showActive(main, main.size()));
                    break;
                }
                case Ending::ReachedCloses: {
                    // Closed during a run of its own that lets events run: the window hides,
                    // and goes only once the run is over.
                    const core::RunScope run(*windowOf(K::Console));
                    const QPointer<QMdiSubWindow> closed = frameOf(K::Console);
                    closed->close();
                    QCoreApplication::processEvents();
                    send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
                    QCoreApplication::processEvents();
                    forget(K::Console);
                    EXPECT_TRUE(closed && closed->isHidden()) << "the window closed came back";
                    expectShown("while the run that closed it goes on");
                    break;
                }
                case Ending::ReachedMinimised:
                    frameOf(K::Console)->showMinimized();
                    QCoreApplication::processEvents();
                    send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
                    shown(K::Console)->minimised = true;
                    break;
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            expectShown("after");
            // The switch is over: the next Ctrl+Tab starts from the window in front.
            ctrlTab(false);
            toFront(worked[1].c.kind);
            worked.front().minimised = false;
            expectShown("after the next Ctrl+Tab");
        }
    reset();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, Desktop, ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
