// A run switches the window's command controls off, the clicked button among them. Qt
// moves the focus off a control that goes off, to the next one in the tab chain, and a
// window that scrolls inside its frame scrolls to that control: the button and its result
// jump away from the pointer, and Space then runs the next command. After the run the
// focus must be back on the clicked button, and nothing must have scrolled; a run that
// closed the write panel under the pointer gives the focus back to the panel's set-up, in
// sight.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "keyboard.hpp"
#include "run_pause.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"

namespace {

using apptest::SendingButton;
using apptest::WindowCase;

// Smaller than the screens the program is used on: every tool window but the smallest
// scrolls inside its frame.
constexpr QSize kSmallMainWindow(800, 600);

// Where every scroll area of the main window stands, both ways.
std::vector<int> scrollPositions(const QWidget* main) {
    std::vector<int> at;
    for (const QScrollArea* area : main->findChildren<QScrollArea*>()) {
        at.push_back(area->horizontalScrollBar()->value());
        at.push_back(area->verticalScrollBar()->value());
    }
    return at;
}

std::string focusName() {
    const QWidget* f = QApplication::focusWidget();
    return f ? f->objectName().toStdString() + " (" + f->metaObject()->className() + ")"
             : std::string("nothing");
}

class FocusAfterRun : public ::testing::TestWithParam<WindowCase> {
  protected:
    // Looks at the focus and the controls, and reads pixels through grab() only.
    testsupport::ScreenUnpainted unpainted;
    void SetUp() override {
        sending = apptest::sendingButtons(p, GetParam());
        ASSERT_TRUE(apptest::showActive(main, kSmallMainWindow));
    }

    // A fresh window in the view of `s`, active in the main window, and its button `s`.
    QAbstractButton* freshButton(const SendingButton& s) {
        window = apptest::freshWindow(p, GetParam(), s.view);
        QAbstractButton* b = window ? apptest::buttonOf(window, s) : nullptr;
        auto* frame = window ? qobject_cast<QMdiSubWindow*>(window->outerFrame()) : nullptr;
        frameScroll = frame ? qobject_cast<QScrollArea*>(frame->widget()) : nullptr;
        EXPECT_NE(frameScroll, nullptr);
        if (!b || !frameScroll) return nullptr;
        main.area()->setActiveSubWindow(frame);
        return b;
    }

    // What a user does: brings the button into sight and presses it, which gives it the
    // focus; where every scroll area then stands.
    std::vector<int> pressInSight(QAbstractButton* b) {
        frameScroll->ensureWidgetVisible(b);
        QCoreApplication::processEvents();
        const std::vector<int> before = scrollPositions(&main);
        QTest::mousePress(b, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), b) << "the press left the focus on " << focusName();
        return before;
    }

    // The button of the view that opened its page-write panel; nullptr in a view without.
    QAbstractButton* setUpOf(const SendingButton& s) const {
        const qsizetype at = s.view.name.indexOf(QLatin1String("set-up "));
        if (at < 0) return nullptr;
        return window->findChild<QAbstractButton*>(
            s.view.name.mid(at + 7).section(QLatin1Char(' '), 0, 0));
    }

    void expectFocusOnAndNothingScrolled(const SendingButton& s, QAbstractButton* b,
                                         const std::vector<int>& before) {
        QCoreApplication::processEvents();
        if (window->isClosing()) return;
        if (b->isVisible()) {
            EXPECT_EQ(scrollPositions(&main), before) << "a scroll area moved";
            EXPECT_EQ(QApplication::focusWidget(), b) << "the focus is on " << focusName();
            return;
        }
        // The run closed the page-write panel that held the button: the focus is back on
        // the button that opened the panel, where the user pressed before. The panel under
        // the pointer is gone: the frame may scroll, so that the button is in sight.
        QAbstractButton* setUp = setUpOf(s);
        ASSERT_NE(setUp, nullptr) << "the button went, and no panel held it";
        EXPECT_EQ(QApplication::focusWidget(), setUp) << "the focus is on " << focusName();
        EXPECT_TRUE(apptest::inSight(setUp))
            << setUp->objectName().toStdString() << " has the focus out of sight";
    }

