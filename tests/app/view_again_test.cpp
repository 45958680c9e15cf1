// A console command the user leaves for another and picks again shows what it showed: the
// choices he made in its panel stay made, and what they brought up comes up with them
// again. The console builds a command's panel anew at each pick, from the boxes and
// choices it kept; a panel that forgets one comes back with a box and without its caption,
// or with the controls of another choice. (The ISO15693 pages are left out: a page change
// hides the read view and unticks AUTO LOOP on purpose.)

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "every_view.hpp"

namespace {

// What a pick shows otherwise than the choice it follows, as the console is designed: the
// pick writes the command's own captions over the one a RdReg option wrote, and the WrReg
// data box comes back only with option 1 (options 2 and 3 still send it, hidden).
const std::map<std::string, std::set<std::string>> kRebuiltByThePick = {
    {"optCmd08ReadRegister_1", {"lblCmdCodeXX_2"}},
    {"optCmd09WriteRegister_2",
     {"txtCodeXXFrameData", "lblDataCmdCode09", "lineDataHCommandCode09"}},
    {"optCmd09WriteRegister_3",
     {"txtCodeXXFrameData", "lblDataCmdCode09", "lineDataHCommandCode09"}},
};

// The user reads `c` as its name and what it shows.
std::string controlText(const QWidget* c, const std::pair<bool, QString>& shown) {
    return c->objectName().toStdString() + (shown.first ? "" : " (off)") + " \"" +
           shown.second.toStdString() + "\"";
}

// What `after` shows otherwise than `before`: controls gone, come, or changed.
std::vector<std::string> differences(const apptest::ShownState& before,
                                     const apptest::ShownState& after) {
    std::vector<std::string> out;
    for (const auto& [c, shown] : before) {
        const auto again = after.find(c);
        if (again == after.end()) {
            out.push_back("gone: " + controlText(c, shown));
        } else if (again->second != shown) {
            out.push_back(controlText(c, shown) + " -> " + controlText(c, again->second));
        }
    }
    for (const auto& [c, shown] : after) {
        if (!before.count(c)) out.push_back("come: " + controlText(c, shown));
    }
    return out;
}

TEST(ViewAgain, EveryConsoleCommandPickedAgainShowsWhatItsChoicesBroughtUp) {
    apptest::Program program;
    int returns = 0;
    apptest::forEveryViewOfEveryWindow(
        program, [&](const apptest::WindowCase&, core::ToolWindow* w, const QString& view) {
            auto* list = w->findChild<QComboBox*>(QStringLiteral("cboTQ73RN_CommandList"));
            if (!list || !list->isVisibleTo(w)) return;
            std::set<std::string> rebuilt;
            for (const auto& [choice, controls] : kRebuiltByThePick) {
                if (view.contains(QString::fromStdString(choice))) rebuilt = controls;
            }
            const apptest::ShownState before = apptest::shownState(static_cast<const QWidget*>(w));
            const int current = list->currentIndex();
            apptest::choose(list, (current + 1) % list->count());
            QCoreApplication::processEvents();
            apptest::choose(list, current);
            QCoreApplication::processEvents();
            ++returns;
            std::vector<std::string> changed;
            for (const std::string& line :
                 differences(before, apptest::shownState(static_cast<const QWidget*>(w)))) {
                bool expected = false;
                for (const std::string& name : rebuilt) expected |= line.find(name) != line.npos;
                if (!expected) changed.push_back(line);
            }
            EXPECT_TRUE(changed.empty()) << testing::PrintToString(changed);
        });
    // The console's nine commands and eight protocols, and their choices.
    EXPECT_GE(returns, 9 + 8);
}

}  // namespace
