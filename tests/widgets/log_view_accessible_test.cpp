// A log as assistive technology reads it: read-only multi-line text named as the view is,
// read line by line, word by word and character by character, with the caret and the
// selection the user moves, and told of every entry appended.
#include "widgets/log_view_accessible.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <vector>

#include "core/log_entry.hpp"
#include "test_context.hpp"
#include "widgets/log_pane.hpp"
#include "widgets/log_view.hpp"

namespace {

using widgets::LogPane;

const QDateTime kWhen(QDate(2012, 5, 9), QTime(14, 5, 9));

// What the view announces, as the bridge would hear it: (type, offset, text).
struct Heard {
    QAccessible::Event type;
    int offset;
    QString text;
    bool operator==(const Heard&) const = default;
};
std::vector<Heard>* heard = nullptr;
QObject* heardFrom = nullptr;

void hear(QAccessibleEvent* event) {
    if (!heard || event->object() != heardFrom) return;
    Heard h{event->type(), -1, {}};
    if (event->type() == QAccessible::TextInserted) {
        const auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        h.offset = e->changePosition();
        h.text = e->textInserted();
    } else if (event->type() == QAccessible::TextUpdated) {
        // The bridge takes every such event for the class that carries the new text.
        const auto* e = dynamic_cast<QAccessibleTextUpdateEvent*>(event);
        h.offset = e ? e->changePosition() : -2;
        h.text = e ? e->textInserted() : QString();
    } else if (event->type() == QAccessible::TextCaretMoved) {
        h.offset = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
    } else if (event->type() == QAccessible::TextSelectionChanged) {
        const auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
        h.offset = e->selectionStart();
        h.text = QString::number(e->selectionEnd());
    } else {
        return;
    }
    heard->push_back(h);
}

std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << h.type << "@" << h.offset << " '" << h.text.toStdString() << "'";
}

class LogViewAccessibleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = widgets::setLogViewListener(hear);
        heard = &events;
        heardFrom = &view;
        t.clock.set(kWhen);
        pane.attach(&view);
        view.resize(400, 200);
        view.show();
    }
    void TearDown() override {
        heard = nullptr;
        heardFrom = nullptr;
        widgets::setLogViewListener(previous_);
    }
    QAccessibleInterface* iface() { return QAccessible::queryAccessibleInterface(&view); }
    QAccessibleTextInterface* text() { return iface()->textInterface(); }

    std::vector<Heard> events;
    testsupport::TestContext t;
    widgets::LogView view;
    LogPane pane{*t.ctx};

  private:
    widgets::LogViewListener previous_ = nullptr;
};

