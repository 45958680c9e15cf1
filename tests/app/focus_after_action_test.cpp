// Whatever a user has just done with the keys or the mouse (a button clicked and its run
// over, a message answered, a tab's key, a panel opened or closed), his next key goes to a
// control he can see: shown and on, in the window he works in, and drawn with the focus.
// A focus left on the window itself, or on a control that has gone with its page, drops
// typed digits and Space without a sign, and the next Tab starts from a control that is not
// on the screen. Only a window without a single input holds the focus itself.
//
// The walk starts as the program does: the first window opened in a main window where no
// key has been pressed yet.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/hex_checks.hpp"
#include "every_view.hpp"
#include "keyboard.hpp"
#include "run_pause.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"
#include "widgets/page_write_panel.hpp"

namespace {

using apptest::describe;
using apptest::pressKey;
using apptest::View;
using apptest::WindowCase;

// What the control looks like now.
QImage looks(QWidget* c) {
    QCoreApplication::processEvents();
    return c->grab().toImage();
}

class FocusAfterAction : public ::testing::TestWithParam<WindowCase> {
  protected:
    // Looks at the focus and the controls, and reads pixels through grab() only.
    testsupport::ScreenUnpainted unpainted;
    void SetUp() override { ASSERT_TRUE(apptest::showActive(main, QSize(1024, 768))); }

    // The rule, after `what`: the focus on a shown control that is on, in the window in
    // front (the action's own window, or one it brought forward), and the window drawing
    // the focus as it does after a Tab.
    void expectOnAControl(core::ToolWindow* w, const std::string& what) {
        QCoreApplication::processEvents();
        // An action that closed its window (the About box's OK) leaves it to the one behind.
        if (w->isClosing()) return;
        ++checked;
        QWidget* f = QApplication::focusWidget();
        core::ToolWindow* in = core::ToolWindow::of(f);
        if (!in || in->isClosing()) {
            ADD_FAILURE() << what << ": the focus is on " << describe(f) << ", in no window";
            return;
        }
        EXPECT_EQ(main.area()->activeSubWindow(), in->outerFrame())
            << what << ": the focus is in a window behind";
        if (f == in) {
            EXPECT_TRUE(apptest::inputsOf(in).empty())
                << what << ": the focus is on the window " << describe(in);
        } else {
            EXPECT_TRUE(f->isVisible() && f->isEnabled())
                << what << ": the focus is on " << describe(f) << (f->isVisible() ? "" : ", hidden")
                << (f->isEnabled() ? "" : ", off");
        }
        EXPECT_TRUE(f->window()->testAttribute(Qt::WA_KeyboardFocusChange))
            << what << ": " << describe(f) << " does not show the focus it has";
    }

    // Clicks `b` as a user does: the press gives it the focus, the run goes on inside the
    // click, and a run that never ends trips the bound.
    void clickAsUser(core::ToolWindow* w, QAbstractButton* b) {
        if (b->focusPolicy() & Qt::ClickFocus) b->setFocus(Qt::MouseFocusReason);
        apptest::clickWatched(p, w, b);
    }

    // The main window as the program starts, shown, where no key has been pressed yet.
    void expectTheFirstWindowShowsItsFocus() {
        core::ToolWindow* w = p.open(GetParam());
        ASSERT_NE(w, nullptr);
        expectOnAControl(w, "the first window opened");
        QWidget* f = QApplication::focusWidget();
        if (f && f != w) {
            // Seen: the control draws the focus it has, before any Tab.
            const QImage with = looks(f);
            w->setFocus(Qt::OtherFocusReason);
            EXPECT_NE(with, looks(f)) << describe(f) << " shows nothing of the focus it has";
        }
        apptest::closeEveryWindow(p);
    }

    // Each button of each view, in the first view that shows it, clicked on a fresh window.
    void expectAfterEveryClick(const std::vector<View>& views) {
        std::set<QString> clicked;
        for (const View& view : views) {
            core::ToolWindow* w = apptest::freshWindow(p, GetParam(), view);
            ASSERT_NE(w, nullptr);
            std::vector<int> toClick;
            const QList<QAbstractButton*> buttons = apptest::buttonsOf(w);
            for (int i = 0; i < buttons.size(); ++i) {
                if (apptest::clickable(w, buttons[i]) &&
                    clicked.insert(apptest::pathOf(w, buttons[i])).second)
                    toClick.push_back(i);
            }
            expectAfterClicksBesideTheControls(w, view.name.toStdString());
            apptest::closeEveryWindow(p);
            for (int i : toClick) {
                w = apptest::freshWindow(p, GetParam(), view);
                ASSERT_NE(w, nullptr);
                QAbstractButton* b = apptest::buttonsOf(w).value(i);
                ASSERT_NE(b, nullptr);
                clickAsUser(w, b);
                expectOnAControl(w, view.name.toStdString() + ", " + describe(b) + " clicked");
                apptest::closeEveryWindow(p);
            }
        }
    }

