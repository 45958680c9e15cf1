// A keyboard user starts a run with Space, its loop switched on, and goes on with the
// keyboard while it runs. Whatever the run switched off, the focus stays in the running
// window, on a control that still works: STOP, or the box of the loop that is on. Tab goes
// round the window's working controls only and never brings another window forward (a
// Send there would go out between the run's exchanges), and Space on the control the run
// gave the focus to ends the run.
//
// The order Tab takes while a run holds the window is the view's own with the controls the
// run switched off skipped; it is held, run by run, against a reviewed file per window in
// tests/app/tab_orders/runs/ (written with the tab-order files, TQ_WRITE_TAB_ORDERS=1, and
// read against the numbered pictures TQ_TAB_ORDER_SHOTS asks for).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "keyboard.hpp"
#include "loop_bound.hpp"
#include "run_pause.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"
#include "tab_stops.hpp"

namespace {

using apptest::describe;
using apptest::pressKey;
using apptest::SendingButton;
using apptest::WindowCase;

const apptest::ReviewedFiles kRunTabOrders{QStringLiteral(TQ_TAB_ORDERS_DIR "/runs"),
                                           "TQ_WRITE_TAB_ORDERS"};

// The loops a run that holds its window goes round until the user ends them: the
// ISO15693 Inventory loop and AUTO LOOP (a count of 0 runs for ever), the tag detection's
// two loops (for ever, or until a tag is detected), the script's LOOP ON SCRIPT and the
// auto-detection's endless mode.
constexpr const char* kLoopSwitches[] = {"chkLoop", "chkUserLoop", "chkLoop_While_detection",
                                         "chkLoopOnScript", "optLoopAutoDetectionTool_1"};

// The loop switches of `w` the user could switch on.
std::vector<QAbstractButton*> loopSwitchesOf(core::ToolWindow* w) {
    std::vector<QAbstractButton*> switches;
    for (const char* name : kLoopSwitches) {
        auto* b = w->findChild<QAbstractButton*>(QLatin1String(name));
        if (b && b->isVisibleTo(w) && b->isEnabled()) switches.push_back(b);
    }
    return switches;
}

// Each loop switch of `w` switched on. The ones that another switched off again (the tag
// detection's two loops exclude each other), each of which a walk of its own switches on
// alone (`alone`).
std::vector<QString> switchLoopsOn(core::ToolWindow* w, const QString& alone = {}) {
    std::vector<QString> excluded;
    for (QAbstractButton* b : loopSwitchesOf(w)) {
        if (alone.isEmpty() || b->objectName() == alone) {
            if (!b->isChecked()) b->click();
        }
    }
    if (alone.isEmpty()) {
        for (QAbstractButton* b : loopSwitchesOf(w)) {
            if (!b->isChecked()) excluded.push_back(b->objectName());
        }
    }
    return excluded;
}

class KeyboardDuringRun : public ::testing::TestWithParam<WindowCase> {
  protected:
    // Looks at the focus and the controls, and reads pixels through grab() only.
    testsupport::ScreenUnpainted unpainted;
    void SetUp() override {
        sending = apptest::sendingButtons(p, GetParam());
        ASSERT_TRUE(apptest::showActive(main, QSize(1024, 768)));
    }