    apptest::Program p;
    std::vector<SendingButton> sending;
    shell::MainWindow main{*p.tc.ctx};
    core::ToolWindow* window = nullptr;
    QScrollArea* frameScroll = nullptr;
};

TEST_P(FocusAfterRun, TheClickedButtonHasTheFocusAgainAndNothingScrolled) {
    int scrolling = 0;
    for (const SendingButton& s : sending) {
        SCOPED_TRACE(s.where());
        QAbstractButton* b = freshButton(s);
        ASSERT_NE(b, nullptr);
        const std::vector<int> before = pressInSight(b);
        if (frameScroll->verticalScrollBar()->maximum() > 0) ++scrolling;
        // The run goes on inside the release's click.
        QTest::mouseRelease(b, Qt::LeftButton);
        expectFocusOnAndNothingScrolled(s, b, before);
        apptest::closeEveryWindow(p);
    }
    // The windows larger than the main window scroll, so a jump would show.
    if (!sending.empty() && GetParam().kind != core::WindowKind::BoardTools) {
        EXPECT_GT(scrolling, 0);
    }
}

// STOP takes the focus when the user clicks it, and hides: the focus goes back to the
// button whose run it stopped, not down the tab chain.
TEST_P(FocusAfterRun, AfterAStopTheRunsButtonHasTheFocusAndNothingScrolled) {
    int stopped = 0;
    for (const SendingButton& s : sending) {
        SCOPED_TRACE(s.where());
        QAbstractButton* b = freshButton(s);
        ASSERT_NE(b, nullptr);
        pressInSight(b);
        std::vector<int> before;
        apptest::atFirstPause(
            window, [b] { QTest::mouseRelease(b, Qt::LeftButton); },
            [&] {
                QAbstractButton* stop = nullptr;
                for (const char* name : {"cmdStopCommand", "cmdStopLoop"}) {
                    auto* b = window->findChild<QAbstractButton*>(QLatin1String(name));
                    if (b && b->isVisible()) stop = b;
                }
                if (!stop) return;
                ++stopped;
                before = pressInSight(stop);
                QTest::mouseRelease(stop, Qt::LeftButton);
            });
        if (!before.empty()) expectFocusOnAndNothingScrolled(s, b, before);
        apptest::closeEveryWindow(p);
    }
    // The block reads of the three tag windows show STOP, the auto-detection its Stop Loop.
    const core::WindowKind kind = GetParam().kind;
    if (kind == core::WindowKind::Iso15693 || kind == core::WindowKind::Iso14443A ||
        kind == core::WindowKind::AutoDetect ||
        (kind == core::WindowKind::Iso14443B &&
         GetParam().product != QLatin1String("ISO14443-B"))) {
        EXPECT_GT(stopped, 0);
    }
}

// A run locks what must not change under it (the address boxes of a block read, say) and
// gives it back when it ends: every box the user could type into before the click takes
// typing again after the run, whatever the run found.
TEST_P(FocusAfterRun, EveryBoxThatTookTypingBeforeARunTakesItAfterTheRun) {
    int boxes = 0;
    for (const SendingButton& s : sending) {
        SCOPED_TRACE(s.where());
        QAbstractButton* b = freshButton(s);
        ASSERT_NE(b, nullptr);
        std::vector<QPointer<QLineEdit>> typable;
        for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
            if (e->isVisible() && e->isEnabled() && !e->isReadOnly()) typable.emplace_back(e);
        }
        b->click();
        QCoreApplication::processEvents();
        if (!window->isClosing()) {
            for (const QPointer<QLineEdit>& e : typable) {
                // A panel the run closed takes its boxes along.
                if (!e || !e->isVisible()) continue;
                ++boxes;
                EXPECT_TRUE(e->isEnabled() && !e->isReadOnly())
                    << e->objectName().toStdString() << " takes no typing after the run";
            }
        }
        apptest::closeEveryWindow(p);
    }
    // The auto-detection window has no box to type into.
    if (!sending.empty() && GetParam().kind != core::WindowKind::AutoDetect) {
        EXPECT_GT(boxes, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, FocusAfterRun, ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