TEST_F(LogViewAccessibleTest, ALogIsReadOnlyMultiLineTextNamedAsTheViewAndTakesTheKeys) {
    QAccessibleInterface* log = iface();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->role(), QAccessible::EditableText);
    EXPECT_EQ(log->text(QAccessible::Name), QStringLiteral("Log"));
    view.setAccessibleName(QStringLiteral("Script Automation"));
    EXPECT_EQ(log->text(QAccessible::Name), QStringLiteral("Script Automation"));
    ASSERT_NE(log->textInterface(), nullptr);
    EXPECT_TRUE(log->state().readOnly);
    EXPECT_TRUE(log->state().multiLine);
    EXPECT_TRUE(log->state().focusable);
    EXPECT_FALSE(log->state().editable);
    // A reader walks the tree both ways: whatever the log gives an index as its child is the
    // child at that index; its parts (the scroll bars and their holders) are none.
    for (QWidget* part : view.findChildren<QWidget*>()) {
        QAccessibleInterface* p = QAccessible::queryAccessibleInterface(part);
        if (!p) continue;
        const int at = log->indexOfChild(p);
        EXPECT_TRUE(at == -1 || (at < log->childCount() && log->child(at) == p))
            << part->metaObject()->className() << " at " << at << " of " << log->childCount();
    }

    // The keys reach the named text, never a part of it: by Tab, or a click in the lines.
    QWidget window;
    auto* before = new QPushButton(QStringLiteral("Save Log"), &window);
    widgets::LogView* inWindow = new widgets::LogView(&window);
    inWindow->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(inWindow);
    const struct {
        const char* name;
        std::function<void()> reach;
    } ways[] = {
        {"Tab", [&] { QTest::keyClick(before, Qt::Key_Tab); }},
        {"a click", [&] { QTest::mouseClick(inWindow->viewport(), Qt::LeftButton); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        before->setFocus();
        EXPECT_FALSE(shown->state().focused);
        w.reach();
        EXPECT_EQ(QApplication::focusWidget(), inWindow);
        EXPECT_TRUE(shown->state().focused);
        // What the bridge reports as focused: the window's focus, followed down.
        QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(&window);
        while (QAccessibleInterface* f = focused->focusChild()) {
            if (f == focused) break;
            focused = f;
        }
        EXPECT_EQ(focused, shown) << focused->text(QAccessible::Name).toStdString();
    }
}

// The lines read back as the view shows them, each with its line end, from the first to
// the last; a word, a character and any stretch read the same way.
TEST_F(LogViewAccessibleTest, TheLinesWordsAndCharactersReadAsTheViewShowsThem) {
    pane.appendTitled("REQB", core::kLogSendRecv, "050008", "80055000");
    pane.appendUntitled(core::kLogEcho, QString::fromUtf8("55 \xE6\x97\xA5 \xF0\x9F\x93\xA1"));
    QAccessibleTextInterface* log = text();
    const QStringList expected = {
        "\n",
        "05-09-2012 14:05:09\tREQB\n",
        "\t\t\t>>> TQ73RNDLL_SENDRECV, 050008\n",
        "\t\t\t<<< 80055000\n",
        "05-09-2012 14:05:09\t>>> TQ73RNDLL_ECHO\n",
        QString::fromUtf8("\t\t\t<<< 55 \xE6\x97\xA5 \xF0\x9F\x93\xA1"),
    };
    EXPECT_EQ(log->characterCount(), expected.join(QString()).size());
    EXPECT_EQ(log->text(0, log->characterCount()), expected.join(QString()));
    QStringList read;
    for (int at = 0, start = -1, end = -1; at < log->characterCount(); at = end) {
        read << log->textAtOffset(at, QAccessible::LineBoundary, &start, &end);
        EXPECT_EQ(start, at);
        if (end <= at) break;
    }
    EXPECT_EQ(read, expected);

    // Every offset of a line reads that line; the ones around it read the lines before
    // and after.
    const int third = static_cast<int>(expected[0].size() + expected[1].size());
    int start = -1;
    int end = -1;
    for (const int at : {third, third + 7, third + static_cast<int>(expected[2].size()) - 1}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(log->textAtOffset(at, QAccessible::LineBoundary, &start, &end), expected[2]);
        EXPECT_EQ(log->textBeforeOffset(at, QAccessible::LineBoundary, &start, &end), expected[1]);
        EXPECT_EQ(log->textAfterOffset(at, QAccessible::LineBoundary, &start, &end), expected[3]);
    }
    const int last = log->characterCount() - 1;
    EXPECT_EQ(log->textAtOffset(0, QAccessible::LineBoundary, &start, &end), expected[0]);
    EXPECT_EQ(log->textBeforeOffset(0, QAccessible::LineBoundary, &start, &end), QString());
    EXPECT_EQ(log->textAfterOffset(last, QAccessible::LineBoundary, &start, &end), QString());

    const struct {
        const char* name;
        QString at;  // the offset is where this stands in the log, plus `into`
        int into;
        QAccessible::TextBoundaryType boundary;
        QString expected;
    } pieces[] = {
        {"a word", "TQ73RNDLL_SENDRECV", 4, QAccessible::WordBoundary, "TQ73RNDLL_SENDRECV"},
        {"a number", "80055000", 0, QAccessible::WordBoundary, "80055000"},
        // Between two words, as a text edit reads it: the whole gap, not one mark of it.
        {"the marks between two words", "09\t>>> TQ73RNDLL_ECHO", 4, QAccessible::WordBoundary,
         "\t>>> "},
        {"a character", "REQB", 2, QAccessible::CharBoundary, "Q"},
        {"a character no byte holds", QString::fromUtf8("\xE6\x97\xA5"), 0,
         QAccessible::CharBoundary, QString::fromUtf8("\xE6\x97\xA5")},
        {"a character of two units", QString::fromUtf8("\xF0\x9F\x93\xA1"), 0,
         QAccessible::CharBoundary, QString::fromUtf8("\xF0\x9F\x93\xA1")},
    };
    const QString whole = expected.join(QString());
    for (const auto& p : pieces) {
        SCOPED_TRACE(p.name);
        const int at = static_cast<int>(whole.indexOf(p.at)) + p.into;
        ASSERT_GE(at, 0);
        const QString got = log->textAtOffset(at, p.boundary, &start, &end);
        EXPECT_EQ(got, p.expected);
        EXPECT_EQ(whole.mid(start, end - start), p.expected);
    }
}

// The caret and the selection assistive technology reads are the ones the user moves, and
// one it sets is the one the user sees; every move and every entry is announced.
TEST_F(LogViewAccessibleTest, CaretSelectionAndEntriesAreThoseOfTheViewAndAreAnnounced) {
    pane.appendUntitled(core::kLogEcho, "5500");
    QAccessibleTextInterface* log = text();
    const QString first =
        QStringLiteral("\n05-09-2012 14:05:09\t>>> TQ73RNDLL_ECHO\n\t\t\t<<< 5500");
    ASSERT_EQ(log->text(0, log->characterCount()), first);
    EXPECT_EQ(log->cursorPosition(), first.size()) << "the caret follows the entries";
    view.setFocus();
    events.clear();

    QTest::keyClick(&view, Qt::Key_Home);
    const int answerLine = static_cast<int>(first.lastIndexOf(QLatin1Char('\n'))) + 1;
    EXPECT_EQ(log->cursorPosition(), answerLine);
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    const int dateLine = 1;
    int start = -1;
    int end = -1;
    EXPECT_EQ(log->selectionCount(), 1);
    log->selection(0, &start, &end);
    EXPECT_EQ(first.mid(start, end - start), view.selectedText());
    EXPECT_EQ(view.selectedText(), QStringLiteral("05-09-2012 14:05:09\t>>> TQ73RNDLL_ECHO"));
    const int dateEnd = static_cast<int>(first.indexOf(QLatin1Char('\n'), dateLine));
    EXPECT_EQ(events, (std::vector<Heard>{
                          {QAccessible::TextCaretMoved, answerLine, {}},
                          {QAccessible::TextCaretMoved, dateLine, {}},
                          {QAccessible::TextCaretMoved, dateEnd, {}},
                          {QAccessible::TextSelectionChanged, dateLine, QString::number(dateEnd)},
                      }));

    // Set from outside: the view shows it, and a copy takes it.
    events.clear();
    log->setSelection(0, dateLine + 11, dateLine + 19);
    EXPECT_EQ(view.selectedText(), QStringLiteral("14:05:09"));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("14:05:09"));
    log->setCursorPosition(3);
    EXPECT_EQ(view.caretOffset(), 3);
    EXPECT_EQ(log->selectionCount(), 0);
    EXPECT_EQ(view.selectedText(), QString());

    // An entry is announced where it went, as it is shown; a caret away from the end
    // stays where it is.
    events.clear();
    pane.appendUntitled(core::kLogEcho, "8700");
    const QString added =
        QStringLiteral("\n05-09-2012 14:05:09\t>>> TQ73RNDLL_ECHO\n\t\t\t<<< 8700");
    EXPECT_EQ(
        events,
        (std::vector<Heard>{{QAccessible::TextInserted, static_cast<int>(first.size()), added}}));
    EXPECT_EQ(log->cursorPosition(), 3);
    EXPECT_EQ(log->text(0, log->characterCount()), first + added);

    // Emptied, the whole text is announced as replaced by what is shown now.
    events.clear();
    pane.clear();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), (Heard{QAccessible::TextUpdated, 0, QString()}));
}

