// Every colour and look the program gives a control holds in each state the control is drawn
// in: while its window has the keys and while another window or a message box has them (the
// style's active and inactive colours). The message that names a refused box comes up just as
// the box turns red: a red set for the active state only is gone from the box while the user
// reads about it. (A control that is off draws as the style draws its kind off: off_look_test.)
//
// A box that takes no typing looks it: every read-only box of every view draws on one colour
// of its own, not on the input colour every box the user types into draws on, in both states.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPalette>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/tool_window.hpp"
#include "every_view.hpp"
#include "keyboard.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"
#include "widgets/hex_entry_box.hpp"

namespace {

using apptest::describe;
using apptest::WindowCase;

std::string argb(const QColor& c) { return c.name(QColor::HexArgb).mid(1).toUpper().toStdString(); }

// The colours of `c` that change when its window loses the keys where the style's colours for
// its class do not, as " Role AARRGGBB inactive AARRGGBB".
std::string lostWhenInactive(const QWidget* c) {
    const QPalette style = QApplication::palette(c);
    const QPalette own = c->palette();
    const QMetaEnum names = QMetaEnum::fromType<QPalette::ColorRole>();
    std::string lost;
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
        const auto role = static_cast<QPalette::ColorRole>(r);
        if (role == QPalette::NoRole ||
            style.color(QPalette::Active, role) != style.color(QPalette::Inactive, role))
            continue;
        const QColor active = own.color(QPalette::Active, role);
        const QColor inactive = own.color(QPalette::Inactive, role);
        if (active != inactive)
            lost += std::string(" ") + names.valueToKey(r) + " " + argb(active) + " inactive " +
                    argb(inactive);
    }
    return lost;
}

// Every palette the program gives a control of a tool window, looked at as it is given:
// a colour set while a run goes on, or between two checks of the window, is seen too.
class PaletteWatch : public QObject {
  public:
    PaletteWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaletteWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    PaletteWatch(const PaletteWatch&) = delete;
    PaletteWatch& operator=(const PaletteWatch&) = delete;

    // Each control whose colours were lost when inactive, once, with what was lost.
    std::map<std::string, std::string> faults;

    void look(const QWidget* c, const std::string& where) {
        const std::string lost = lostWhenInactive(c);
        if (!lost.empty()) faults.emplace(describe(c), where + ":" + lost);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange && watched->isWidgetType()) {
            auto* c = static_cast<QWidget*>(watched);
            if (core::ToolWindow::of(c)) look(c, "as it was given");
        }
        return false;
    }
};

// The text that no kind of hex box takes: a box given it by its window shows it red.
const QString kNotOfAnyKind = QStringLiteral("zz");

class ControlColours : public ::testing::TestWithParam<WindowCase> {
  protected:
    // Looks at palettes only.
    testsupport::ScreenUnpainted unpainted;

    apptest::Program p;
};

TEST_P(ControlColours, EveryColourTheProgramSetsHoldsWhileItsWindowIsInactive) {
    const WindowCase& c = GetParam();
    PaletteWatch watch;
    // Every button of every view that calls the board, clicked on a fresh window: every
    // colour a run gives (a verdict, a flag, a box's red) is given in one of them.
    apptest::findSendingButtons(p, c);
    apptest::closeEveryWindow(p);

    // Every view and every view an action brings up, with each box that takes typing given
    // a text of no kind, as a window's own write may give it, and then its text again.
    int red = 0;
    p.tc.ui.allowAnyMessage();
    p.tc.ui.cancelAnyDialog();
    core::ToolWindow* w = p.open(c);
    ASSERT_NE(w, nullptr);
    apptest::forEveryView(
        w,
        [&](const QString& view) {
            const std::string where = view.toStdString();
            for (const QWidget* control : w->findChildren<QWidget*>()) watch.look(control, where);
            for (auto* box : w->findChildren<widgets::HexEntryBox*>()) {
                if (!box->isVisible() || !box->isEnabled() || box->isReadOnly()) continue;
                const QString text = box->text();
                box->setText(kNotOfAnyKind);
                if (box->showsRed()) {
                    ++red;
                    watch.look(box, where + ", red");
                }
                box->setText(text);
                watch.look(box, where + ", its text again");
            }
        },
        apptest::forEveryActionView);
    apptest::closeEveryWindow(p);

    for (const auto& [control, lost] : watch.faults) ADD_FAILURE() << control << ", " << lost;
    // The windows whose boxes take hex typing show red in one at the least.
    const bool typesHex =
        c.kind != core::WindowKind::About && c.kind != core::WindowKind::ScriptHelp &&
        c.kind != core::WindowKind::Script && c.kind != core::WindowKind::AutoDetect;
    if (typesHex) {
        EXPECT_GT(red, 0) << "no box was shown red";
    }
}