    // A click where no control takes the focus (on a caption, on the window between its
    // controls) moves nothing: the keys stay where they were.
    void expectAfterClicksBesideTheControls(core::ToolWindow* w, const std::string& view) {
        std::vector<std::pair<QWidget*, QPoint>> spots;
        for (QLabel* label : w->findChildren<QLabel*>()) {
            if (label->isVisible() && label->focusPolicy() == Qt::NoFocus)
                spots.emplace_back(label, label->rect().center());
        }
        for (int y = 4; y < w->height(); y += 8) {
            if (!w->childAt(4, y)) {
                spots.emplace_back(w, QPoint(4, y));
                break;
            }
        }
        for (const auto& [spot, at] : spots) {
            QWidget* was = QApplication::focusWidget();
            QTest::mouseClick(spot, Qt::LeftButton, {}, at);
            const std::string what = view + ", a click on " + describe(spot);
            expectOnAControl(w, what);
            if (was != w) {
                EXPECT_EQ(QApplication::focusWidget(), was)
                    << what << " moved the focus from " << describe(was) << " to "
                    << describe(QApplication::focusWidget());
            }
        }
    }

    // Each tab's key and each click on a tab, from each input of each view: the strip
    // takes the focus, and the Tab after it goes into the page brought up.
    void expectAfterEveryTabKey(const std::vector<View>& views) {
        for (const View& view : views) {
            core::ToolWindow* w = apptest::freshWindow(p, GetParam(), view);
            ASSERT_NE(w, nullptr);
            for (QTabBar* tabs : w->findChildren<QTabBar*>()) {
                // An open write panel holds the pages: the keys turn none.
                if (!tabs->isEnabled()) continue;
                const int page = tabs->currentIndex();
                for (QWidget* input : apptest::inputsOf(w)) {
                    for (int t = 0; t < tabs->count(); ++t) {
                        for (const bool byKey : {true, false}) {
                            tabs->setCurrentIndex(page);
                            view.show(w);
                            QCoreApplication::processEvents();
                            if (!input->isVisible() || !input->isEnabled()) continue;
                            turnPage(
                                w, tabs, t, input, byKey,
                                view.name.toStdString() + ", " + tabs->tabText(t).toStdString() +
                                    (byKey ? "'s key from " : " clicked from ") + describe(input));
                        }
                    }
                }
            }
            apptest::closeEveryWindow(p);
        }
    }

    void turnPage(core::ToolWindow* w, QTabBar* tabs, int t, QWidget* input, bool byKey,
                  const std::string& what) {
        input->setFocus(Qt::TabFocusReason);
        const std::vector<QWidget*> before = apptest::inputsOf(w);
        if (byKey) {
            const QKeySequence key = QKeySequence::mnemonic(tabs->tabText(t));
            ASSERT_FALSE(key.isEmpty());
            pressKey(key[0].key(), key[0].keyboardModifiers());
            ++tabKeys;
        } else {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(t).center());
        }
        ASSERT_EQ(tabs->currentIndex(), t) << what << " turned no page";
        expectOnAControl(w, what);
        EXPECT_EQ(QApplication::focusWidget(), tabs)
            << what << " left the focus on " << describe(QApplication::focusWidget());
        const std::vector<QWidget*> after = apptest::inputsOf(w);
        pressKey(Qt::Key_Tab);
        if (after == before) return;
        QWidget* f = QApplication::focusWidget();
        EXPECT_TRUE(std::find(before.begin(), before.end(), f) == before.end())
            << what << ": the Tab after it went to " << describe(f)
            << ", not into the page brought up";
    }

