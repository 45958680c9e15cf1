// A keyboard user goes through a window with Tab: every input the window shows, in the
// order a person reads the view, never into a control that is hidden or off, and never out
// of the window into another one. Shift+Tab goes the same way back. Of a group of options
// Tab stops at the chosen one. Boxes that a value or a choice brings up (the bytes of a mask
// whose length was typed, a loop's count, a register's value) are where the Tab that leaves
// that value or choice goes, wherever they stand.
//
// No rule of geometry says alone how a person reads a view (the rows of a panel before the
// box beside them, a column of buttons before the frames beside it, a grid in the order of
// its numbers), so the order of every view of every window is held against a reviewed file
// per window in tests/app/tab_orders/: one line per stop, its kind, the name a screen reader
// says for it (never empty, never another stop's of that view, given as the view shows and
// not only once Tab reaches the stop; a list's in the label it is labelled by) and its object
// name.
// TQ_WRITE_TAB_ORDERS=1 writes the files from what Tab does instead; a file so written is
// read against a screenshot of each view before it is committed.
//
// A button that goes off while it holds the focus (a run locks the button that started it)
// leaves the focus waiting on the window, and Tab goes on from where the button stands.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "every_view.hpp"
#include "keyboard.hpp"
#include "reviewed_file.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"
#include "tab_stops.hpp"
#include "widgets/hex_entry_box.hpp"

namespace {

using apptest::describe;
using apptest::inputsOf;
using apptest::pressKey;
using apptest::WindowCase;

const apptest::ReviewedFiles kTabOrders{QStringLiteral(TQ_TAB_ORDERS_DIR), "TQ_WRITE_TAB_ORDERS"};

using apptest::optionGroup;

bool chosen(const QWidget* w) {
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    return b && b->isChecked();
}

// The groups of options among the window's inputs whose choice is one of them: Tab reaches
// those groups at their chosen option only.
std::set<const QObject*> groupsWithAChoice(const std::vector<QWidget*>& inputs) {
    std::set<const QObject*> groups;
    for (QWidget* input : inputs) {
        if (const QObject* group = optionGroup(input); group && chosen(input)) groups.insert(group);
    }
    return groups;
}

class TabOrder : public ::testing::TestWithParam<WindowCase> {
  protected:
    // Looks at the focus and the controls, and reads pixels through grab() only.
    testsupport::ScreenUnpainted unpainted;
    void SetUp() override {
        ASSERT_TRUE(apptest::showActive(main, QSize(1024, 768)));
        // Another window behind the one under test, where a Tab that escapes would land.
        if (GetParam().kind != core::WindowKind::Console)
            p.tc.ctx->windows().show(core::WindowKind::Console);
    }

    // The window in front, the focus in it as a run leaves it: on the window itself.
    QMdiSubWindow* bringForward(core::ToolWindow* w) {
        auto* frame = qobject_cast<QMdiSubWindow*>(w->outerFrame());
        EXPECT_NE(frame, nullptr);
        if (frame) main.area()->setActiveSubWindow(frame);
        QCoreApplication::processEvents();
        w->setFocus();
        return frame;
    }

    // The walk of Tab from the window itself, once round; checks each step as it goes.
    std::vector<QWidget*> walkRound(core::ToolWindow* w, QMdiSubWindow* frame) {
        const std::vector<QWidget*> inputs = inputsOf(w);
        const std::set<const QObject*> choices = groupsWithAChoice(inputs);
        std::vector<QWidget*> walk;
        for (std::size_t i = 0; i <= inputs.size(); ++i) {
            pressKey(Qt::Key_Tab);
            QWidget* f = QApplication::focusWidget();
            EXPECT_EQ(main.area()->activeSubWindow(), frame) << "Tab left the window";
            if (inputs.empty()) {
                EXPECT_EQ(f, w) << "the focus went to " << describe(f);
                break;
            }
            if (!f || !apptest::isInput(f, w)) {
                ADD_FAILURE() << "Tab went to " << describe(f) << " after "
                              << describe(walk.empty() ? nullptr : walk.back());
                break;
            }
            if (!walk.empty() && f == walk.front()) break;
            EXPECT_TRUE(apptest::inSight(f)) << describe(f) << " got the focus out of sight";
            if (choices.count(optionGroup(f))) {
                EXPECT_TRUE(chosen(f)) << "Tab went into a group of options at " << describe(f)
                                       << ", not at its chosen one";
            }
            walk.push_back(f);
        }
        std::set<QWidget*> reached(walk.begin(), walk.end());
        EXPECT_EQ(reached.size(), walk.size()) << "Tab reached an input twice in one round";
        std::map<const QObject*, int> groupsReached;
        for (QWidget* f : walk) {
            if (const QObject* group = optionGroup(f)) ++groupsReached[group];
        }
        for (QWidget* input : inputs) {
            if (const QObject* group = optionGroup(input)) {
                EXPECT_EQ(groupsReached[group], 1)
                    << "Tab reaches the group of " << describe(input) << " " << groupsReached[group]
                    << " times in a round";
                if (!choices.count(group) || !chosen(input)) continue;
            }
            EXPECT_TRUE(reached.count(input)) << "Tab never reaches " << describe(input);
        }
        return walk;
    }

