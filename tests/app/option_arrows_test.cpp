// In every group of options of every view of every window, an arrow key chooses the option
// it moves the keys to, whether an option of the group was chosen before or not: a group
// with nothing chosen yet (the console's protocols under Protocol Select) is no exception
// where the keys move on and nothing is chosen. Tab then leaves the group and Shift+Tab
// comes back to the option the arrow chose. The options that show an answer of the board
// (the board tools' interface pins) take no choice: an arrow moves the keys over them and
// leaves the mark as it was, and Shift+Tab comes back to their group.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <string>
#include <vector>

#include "every_view.hpp"
#include "keyboard.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"

namespace {

using apptest::describe;
using apptest::pressKey;
using apptest::WindowCase;

// Every option of the group of `option` not chosen: the group back as it was before a
// choice, where nothing was chosen.
void chooseNothing(QRadioButton* option) {
    if (QButtonGroup* group = option->group()) {
        group->setExclusive(false);
        for (QAbstractButton* b : group->buttons()) b->setChecked(false);
        group->setExclusive(true);
        return;
    }
    for (auto* b :
         option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (!b->autoExclusive()) continue;
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

// The options that only show what the board answered, by the start of their names.
const char* const kAnswerOptions[] = {"OptPinState_"};

bool showsAnAnswer(const QWidget* option) {
    for (const char* name : kAnswerOptions) {
        if (option->objectName().startsWith(QLatin1String(name))) return true;
    }
    return false;
}

class OptionArrows : public ::testing::TestWithParam<WindowCase> {
  protected:
    void SetUp() override { ASSERT_TRUE(apptest::showActive(main, QSize(1024, 768))); }

    // The window in front, the keys on the window itself.
    void bringForward(core::ToolWindow* w) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w->outerFrame()))
            main.area()->setActiveSubWindow(frame);
        QCoreApplication::processEvents();
        w->setFocus();
    }

    // The options Tab stops at, once round from the window itself.
    static std::vector<QRadioButton*> groupStops(core::ToolWindow* w) {
        std::vector<QWidget*> round;
        for (std::size_t i = 0; i <= apptest::inputsOf(w).size(); ++i) {
            pressKey(Qt::Key_Tab);
            QWidget* f = QApplication::focusWidget();
            if (!f || f == w || (!round.empty() && f == round.front())) break;
            round.push_back(f);
        }
        std::vector<QRadioButton*> stops;
        for (QWidget* stop : round) {
            if (apptest::optionGroup(stop)) stops.push_back(qobject_cast<QRadioButton*>(stop));
        }
        return stops;
    }

    apptest::Program p;
    shell::MainWindow main{*p.tc.ctx};
    int moves = 0;
    int movesFromNothingChosen = 0;
};

TEST_P(OptionArrows, AnArrowChoosesTheOptionItMovesToChosenBeforeOrNot) {
    for (const apptest::Board& board : apptest::kBoards) {
        apptest::useBoard(p, board);
        core::ToolWindow* w = p.open(GetParam());
        ASSERT_NE(w, nullptr);
        apptest::forEveryView(w, [&](const QString&) {
            bringForward(w);
            for (QRadioButton* stop : groupStops(w)) {
                const QObject* group = apptest::optionGroup(stop);
                QAbstractButton* was = apptest::chosenOption(stop);
                for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}) {
                    if (!stop->isVisible() || !stop->isEnabled()) break;
                    stop->setFocus(Qt::TabFocusReason);
                    pressKey(key);
                    auto* to = qobject_cast<QRadioButton*>(QApplication::focusWidget());
                    // At the group's edge the arrow moves nowhere.
                    if (to == stop) continue;
                    ASSERT_NE(to, nullptr);
                    ASSERT_EQ(apptest::optionGroup(to), group)
                        << "an arrow took the keys out of the group of " << describe(stop);
                    ++moves;
                    if (!was) ++movesFromNothingChosen;
                    if (showsAnAnswer(to)) {
                        EXPECT_EQ(apptest::chosenOption(stop), was)
                            << "an arrow moved the mark of an answer to " << describe(to);
                    } else {
                        EXPECT_TRUE(to->isChecked()) << "an arrow moved from " << describe(stop)
                                                     << (was ? "" : ", none chosen") << ", to "
                                                     << describe(to) << " without choosing it";
                    }
                    pressKey(Qt::Key_Tab);
                    pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
                    // An answer's group is one stop wherever the arrows left the keys in it.
                    QWidget* back = QApplication::focusWidget();
                    if (showsAnAnswer(to)) {
                        EXPECT_EQ(back ? apptest::optionGroup(back) : nullptr, group)
                            << "Shift+Tab came back to " << describe(back) << ", not to the group";
                    } else {
                        EXPECT_EQ(back, to) << "Shift+Tab came back to " << describe(back)
                                            << ", not to " << describe(to) << " the arrow moved to";
                    }
                    // The group as the view had it, for the next key and the next views.
                    if (!was) {
                        chooseNothing(stop);
                    } else if (was->isVisible() && was->isEnabled() && !was->isChecked()) {
                        was->click();
                    }
                }
            }
        });
        apptest::closeEveryWindow(p);
    }
    // The console's protocols under Protocol Select and the board tools' pin states have
    // nothing chosen as they show.
    const core::WindowKind kind = GetParam().kind;
    if (kind == core::WindowKind::Console || kind == core::WindowKind::BoardTools) {
        EXPECT_GT(movesFromNothingChosen, 0);
    }
    if (kind == core::WindowKind::AutoDetect || kind == core::WindowKind::Iso15693) {
        EXPECT_GT(moves, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, OptionArrows, ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