// A selection dragged with the mouse is told as it ends, whether a move came between the
// press and the release or none did (the release then ends a drag no move reached).
TEST_F(LogViewAccessibleTest, ASelectionDraggedWithTheMouseIsToldAsItEnds) {
    pane.appendUntitled(core::kLogEcho, "5500");
    QWidget* port = view.viewport();
    // A point on a character's left edge puts the caret before it.
    const auto before = [this](int offset) {
        const QRect r = view.characterRect(offset);
        return QPoint(r.left() + 1, r.center().y());
    };
    const int from = 1 + 11;  // "14:05:09" on the date line
    const int to = from + 8;
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "a move between" : "no move between");
        QTest::mouseClick(port, Qt::LeftButton, {}, before(3));
        ASSERT_EQ(view.selectedText(), QString());
        events.clear();
        QTest::mousePress(port, Qt::LeftButton, {}, before(from));
        if (moved) QTest::mouseMove(port, before(from + 3));
        QTest::mouseRelease(port, Qt::LeftButton, {}, before(to));
        ASSERT_EQ(view.selectedText(), QStringLiteral("14:05:09"));
        std::vector<Heard> selections;
        for (const Heard& h : events) {
            if (h.type == QAccessible::TextSelectionChanged) selections.push_back(h);
        }
        ASSERT_FALSE(selections.empty()) << "the selection was never told";
        EXPECT_EQ(selections.back(),
                  (Heard{QAccessible::TextSelectionChanged, from, QString::number(to)}));
    }
}

