// Switching to another program, or opening a menu, is not leaving a box: a byte half typed
// stays as typed, no rule rewrites it or the boxes beside it, and no message about it comes
// up over the program the user went to. The rule runs when he really leaves the box.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <map>
#include <set>
#include <string>

#include "every_view.hpp"
#include "sending_buttons.hpp"

namespace {

// The text of every one-line box of the window, by its place.
std::map<QString, QString> boxTexts(const core::ToolWindow* w) {
    std::map<QString, QString> texts;
    for (const QLineEdit* box : w->findChildren<QLineEdit*>())
        texts[apptest::pathOf(w, box)] = box->text();
    return texts;
}

TEST(LeaveRule, AnotherProgramOrAMenuIsNotLeavingABox) {
    apptest::Program program;
    const testsupport::ScriptedUi& ui = program.tc.ui;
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
                box->setText(was);
            }
        },
        [](core::ToolWindow* w, const std::function<void(const QString&)>& show) {
            apptest::forEveryActionView(w, show);
        });
    // The entry boxes of every window, the page-write panel's fill box and rows among them.
    EXPECT_GT(typedInto, 150);
}

}  // namespace