    // A button that goes off while it holds the focus, as a run locks the button that
    // started it: the focus waits on the window, and Tab and Shift+Tab go on from where
    // the button stands, not from the window's first or last stop.
    static void goOnFromAButtonThatWentOff(core::ToolWindow* w, const std::vector<QWidget*>& walk) {
        // Twice a stop's distance from the middle of the walk.
        const auto distance = [&walk](std::size_t j) {
            return std::abs(static_cast<long>(2 * j) - static_cast<long>(walk.size()));
        };
        std::size_t k = 0;
        for (std::size_t i = 1; i + 1 < walk.size(); ++i) {
            if (qobject_cast<QPushButton*>(walk[i]) && (k == 0 || distance(i) < distance(k))) k = i;
        }
        if (k == 0) return;
        for (const bool forward : {true, false}) {
            walk[k]->setFocus(Qt::TabFocusReason);
            walk[k]->setEnabled(false);
            EXPECT_EQ(QApplication::focusWidget(), w)
                << describe(walk[k]) << " went off and left the focus on "
                << describe(QApplication::focusWidget());
            if (forward) {
                pressKey(Qt::Key_Tab);
            } else {
                pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
            }
            EXPECT_EQ(QApplication::focusWidget(), walk[forward ? k + 1 : k - 1])
                << (forward ? "Tab" : "Shift+Tab") << " from " << describe(walk[k])
                << ", gone off, went to " << describe(QApplication::focusWidget());
            walk[k]->setEnabled(true);
        }
        // Where the round left it, for the views that follow.
        walk.front()->setFocus(Qt::TabFocusReason);
    }

    struct Shown {
        widgets::HexEntryBox* box;
        QString text;
        bool red;
    };
    static std::vector<Shown> readOnlyBoxes(core::ToolWindow* w) {
        std::vector<Shown> shown;
        for (auto* box : w->findChildren<widgets::HexEntryBox*>()) {
            if (box->isReadOnly() && apptest::isInput(box, w))
                shown.push_back({box, box->text(), box->showsRed()});
        }
        return shown;
    }