    // Each write panel's Write: refused for its data, the panel stays open and the keys
    // stay on Write for another try; over a range of blocks, Cancel, which ends the write,
    // has the focus while it runs, and Space there ends it.
    void expectAfterEveryWrite(const std::vector<View>& views) {
        for (const View& view : views) {
            const qsizetype at = view.name.indexOf(QLatin1String("set-up "));
            if (at < 0) continue;
            const QString setUp = view.name.mid(at + 7).section(QLatin1Char(' '), 0, 0);
            core::ToolWindow* w = apptest::freshWindow(p, GetParam(), view);
            ASSERT_NE(w, nullptr);
            auto* panel = w->findChild<widgets::PageWritePanel*>();
            ASSERT_NE(panel, nullptr);
            QPushButton* write = panel->writeButton();
            if (!write->isVisible() || !write->isEnabled()) {
                apptest::closeEveryWindow(p);
                continue;
            }
            const std::string what = view.name.toStdString() + ", a Write refused for its data";
            panel->row(0)->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(panel->row(0), QStringLiteral("g1"));
            const std::size_t messages = p.tc.ui.messages().size();
            clickAsUser(w, write);
            ASSERT_EQ(p.tc.ui.messages().size(), messages + 1) << what;
            EXPECT_EQ(p.tc.ui.messages().back().text, core::kInvalidDataText) << what;
            expectOnAControl(w, what);
            EXPECT_EQ(QApplication::focusWidget(), write)
                << what << " left the focus on " << describe(QApplication::focusWidget());
            ++refusedWrites;
            apptest::closeEveryWindow(p);

            if (!apptest::namesButton(kRangeWrites, GetParam().kind, setUp)) continue;
            w = apptest::freshWindow(p, GetParam(), view);
            ASSERT_NE(w, nullptr);
            panel = w->findChild<widgets::PageWritePanel*>();
            QWidget* during = nullptr;
            const bool paused = apptest::atFirstPause(
                w, [&] { clickAsUser(w, panel->writeButton()); },
                [&] {
                    during = QApplication::focusWidget();
                    pressKey(Qt::Key_Space);
                });
            ASSERT_TRUE(paused) << view.name.toStdString() << ": the range write never paused";
            EXPECT_EQ(during, panel->cancelButton())
                << view.name.toStdString() << ": during a range write the focus is on "
                << describe(during);
            EXPECT_FALSE(panel->isVisible()) << "Space on Cancel did not end the write";
            ++rangeWrites;
            expectOnAControl(w, view.name.toStdString() + ", a range write cancelled");
            apptest::closeEveryWindow(p);
        }
    }

    // The set-ups whose Write goes over the block range of the address boxes.
    struct RangeWrite {
        core::WindowKind kind;
        const char* button;
    };
    static constexpr RangeWrite kRangeWrites[] = {
        {core::WindowKind::Iso15693, "cmdWriteSingleBlock"},
        {core::WindowKind::Iso14443B, "cmd_ISO14443B_Write"},
    };

    apptest::Program p;
    shell::MainWindow main{*p.tc.ctx};
    int checked = 0;
    int tabKeys = 0;
    int refusedWrites = 0;
    int rangeWrites = 0;
};

TEST_P(FocusAfterAction, EveryActionLeavesTheNextKeyOnAControlThatShowsIt) {
    expectTheFirstWindowShowsItsFocus();
    core::ToolWindow* first =
        apptest::freshWindow(p, GetParam(), {QString(), [](core::ToolWindow*) {}});
    ASSERT_NE(first, nullptr);
    const std::vector<View> views = apptest::viewsOf(first);
    apptest::closeEveryWindow(p);
    expectAfterEveryClick(views);
    expectAfterEveryTabKey(views);
    expectAfterEveryWrite(views);
    // Script Help has no button; the tag windows' walks meet their keys and panels.
    const core::WindowKind kind = GetParam().kind;
    const bool memory = GetParam().product != QLatin1String("ISO14443-B");
    EXPECT_GT(checked, kind == core::WindowKind::ScriptHelp ? 0 : 1);
    EXPECT_EQ(tabKeys > 0, kind == core::WindowKind::Iso15693);
    EXPECT_EQ(refusedWrites > 0, kind == core::WindowKind::Iso15693 ||
                                     kind == core::WindowKind::Iso14443A ||
                                     (kind == core::WindowKind::Iso14443B && memory));
    EXPECT_EQ(rangeWrites > 0, kind == core::WindowKind::Iso15693 ||
                                   (kind == core::WindowKind::Iso14443B && memory));
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, FocusAfterAction,
                         ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