// The colour a box draws its text on, active and inactive.
struct Ground {
    QColor active;
    QColor inactive;
    bool operator<(const Ground& o) const {
        return std::pair(active.rgba(), inactive.rgba()) <
               std::pair(o.active.rgba(), o.inactive.rgba());
    }
    bool operator==(const Ground& o) const = default;
};
Ground groundOf(const QLineEdit* box) {
    return {box->palette().color(QPalette::Active, QPalette::Base),
            box->palette().color(QPalette::Inactive, QPalette::Base)};
}
std::string describe(const Ground& g) { return argb(g.active) + " inactive " + argb(g.inactive); }

TEST_P(ControlColours, EveryReadOnlyBoxLooksReadOnly) {
    const WindowCase& c = GetParam();
    const Ground input = {
        QApplication::palette("QLineEdit").color(QPalette::Active, QPalette::Base),
        QApplication::palette("QLineEdit").color(QPalette::Inactive, QPalette::Base)};
    std::map<Ground, std::set<std::string>> readOnlyGrounds;
    int readOnly = 0;
    for (const apptest::Board& board : apptest::kBoards) {
        apptest::useBoard(p, board);
        p.tc.ui.allowAnyMessage();
        p.tc.ui.cancelAnyDialog();
        core::ToolWindow* w = p.open(c);
        ASSERT_NE(w, nullptr);
        apptest::forEveryView(
            w,
            [&](const QString& view) {
                for (const QLineEdit* box : w->findChildren<QLineEdit*>()) {
                    // Qt's own compound controls (a list's edit line) and boxes that are off,
                    // which draw as the style draws them off.
                    if (!box->isVisible() || !box->isEnabled() || !apptest::isInputControl(box, w))
                        continue;
                    const Ground g = groundOf(box);
                    if (box->isReadOnly()) {
                        ++readOnly;
                        readOnlyGrounds[g].insert(describe(box));
                        EXPECT_NE(argb(g.active), argb(input.active))
                            << view.toStdString() << ": " << describe(box)
                            << " is read-only and draws as an input";
                        EXPECT_NE(argb(g.inactive), argb(input.inactive))
                            << view.toStdString() << ": " << describe(box)
                            << " is read-only and draws as an input while its window is inactive";
                    } else {
                        EXPECT_EQ(describe(g), describe(input))
                            << view.toStdString() << ": " << describe(box)
                            << " takes typing and draws on " << describe(g);
                    }
                }
            },
            apptest::forEveryActionView);
        apptest::closeEveryWindow(p);
    }
    // One look for every box that takes no typing.
    if (readOnlyGrounds.size() > 1) {
        std::string grounds;
        for (const auto& [g, boxes] : readOnlyGrounds)
            grounds += "\n  " + describe(g) + ": " + *boxes.begin();
        ADD_FAILURE() << "the read-only boxes draw on " << readOnlyGrounds.size()
                      << " colours:" << grounds;
    }
    const bool showsResults = c.kind != core::WindowKind::About &&
                              c.kind != core::WindowKind::ScriptHelp &&
                              c.kind != core::WindowKind::Script;
    if (showsResults) {
        EXPECT_GT(readOnly, 0) << "no read-only box was met";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, ControlColours, ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