    apptest::Program p;
    shell::MainWindow main{*p.tc.ctx};
};

TEST_P(TabOrder, TabGoesThroughEveryInputInTheOrderOfItsFileAndBackWithinTheWindow) {
    std::vector<std::pair<int, apptest::Lines>> boards;
    for (const apptest::Board& board : apptest::kBoards) {
        apptest::useBoard(p, board);
        core::ToolWindow* w = p.open(GetParam());
        ASSERT_NE(w, nullptr);
        apptest::Lines& lines = boards.emplace_back(board.dllRevision, apptest::Lines{}).second;
        lines.push_back(QStringLiteral("window ") + apptest::quoted(w->windowTitle()));
        apptest::forEveryView(
            w,
            [&](const QString& view) {
                // A tag addressed elsewhere, and what the window's read-only boxes show:
                // going through a box the user cannot type in reinterprets nothing.
                p.tc.values().TransponderUID = QStringLiteral("0807060504030201");
                const std::vector<Shown> shown = readOnlyBoxes(w);
                // What a screen reader's review of the view reads, the keys still outside it.
                std::map<const QWidget*, QString> reviewed;
                for (const QWidget* input : inputsOf(w))
                    reviewed[input] = apptest::announcedName(input);
                QMdiSubWindow* frame = bringForward(w);
                const std::vector<QWidget*> walk = walkRound(w, frame);
                lines.push_back(QStringLiteral("== ") + view);
                apptest::saveNumberedShot(
                    w, walk,
                    QString::fromStdString(apptest::caseName(GetParam())) +
                        QStringLiteral("_%1_%2").arg(board.dllRevision).arg(view));
                // Each name said, with the first stop that has it.
                std::map<QString, const QWidget*> said;
                for (const QWidget* stop : walk) {
                    lines.push_back(apptest::stopLine(stop));
                    // A screen reader has something to say of every input it lands on, and
                    // what it says tells that input from every other of the view: the
                    // user hears the name, not where the input stands.
                    const QString name = apptest::announcedName(stop).simplified();
                    EXPECT_FALSE(name.isEmpty())
                        << describe(stop) << " has no name in " << view.toStdString();
                    // The view named it as it showed, before the keys came to it.
                    EXPECT_EQ(reviewed[stop], apptest::announcedName(stop))
                        << describe(stop) << " is named only when Tab reaches it in "
                        << view.toStdString();
                    const auto [first, alone] = said.emplace(name.toCaseFolded(), stop);
                    EXPECT_TRUE(name.isEmpty() || alone)
                        << describe(stop) << " and " << describe(first->second)
                        << " share the name " << apptest::quoted(name).toStdString() << " in "
                        << view.toStdString();
                }
                // The focus stands on the first again; Shift+Tab goes the same way back.
                for (std::size_t k = 1; k <= walk.size(); ++k) {
                    pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
                    EXPECT_EQ(QApplication::focusWidget(), walk[(walk.size() - k) % walk.size()])
                        << "Shift+Tab went to " << describe(QApplication::focusWidget());
                }
                EXPECT_EQ(main.area()->activeSubWindow(), frame) << "Shift+Tab left the window";
                goOnFromAButtonThatWentOff(w, walk);
                EXPECT_EQ(p.tc.values().TransponderUID, QStringLiteral("0807060504030201"))
                    << "a Tab round changed the addressed tag";
                for (const Shown& s : shown) {
                    EXPECT_EQ(s.box->text(), s.text) << describe(s.box) << " changed its text";
                    EXPECT_EQ(s.box->showsRed(), s.red) << describe(s.box) << " changed colour";
                }
            },
            apptest::forEveryActionView);
        apptest::closeEveryWindow(p);
    }
    kTabOrders.hold(QString::fromStdString(apptest::caseName(GetParam())),
                    apptest::mergeBoards(boards));
}

// What the window shows where `c` stands.
QImage looks(core::ToolWindow* w, const QWidget* c) {
    QCoreApplication::processEvents();
    w->setUpdatesEnabled(true);
    return w->grab(QRect(c->mapTo(w, QPoint(0, 0)), c->size())).toImage();
}

// At how many of its four corners the two looks of a control differ; -1 when they cannot
// be compared. A ring round the whole control changes all four.
int cornersDiffering(const QImage& a, const QImage& b) {
    constexpr int kReach = 4;
    if (a.size() != b.size() || a.width() < kReach || a.height() < kReach) return -1;
    const int right = a.width() - kReach;
    const int bottom = a.height() - kReach;
    int differing = 0;
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        bool differs = false;
        for (int y = corner.y(); y < corner.y() + kReach && !differs; ++y) {
            for (int x = corner.x(); x < corner.x() + kReach && !differs; ++x)
                differs = a.pixel(x, y) != b.pixel(x, y);
        }
        if (differs) ++differing;
    }
    return differing;
}

