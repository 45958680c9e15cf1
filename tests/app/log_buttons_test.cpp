// Every window that keeps a log has its own Save Log and Clear Log beside the log's box:
// Save Log writes to the chosen file what the box shows, and leaves the log as it was;
// Clear Log empties the box, after which Save Log has nothing to save and asks for no file.
// The log is filled the way a user fills it: by what the window logs as it opens, or else by
// one button that logs an exchange, or by typing where the box takes typing.

#include "log_buttons.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QTextEdit>

#include "sending_buttons.hpp"
#include "widgets/log_view.hpp"

namespace {

// The first of `names` that the window has.
QAbstractButton* firstButton(core::ToolWindow* w, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (auto* b = w->findChild<QAbstractButton*>(QLatin1String(name))) return b;
    }
    return nullptr;
}

// The log's box: the log view or text box that stands in the same frame as Save Log.
QWidget* logBoxBeside(QAbstractButton* save) {
    for (QWidget* c : save->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<widgets::LogView*>(c) || qobject_cast<QTextEdit*>(c)) return c;
    }
    return nullptr;
}

// A button that logs one exchange, in the windows that log nothing as they open.
constexpr const char* kLoggingButtons[] = {"cmdEcho", "cmdLaunchScript", "cmdSendCommandCodeXX",
                                           "cmdISO15693_AntiCollision",
                                           "cmd_TagDetection_calibration"};

TEST(LogButtons, EveryWindowsSaveLogWritesWhatItsBoxShowsAndClearLogEmptiesIt) {
    apptest::Program program;
    testsupport::TestContext& tc = program.tc;
    int logs = 0;
    program.forEveryWindow([&](core::ToolWindow* w) {
        QAbstractButton* save = firstButton(w, {"cmdSaveLog", "cmdSaveScriptLog"});
        if (!save) return;
        ++logs;
        QAbstractButton* clear = firstButton(w, {"cmdClearLog", "cmdEraseLogScript"});
        ASSERT_NE(clear, nullptr);
        QWidget* box = logBoxBeside(save);
        ASSERT_NE(box, nullptr);
        apptest::typeEntries(w);
        // The first view that shows one of the logging buttons (the console's shows
        // its Send button only once a command is chosen).
        for (const apptest::View& view : apptest::viewsOf(w)) {
            if (!testsupport::shownLog(box).isEmpty()) break;
            view.show(w);
            for (const char* name : kLoggingButtons) {
                auto* b = w->findChild<QAbstractButton*>(QLatin1String(name));
                if (b && apptest::clickable(w, b)) {
                    b->click();
                    break;
                }
            }
        }
        if (auto* typed = qobject_cast<QTextEdit*>(box); typed && !typed->isReadOnly()) {
            typed->setFocus();
            typed->moveCursor(QTextCursor::End);
            QTest::keyClicks(typed, QStringLiteral(" typed"));
        }
        // The log as saved: the box's lines, each ended as the file ends them.
        const auto logText = [box] {
            return testsupport::shownLog(box).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        };
        testsupport::expectSaveAndClearLog(
            tc, w, logText, {box->objectName(), save->objectName(), clear->objectName()});
    });
    EXPECT_GE(logs, 8);
}

}  // namespace