    apptest::Program p;
    std::vector<SendingButton> sending;
    shell::MainWindow main{*p.tc.ctx};
};

TEST_P(KeyboardDuringRun,
       TheFocusStaysOnTheRunsWorkingControlsInTheOrderOfItsFileAndSpaceThereEndsIt) {
    int held = 0;
    // Each round of Tab a run gives, from the control it gave the focus to, and the runs
    // that give it: many runs switch the same controls off.
    std::vector<std::pair<apptest::Lines, std::vector<QString>>> rounds;
    QString windowTitle;
    if (core::ToolWindow* w = p.open(GetParam())) windowTitle = w->windowTitle();
    apptest::closeEveryWindow(p);
    for (const SendingButton& s : sending) {
        // Every loop switch on, then each that excluded another on by itself.
        std::vector<QString> walks{QString()};
        for (std::size_t walk = 0; walk < walks.size(); ++walk) {
            const QString alone = walks[walk];
            SCOPED_TRACE(s.where() +
                         (alone.isEmpty() ? "" : ", " + alone.toStdString() + " alone"));
            // The window the user came from stays open behind the running one.
            if (GetParam().kind != core::WindowKind::Console)
                p.tc.ctx->windows().show(core::WindowKind::Console);
            core::ToolWindow* w = apptest::freshWindow(p, GetParam(), s.view);
            ASSERT_NE(w, nullptr);
            auto* frame = qobject_cast<QMdiSubWindow*>(w->outerFrame());
            ASSERT_NE(frame, nullptr);
            main.area()->setActiveSubWindow(frame);
            const std::vector<QString> excluded = switchLoopsOn(w, alone);
            walks.insert(walks.end(), excluded.begin(), excluded.end());
            QAbstractButton* b = apptest::buttonOf(w, s);
            ASSERT_NE(b, nullptr);
            b->setFocus(Qt::TabFocusReason);

            // A loop that no key can end goes on until the bound ends it, and fails the test.
            testsupport::LoopBound bound(w, testsupport::LoopBound::kPumpLimit);
            apptest::atFirstPause(
                w, [] { pressKey(Qt::Key_Space); },
                [&] {
                    ++held;
                    QWidget* start = QApplication::focusWidget();
                    const bool onControl = start && start != w;
                    EXPECT_TRUE(start == w || (onControl && apptest::isInput(start, w)))
                        << "the run left the focus on " << describe(start);
                    // Once round the window with Tab, back where the run put the focus.
                    std::vector<QWidget*> round;
                    if (onControl) round.push_back(start);
                    const std::size_t inputs = apptest::inputsOf(w).size();
                    for (std::size_t i = 0; i <= inputs; ++i) {
                        pressKey(Qt::Key_Tab);
                        QWidget* f = QApplication::focusWidget();
                        EXPECT_EQ(main.area()->activeSubWindow(), frame)
                            << "Tab brought " << describe(main.area()->activeSubWindow())
                            << " forward";
                        EXPECT_EQ(QApplication::activeWindow(), &main) << "Tab left the program";
                        if (!f || !apptest::isInput(f, w)) {
                            ADD_FAILURE() << "Tab went to " << describe(f);
                            return;
                        }
                        if (!round.empty() && f == round.front()) break;
                        round.push_back(f);
                    }
                    apptest::Lines lines{QStringLiteral("== ") + s.view.name +
                                         (alone.isEmpty() ? QString()
                                                          : QStringLiteral(", ") + alone +
                                                                QStringLiteral(" alone"))};
                    if (!onControl) lines.push_back(QStringLiteral("(the focus on the window)"));
                    for (const QWidget* stop : round) lines.push_back(apptest::stopLine(stop));
                    auto same = std::find_if(rounds.begin(), rounds.end(),
                                             [&](const auto& r) { return r.first == lines; });
                    if (same == rounds.end()) {
                        apptest::saveNumberedShot(
                            w, round,
                            QStringLiteral("run_%1_%2_%3")
                                .arg(QString::fromStdString(apptest::caseName(GetParam())),
                                     s.view.name, s.name));
                        same = rounds.insert(rounds.end(), {lines, {}});
                    }
                    same->second.push_back(s.name);
                    if (!onControl) return;
                    EXPECT_EQ(QApplication::focusWidget(), start)
                        << "a round of Tab did not come back";
                    pressKey(Qt::Key_Space);
                });
            EXPECT_FALSE(bound.tripped()) << "no key ended the run";
            apptest::closeEveryWindow(p);
        }
    }
    apptest::Lines lines{QStringLiteral("window ") + apptest::quoted(windowTitle)};
    for (const auto& [round, buttons] : rounds) {
        lines.push_back(round.front());
        for (const QString& button : buttons) lines.push_back(QStringLiteral("run of ") + button);
        lines.insert(lines.end(), round.begin() + 1, round.end());
    }
    kRunTabOrders.hold(QString::fromStdString(apptest::caseName(GetParam())), lines);
    // The windows whose runs hold their controls while they loop or read a range; the
    // plain ISO14443-B product has no memory to read.
    const core::WindowKind kind = GetParam().kind;
    if (kind != core::WindowKind::Console && kind != core::WindowKind::BoardTools &&
        kind != core::WindowKind::Iso18092 && kind != core::WindowKind::ScriptHelp &&
        kind != core::WindowKind::About && GetParam().product != QLatin1String("ISO14443-B")) {
        EXPECT_GT(held, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, KeyboardDuringRun,
                         ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