// Whichever control the keyboard brings the focus to shows that it has it, and lies in
// sight in the window's frame: a list or a log as much as a box or a button, and the
// options of a group that the arrow keys choose one after the other.
TEST_P(TabOrder, WhereverTheKeysTakeTheFocusItShowsAndIsInSight) {
    core::ToolWindow* w = p.open(GetParam());
    ASSERT_NE(w, nullptr);
    std::set<QWidget*> seen;
    apptest::forEveryView(
        w,
        [&](const QString&) {
            bringForward(w);
            std::vector<QWidget*> round;
            // The lists and logs met, each with its look before it had the focus.
            std::vector<std::pair<QWidget*, QImage>> areas;
            for (std::size_t i = 0; i <= inputsOf(w).size(); ++i) {
                pressKey(Qt::Key_Tab);
                QWidget* f = QApplication::focusWidget();
                if (!f || f == w || (!round.empty() && f == round.front())) break;
                round.push_back(f);
            }
            for (std::size_t i = 0; i < round.size(); ++i) {
                QWidget* stop = round[i];
                if (!seen.insert(stop).second) continue;
                // From the stop before it, with what it shows without the focus.
                if (round.size() > 1) {
                    round[(i + round.size() - 1) % round.size()]->setFocus(Qt::TabFocusReason);
                } else {
                    w->setFocus();
                }
                const QImage without = looks(w, stop);
                pressKey(Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), stop);
                const QImage with = looks(w, stop);
                EXPECT_NE(with, without) << describe(stop) << " shows nothing of the focus it has";
                // A list, a log or a grid has no focus frame of its own: the ring the window
                // draws for it goes round the whole of it.
                if (qobject_cast<QAbstractScrollArea*>(stop)) {
                    EXPECT_EQ(cornersDiffering(with, without), 4)
                        << describe(stop) << " shows its focus round a part of it only";
                    areas.push_back({stop, without});
                }
            }
            // The ring goes when the focus does, to another list or log as much as to a
            // button.
            for (std::size_t i = 0; i < areas.size(); ++i) {
                areas[i].first->setFocus(Qt::TabFocusReason);
                if (areas.size() > 1) {
                    areas[(i + 1) % areas.size()].first->setFocus(Qt::MouseFocusReason);
                } else {
                    pressKey(Qt::Key_Tab);
                }
                EXPECT_EQ(cornersDiffering(looks(w, areas[i].first), areas[i].second), 0)
                    << describe(areas[i].first) << " still shows the focus it gave up";
            }
            // Through each group of options with the arrows, and back to its choice.
            for (QWidget* stop : round) {
                if (!optionGroup(stop)) continue;
                auto* was = qobject_cast<QAbstractButton*>(stop);
                stop->setFocus(Qt::TabFocusReason);
                for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}) {
                    for (int step = 0; step < 4; ++step) {
                        pressKey(key);
                        QWidget* f = QApplication::focusWidget();
                        ASSERT_NE(f, nullptr);
                        EXPECT_TRUE(apptest::inSight(f))
                            << "the arrows chose " << describe(f) << " out of sight";
                    }
                }
                if (was->isVisible() && was->isEnabled() && !was->isChecked()) was->click();
            }
        },
        apptest::forEveryActionView);
}

// The inputs of the window that are not in `before`.
std::vector<QWidget*> broughtUp(core::ToolWindow* w, const std::vector<QWidget*>& before) {
    std::vector<QWidget*> added;
    for (QWidget* input : inputsOf(w)) {
        if (std::find(before.begin(), before.end(), input) == before.end()) added.push_back(input);
    }
    return added;
}

