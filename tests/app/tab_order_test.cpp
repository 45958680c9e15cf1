// A keyboard user goes through a window with Tab: every input the window shows, frame by
// frame, each frame top to bottom and along a row left to right (a row of byte boxes most
// significant byte first, as it is read), never into a control that is hidden or off, and
// never out of the window into another one. Shift+Tab goes the same way back. Boxes that
// a value brings up (the bytes of a mask whose length was typed, a loop's count) are
// where the Tab that leaves that value goes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "every_view.hpp"
#include "keyboard.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"
#include "widgets/hex_entry_box.hpp"

namespace {

using apptest::describe;
using apptest::inputsOf;
using apptest::pressKey;
using apptest::WindowCase;

class TabOrder : public ::testing::TestWithParam<WindowCase> {
  protected:
    void SetUp() override {
        main.resize(1024, 768);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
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
            walk.push_back(f);
        }
        std::set<QWidget*> reached(walk.begin(), walk.end());
        EXPECT_EQ(reached.size(), walk.size()) << "Tab reached an input twice in one round";
        // Read once the round is over: of a group of options, Tab stops at the one that
        // last had the focus, and the arrows move within the group.
        for (QWidget* input : inputsOf(w))
            EXPECT_TRUE(reached.count(input)) << "Tab never reaches " << describe(input);
        return walk;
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

TEST_P(TabOrder, TabGoesThroughEveryInputInReadingOrderAndBackWithinTheWindow) {
    for (const apptest::Board& board : apptest::kBoards) {
        apptest::useBoard(p, board);
        core::ToolWindow* w = p.open(GetParam());
        ASSERT_NE(w, nullptr);
        apptest::forEveryView(
            w,
            [&](const QString&) {
                // A tag addressed elsewhere, and what the window's read-only boxes show:
                // going through a box the user cannot type in reinterprets nothing.
                p.tc.values().TransponderUID = QStringLiteral("0807060504030201");
                const std::vector<Shown> shown = readOnlyBoxes(w);
                QMdiSubWindow* frame = bringForward(w);
                const std::vector<QWidget*> walk = walkRound(w, frame);
                for (std::size_t i = 0; i < walk.size(); ++i) {
                    for (std::size_t j = i + 1; j < walk.size(); ++j) {
                        EXPECT_FALSE(apptest::readBefore(walk[j], walk[i]))
                            << describe(walk[j]) << " is read before " << describe(walk[i])
                            << " but comes after it";
                    }
                }
                // The focus stands on the first again; Shift+Tab goes the same way back.
                for (std::size_t k = 1; k <= walk.size(); ++k) {
                    pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
                    EXPECT_EQ(QApplication::focusWidget(), walk[(walk.size() - k) % walk.size()])
                        << "Shift+Tab went to " << describe(QApplication::focusWidget());
                }
                EXPECT_EQ(main.area()->activeSubWindow(), frame) << "Shift+Tab left the window";
                EXPECT_EQ(p.tc.values().TransponderUID, QStringLiteral("0807060504030201"))
                    << "a Tab round changed the addressed tag";
                for (const Shown& s : shown) {
                    EXPECT_EQ(s.box->text(), s.text) << describe(s.box) << " changed its text";
                    EXPECT_EQ(s.box->showsRed(), s.red) << describe(s.box) << " changed colour";
                }
            },
            apptest::forEveryWriteSetUp);
        apptest::closeEveryWindow(p);
    }
}

// The inputs of the window that are not in `before`.
std::vector<QWidget*> broughtUp(core::ToolWindow* w, const std::vector<QWidget*>& before) {
    std::vector<QWidget*> added;
    for (QWidget* input : inputsOf(w)) {
        if (std::find(before.begin(), before.end(), input) == before.end()) added.push_back(input);
    }
    return added;
}

TEST_P(TabOrder, TheTabThatLeavesAValueGoesIntoTheBoxesItBroughtUp) {
    core::ToolWindow* w = p.open(GetParam());
    ASSERT_NE(w, nullptr);
    int brought = 0;
    apptest::forEveryView(w, [&](const QString&) {
        bringForward(w);
        // Each mask length typed at its longest, and each check box ticked with Space.
        for (auto* box : w->findChildren<widgets::HexEntryBox*>()) {
            if (box->kind() != widgets::HexEntryBox::Kind::MaskLength || !apptest::isInput(box, w))
                continue;
            const QString was = box->text();
            box->setText(QStringLiteral("00"));
            box->commit();
            const std::vector<QWidget*> before = inputsOf(w);
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(box, QStringLiteral("40"));
            pressKey(Qt::Key_Tab);
            const std::vector<QWidget*> added = broughtUp(w, before);
            EXPECT_FALSE(added.empty()) << describe(box) << " brought no box up";
            QWidget* f = QApplication::focusWidget();
            EXPECT_TRUE(std::find(added.begin(), added.end(), f) != added.end())
                << "the Tab from " << describe(box) << " went to " << describe(f);
            for (QWidget* other : added)
                EXPECT_FALSE(apptest::readBefore(other, f)) << describe(other) << " comes first";
            brought += added.empty() ? 0 : 1;
            box->setText(was);
            box->commit();
        }
        for (QCheckBox* check : w->findChildren<QCheckBox*>()) {
            if (!apptest::isInput(check, w)) continue;
            const std::vector<QWidget*> before = inputsOf(w);
            check->setFocus(Qt::TabFocusReason);
            pressKey(Qt::Key_Space);
            pressKey(Qt::Key_Tab);
            const std::vector<QWidget*> added = broughtUp(w, before);
            if (!added.empty()) {
                ++brought;
                QWidget* f = QApplication::focusWidget();
                EXPECT_TRUE(std::find(added.begin(), added.end(), f) != added.end())
                    << "the Tab from " << describe(check) << " went to " << describe(f);
                for (QWidget* other : added)
                    EXPECT_FALSE(apptest::readBefore(other, f)) << describe(other) << " first";
            }
            if (check->isVisible() && check->isEnabled()) check->click();
        }
    });
    // The ISO15693 window's mask bytes and AUTO LOOP's count.
    if (GetParam().kind == core::WindowKind::Iso15693) {
        EXPECT_GE(brought, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, TabOrder, ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
