// Every window that keeps a log has its own Save Log and Clear Log beside the log's box:
// Save Log writes to the chosen file what the box shows, and leaves the log as it was;
// Clear Log empties the box, after which Save Log has nothing to save and asks for no file.
// The log is filled the way a user fills it: by what the window logs as it opens, or else by
// one button that logs an exchange, or by typing where the box takes typing.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QTest>
#include <QTextEdit>

#include "core/single_byte_text.hpp"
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

// What the log's box shows: the read-only log views, or the box a user may type into.
QString shownLog(QWidget* box) {
    if (auto* view = qobject_cast<widgets::LogView*>(box)) return view->toPlainText();
    return qobject_cast<QTextEdit*>(box)->toPlainText();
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
            if (!shownLog(box).isEmpty()) break;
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
        const QString log = shownLog(box);
        ASSERT_FALSE(log.isEmpty()) << "nothing logged to save";

        const QString path = tc.path(QStringLiteral("saved-log.txt"));
        tc.ui.expectSaveDialog(core::FileDialogResult{path, QStringLiteral("saved-log.txt")});
        save->click();
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromLatin1(saved.readAll()).remove(QLatin1Char('\r')),
                  QString(log).remove(QLatin1Char('\r')));
        EXPECT_EQ(shownLog(box), log) << "saving leaves the log as it was";
        saved.close();
        QFile::remove(path);

        clear->click();
        EXPECT_EQ(shownLog(box), QString());
        save->click();
        EXPECT_TRUE(tc.ui.allRepliesUsed()) << "Save Log asked for a file after Clear Log";
    });
    EXPECT_GE(logs, 8);
}

}  // namespace
