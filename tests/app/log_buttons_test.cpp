// Every window that keeps a log has its own Save Log and Clear Log beside the log's box:
// Save Log writes to the chosen file what the box shows, and leaves the log as it was;
// Clear Log empties the box, after which Save Log has nothing to save and asks for no file.
// The log is filled the way a user fills it: by what the window logs as it opens, or else by
// one button that logs an exchange, or by typing where the box takes typing. What it then
// shows is in sight: the log's tab stops put the text of each line of an entry, its title
// and its indented request and answer lines, past the entry's date stamp and inside the
// box's width. A stop too narrow lays the lines below an entry over its stamp's column, one
// too wide (a width in twips taken for pixels) puts every request and answer out of sight.

#include "log_buttons.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <algorithm>

#include "reviewed_file.hpp"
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

// Where the character at `column` of the log's line `line` is drawn, across the box's
// viewport.
qreal drawnAt(const QWidget* box, int line, int column) {
    if (auto* view = qobject_cast<const widgets::LogView*>(box)) return view->xOf(line, column);
    const auto* typed = qobject_cast<const QTextEdit*>(box);
    QTextCursor at(typed->document()->findBlockByNumber(line));
    at.setPosition(at.position() + column);
    return typed->cursorRect(at).left();
}

// Each line's text after its tabs starts past the date stamps and wholly inside the width
// the box shows.
void expectEveryLineInSight(const QWidget* box) {
    const QStringList lines = testsupport::shownLog(box).split(QLatin1Char('\n'));
    struct Start {
        int line;
        qsizetype column;
        qreal x;
    };
    std::vector<Start> starts;
    qreal stampEnd = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0) continue;
        qsizetype text = tab;
        while (text < line.size() && line[text] == QLatin1Char('\t')) ++text;
        if (text == line.size()) continue;
        if (tab > 0) stampEnd = std::max(stampEnd, drawnAt(box, i, static_cast<int>(tab)));
        starts.push_back({i, text, drawnAt(box, i, static_cast<int>(text))});
    }
    ASSERT_GT(stampEnd, 0) << "no entry with a date stamp in the log";
    ASSERT_GE(starts.size(), 2u) << "no entry with lines below its first";
    const int width = qobject_cast<const QAbstractScrollArea*>(box)->viewport()->width();
    for (const Start& s : starts) {
        const QString& line = lines[s.line];
        const qreal right = s.x + box->fontMetrics().horizontalAdvance(line[s.column]);
        EXPECT_TRUE(s.x >= stampEnd && right <= width)
            << "line " << s.line + 1 << " " << apptest::quoted(line).toStdString()
            << " shows its text from x = " << s.x << " to " << right
            << ", not between the date stamp's end at " << stampEnd << " and the box's width "
            << width;
    }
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
        {
            SCOPED_TRACE(box->objectName().toStdString());
            expectEveryLineInSight(box);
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