TEST_P(TabOrder, TheTabThatLeavesAValueOrAChoiceGoesIntoTheBoxesItBroughtUp) {
    core::ToolWindow* w = p.open(GetParam());
    ASSERT_NE(w, nullptr);
    int brought = 0;
    // The Tab from `from`, which has just brought up the inputs not in `before` (or none),
    // goes into what it brought up: to the first of them, or, where the choice changed a
    // whole frame (a protocol's parameters, a command's boxes), to the start of that frame.
    // A button or another control of the frame that holds the choice, met first, is what the
    // next Space would act on, the boxes brought up still unseen.
    auto tabFrom = [&](QWidget* from, const std::vector<QWidget*>& before, const char* how) {
        pressKey(Qt::Key_Tab);
        const std::vector<QWidget*> added = broughtUp(w, before);
        if (added.empty()) return;
        ++brought;
        QWidget* f = QApplication::focusWidget();
        if (std::find(added.begin(), added.end(), f) == added.end()) {
            const QWidget* first = added.front();
            for (const QWidget* other : added) {
                if (apptest::readBefore(other, first)) first = other;
            }
            const QWidget* frame = f ? f->parentWidget() : w;
            while (frame != w && !frame->isAncestorOf(first)) frame = frame->parentWidget();
            EXPECT_TRUE(frame != w && !frame->isAncestorOf(from))
                << "the Tab from " << describe(from) << ", " << how << ", went to " << describe(f)
                << ", not into " << describe(first) << " it brought up";
        }
        for (QWidget* other : added)
            EXPECT_FALSE(apptest::readBefore(other, f)) << describe(other) << " comes first";
    };
    apptest::forEveryView(w, [&](const QString&) {
        bringForward(w);
        // Each mask length typed at its longest.
        for (auto* box : w->findChildren<widgets::HexEntryBox*>()) {
            if (box->kind() != widgets::HexEntryBox::Kind::MaskLength || !apptest::isInput(box, w))
                continue;
            const QString was = box->text();
            box->setText(QStringLiteral("00"));
            box->commit();
            const std::vector<QWidget*> before = inputsOf(w);
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(box, QStringLiteral("40"));
            const int broughtBefore = brought;
            tabFrom(box, before, "its longest mask typed");
            EXPECT_GT(brought, broughtBefore) << describe(box) << " brought no box up";
            box->setText(was);
            box->commit();
        }
        // Each choice the keyboard makes: a check box ticked or unticked with Space, an
        // option chosen with Space, each other entry of a list.
        for (QWidget* input : inputsOf(w)) {
            if (!apptest::isInput(input, w)) continue;
            if (auto* check = qobject_cast<QCheckBox*>(input)) {
                const std::vector<QWidget*> before = inputsOf(w);
                check->setFocus(Qt::TabFocusReason);
                pressKey(Qt::Key_Space);
                tabFrom(check, before, "Space pressed");
                if (check->isVisible() && check->isEnabled()) check->click();
            } else if (auto* option = qobject_cast<QRadioButton*>(input)) {
                QAbstractButton* was = apptest::chosenOption(option);
                if (option->isChecked() || !was) continue;
                const std::vector<QWidget*> before = inputsOf(w);
                option->setFocus(Qt::TabFocusReason);
                pressKey(Qt::Key_Space);
                tabFrom(option, before, "chosen with Space");
                if (was->isVisible() && was->isEnabled()) was->click();
            } else if (auto* list = qobject_cast<QComboBox*>(input)) {
                const int was = list->currentIndex();
                for (int i = 0; i < list->count(); ++i) {
                    if (i == was || !apptest::isInput(list, w)) continue;
                    const std::vector<QWidget*> before = inputsOf(w);
                    list->setFocus(Qt::TabFocusReason);
                    apptest::choose(list, i);
                    tabFrom(list, before, list->itemText(i).toStdString().c_str());
                    apptest::choose(list, was);
                }
            }
        }
    });
    // The ISO15693 window's mask bytes and AUTO LOOP's count, the console's command boxes.
    if (GetParam().kind == core::WindowKind::Iso15693 ||
        GetParam().kind == core::WindowKind::Console) {
        EXPECT_GE(brought, 2);
    }
}

// A character typed in the middle of a box goes where the caret stands, and the caret
// stays after it: a box that a window writes back as the user types, with the text it
// already holds, must not move the caret to the end (the next key would put its byte
// in the wrong place).
TEST_P(TabOrder, ACharacterTypedInTheMiddleOfABoxGoesWhereTheCaretIs) {
    core::ToolWindow* w = p.open(GetParam());
    ASSERT_NE(w, nullptr);
    int edited = 0;
    apptest::forEveryView(w, [&](const QString& view) {
        bringForward(w);
        for (auto* box : w->findChildren<QLineEdit*>()) {
            if (box->isReadOnly() || !apptest::isInput(box, w)) continue;
            SCOPED_TRACE(view.toStdString() + ", " + describe(box));
            box->setFocus(Qt::TabFocusReason);
            // An empty box gets a value typed first; a hint such as "Transponder UID" is
            // no value to edit.
            if (box->text().isEmpty()) QTest::keyClicks(box, QStringLiteral("12"));
            static const QRegularExpression value(QStringLiteral("^[0-9A-Fa-f ]{2,}$"));
            const QString was = box->text();
            if (!value.match(was).hasMatch()) continue;
            QTest::keyClick(box, Qt::Key_Home);
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, was.left(1));
            EXPECT_EQ(box->text(), was);
            EXPECT_EQ(box->cursorPosition(), 1);
            ++edited;
        }
    });
    if (!w->findChildren<widgets::HexEntryBox*>().isEmpty()) {
        EXPECT_GT(edited, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, TabOrder, ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

// A file whose window the walk no longer shows is a window gone or renamed.
TEST(TabOrderFiles, EveryFileHasAWindow) {
    std::set<QString> names;
    for (const WindowCase& c : apptest::builtWindows())
        names.insert(QString::fromStdString(apptest::caseName(c)));
    // The orders while a run holds the window, held by the keyboard-during-run test.
    const apptest::ReviewedFiles runs{QStringLiteral(TQ_TAB_ORDERS_DIR "/runs"),
                                      "TQ_WRITE_TAB_ORDERS"};
    for (const apptest::ReviewedFiles& files : {kTabOrders, runs}) {
        for (const QString& file : files.windows())
            EXPECT_TRUE(names.count(file)) << file.toStdString() << ".txt has no window";
    }
}

}  // namespace