// A character no single byte holds (typed in a script's comment) is kept as it came among
// the single-byte ones: the log, the view, a copy, the saved file and assistive technology
// all have it as it was written, wherever it stands in an entry and in the log.
TEST_F(LogViewAccessibleTest, ACharacterNoByteHoldsIsKeptShownCopiedSavedAndReadAsWritten) {
    const QString cyrillic = QString::fromUtf8("\xD0\x96\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB");
    const QString entries[] = {
        QStringLiteral("\r\n05-09-2012 14:05:09\t>>> REM, ") + cyrillic,
        QStringLiteral("\r\n05-09-2012 14:05:09\t>>> TQ73RNDLL_ECHO\r\n\t\t\t<<< 5500"),
        QString::fromUtf8("\r\n\xC4\x80 caf\xC3\xA9 \xF0\x9F\x93\xA1\r\n\xE6\x97\xA5"),
        QString::fromUtf8("\xE2\x80\x94"),  // straight after the last, on its line
        QStringLiteral("\r\n\xFF end"),
    };
    QString whole;
    for (const QString& e : entries) {
        pane.append(e);
        whole += e;
    }
    QString shown = whole;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));

    EXPECT_EQ(pane.text(), whole);
    EXPECT_EQ(view.toPlainText(), shown);
    view.selectAll();
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), shown);
    QAccessibleTextInterface* log = text();
    EXPECT_EQ(log->text(0, log->characterCount()), shown);
    const QStringList lines = shown.split(QLatin1Char('\n'));
    for (int at = 0, line = 0, start = -1, end = -1; line < lines.size(); ++line, at = end) {
        const QString read = log->textAtOffset(at, QAccessible::LineBoundary, &start, &end);
        EXPECT_EQ(read, lines[line] + (line + 1 < lines.size() ? "\n" : "")) << line;
    }

    const QString path = t.path("wide.txt");
    t.ui.expectSaveDialog(core::FileDialogResult{path, QStringLiteral("wide.txt")});
    ASSERT_EQ(pane.save(), LogPane::SaveOutcome::Saved);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF") + whole.toUtf8());
}

}  // namespace
