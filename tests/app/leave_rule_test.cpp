// Switching to another program, or opening a menu, is not leaving a box: a byte half typed
// stays as typed, no rule rewrites it or the boxes beside it, and no message about it comes
// up over the program the user went to. Nor is a click where no control takes the focus (a
// control that is off, the window between its controls): the keys stay in the box with the
// half byte as typed. The rule runs when he really leaves the box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "every_view.hpp"
#include "keyboard.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"

namespace {

// The text of every one-line box of the window, by its place.
std::map<QString, QString> boxTexts(const core::ToolWindow* w) {
    std::map<QString, QString> texts;
    for (const QLineEdit* box : w->findChildren<QLineEdit*>())
        texts[apptest::pathOf(w, box)] = box->text();
    return texts;
}

// Where a click in the view takes no focus: on a control that is off, else on the window
// between its controls.
std::pair<QWidget*, QPoint> spotTakingNoFocus(core::ToolWindow* w) {
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isEnabled() && apptest::isInputControl(c, w) && c->isVisible())
            return {c, c->rect().center()};
    }
    for (int y = 4; y < w->height(); y += 8) {
        if (!w->childAt(4, y)) return {w, QPoint(4, y)};
    }
    return {nullptr, QPoint()};
}

TEST(LeaveRule, AnotherProgramAMenuOrAClickThatTakesNoFocusIsNotLeavingABox) {
    apptest::Program program;
    shell::MainWindow main{*program.tc.ctx};
    ASSERT_TRUE(apptest::showActive(main, QSize(1600, 1000)));
    const testsupport::ScriptedUi& ui = program.tc.ui;
    int clicksOnAControlOff = 0;
    std::set<std::pair<std::string, QString>> tried;
    int typedInto = 0;
    apptest::forEveryViewOfEveryWindow(
        program,
        [&](const apptest::WindowCase& c, core::ToolWindow* w, const QString&) {
            for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
                if (!box->isVisibleTo(w) || !box->isEnabled() || box->isReadOnly() ||
                    !tried.emplace(apptest::caseName(c), apptest::pathOf(w, box)).second)
                    continue;
                SCOPED_TRACE(box->objectName().toStdString());
                const QString was = box->text();
                // One digit where a byte takes two: what each box's leave rule completes,
                // pads or refuses.
                box->setFocus(Qt::MouseFocusReason);
                box->selectAll();
                QTest::keyClick(box, Qt::Key_1);
                if (box->text() == was) continue;
                ++typedInto;
                const std::map<QString, QString> typed = boxTexts(w);
                const std::size_t messages = ui.messages().size();
                for (const Qt::FocusReason reason :
                     {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
                    SCOPED_TRACE(reason == Qt::PopupFocusReason ? "a menu" : "another program");
                    QFocusEvent away(QEvent::FocusOut, reason);
                    QCoreApplication::sendEvent(box, &away);
                    QCoreApplication::processEvents();
                    EXPECT_EQ(ui.messages().size(), messages) << "a message came up";
                    EXPECT_TRUE(boxTexts(w) == typed)
                        << "\"" << box->displayText().toStdString() << "\" was rewritten";
                }
                const auto [spot, at] = spotTakingNoFocus(w);
                if (spot) {
                    SCOPED_TRACE("a click on " + apptest::describe(spot));
                    clicksOnAControlOff += spot != w;
                    QTest::mouseClick(spot, Qt::LeftButton, {}, at);
                    QCoreApplication::processEvents();
                    EXPECT_EQ(QApplication::focusWidget(), box)
                        << "the keys went to " << apptest::describe(QApplication::focusWidget());
                    EXPECT_EQ(ui.messages().size(), messages) << "a message came up";
                    EXPECT_TRUE(boxTexts(w) == typed)
                        << "\"" << box->displayText().toStdString() << "\" was rewritten";
                }
                box->setText(was);
            }
        },
        [](core::ToolWindow* w, const std::function<void(const QString&)>& show) {
            apptest::forEveryActionView(w, show);
        });
    // The entry boxes of every window, the page-write panel's fill box and rows among them.
    EXPECT_GT(typedInto, 150);
    // The boxes of the write panels, beside the address boxes the set-up switches off.
    EXPECT_GT(clicksOnAControlOff, 0);
}

}  // namespace
