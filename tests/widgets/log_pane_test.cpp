#include "widgets/log_pane.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>
#include <tuple>

#include "core/log_entry.hpp"
#include "core/settings_file.hpp"
#include "file_size_limit.hpp"
#include "paint_record.hpp"
#include "test_context.hpp"
#include "widgets/log_view.hpp"

namespace {

using widgets::LogPane;
namespace entry = core::log_entry;

const QDateTime kWhen(QDate(2012, 5, 9), QTime(14, 5, 9));

TEST(LogEntry, EachLayoutWritesItsExactText) {
    struct Case {
        const char* name;
        QString entry;
        const char* expected;
    };
    const Case cases[] = {
        {"titled", entry::titled(kWhen, "REQB", core::kLogSendRecv, "R", "A"),
         "\r\n05-09-2012 14:05:09\tREQB\r\n\t\t\t>>> TQ73RNDLL_SENDRECV, R\r\n\t\t\t<<< A"},
        {"untitled with request", entry::untitledWithRequest(kWhen, core::kLogKvCmd, "R", "A"),
         "\r\n05-09-2012 14:05:09\t>>> TQ73RNDLL_KVCMD, R\r\n\t\t\t<<< A"},
        {"a log name ending with its own comma",
         entry::untitledWithRequest(kWhen, core::kLogKvCmdRaw, "01 0400", "0000"),
         "\r\n05-09-2012 14:05:09\t>>> TQ73RNDll_KVCmd, 01 0400\r\n\t\t\t<<< 0000"},
        {"echo", entry::untitledWithoutRequest(kWhen, core::kLogEcho, "5500"),
         "\r\n05-09-2012 14:05:09\t>>> TQ73RNDLL_ECHO\r\n\t\t\t<<< 5500"},
        {"board tools", entry::boardTools(kWhen, "TQ73RNDLL_GETMCUREV", "0003010401"),
         "\r\n05-09-2012 \t>>> TQ73RNDLL_GETMCUREV\r\n\t\t<<< 0003010401"},
        {"progress", entry::progressLine(kWhen, "step 1"),
         "\r\n\r\n05-09-2012 14:05:09\t>>> step 1"},
        {"midnight and single digits",
         entry::untitledWithoutRequest(QDateTime(QDate(987, 1, 2), QTime(0, 0, 7)), "X", ""),
         "\r\n01-02-0987 00:00:07\t>>> X\r\n\t\t\t<<< "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.entry, QString::fromLatin1(c.expected));
    }
}

class LogPaneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        t.clock.set(kWhen);
        pane.attach(&view);
    }

    // Two entries, as a window writes them.
    void writeTwo() { writeTwo(pane); }
    static void writeTwo(LogPane& into) {
        into.appendTitled("REQB", core::kLogSendRecv, "050008", "80055000");
        into.appendUntitled(core::kLogEcho, "5500");
    }
    QString settingsFile() const { return core::usageFilePath(t.ctx->programFolder()); }
    QByteArray settingsContent() const {
        QFile f(settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    QByteArray fileContent(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    core::FileDialogResult chosen(const QString& path) {
        return {path, QFileInfo(path).fileName()};
    }

    testsupport::TestContext t;
    widgets::LogView view;
    QTextEdit box;  // the board tools' editable log
    LogPane pane{*t.ctx};
};

// Both displays a log has: the read-only view of most windows, and the board tools'
// editable box.
TEST_F(LogPaneTest, EntriesAppendToTheBoxWhichShowsTheWholeLogWithTheCaretAtTheEnd) {
    const QString expected =
        entry::titled(kWhen, "REQB", core::kLogSendRecv, "050008", "80055000") +
        entry::untitledWithoutRequest(kWhen, core::kLogEcho, "5500");
    QString shown = expected;
    shown.replace("\r\n", "\n");

    EXPECT_TRUE(view.isReadOnly());
    writeTwo();
    EXPECT_EQ(pane.text(), expected);
    EXPECT_EQ(view.toPlainText(), shown);
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());

    LogPane editable{*t.ctx};
    editable.attach(&box, true);
    writeTwo(editable);
    EXPECT_EQ(editable.text(), expected);
    EXPECT_EQ(box.toPlainText(), shown);
    EXPECT_TRUE(box.textCursor().atEnd());
}

TEST_F(LogPaneTest, ClearEmptiesLogAndBoxAndASaveAfterwardsOpensNoDialog) {
    writeTwo();
    pane.clear();
    EXPECT_TRUE(pane.text().isEmpty());
    EXPECT_TRUE(view.toPlainText().isEmpty());
    EXPECT_EQ(pane.save(), LogPane::SaveOutcome::NothingToSave);
    EXPECT_TRUE(t.ui.dialogRequests().empty());

    // The board tools' editable box is emptied as well.
    pane.attach(&box, true);
    writeTwo();
    ASSERT_FALSE(box.toPlainText().isEmpty());
    pane.clear();
    EXPECT_TRUE(pane.text().isEmpty());
    EXPECT_TRUE(box.toPlainText().isEmpty());
}

TEST_F(LogPaneTest, SaveWritesTheLogAsSingleByteTextAndRecordsANewFolder) {
    t.values().LastUsedFolder = t.ctx->programFolder();
    t.values().BackColorSetting = "255";
    pane.appendUntitled(core::kLogEcho, QString::fromLatin1("55\xE9"));
    QDir(t.folder.path()).mkdir("logs");
    const QString path = t.path("logs/run.txt");
    t.ui.expectSaveDialog(chosen(path));

    EXPECT_EQ(pane.save(), LogPane::SaveOutcome::Saved);

    ASSERT_EQ(t.ui.dialogRequests().size(), 1u);
    EXPECT_EQ(t.ui.dialogRequests()[0].filter, widgets::kLogFileFilter);
    EXPECT_EQ(t.ui.dialogRequests()[0].initialFolder, t.ctx->programFolder());
    EXPECT_EQ(fileContent(path), pane.text().toLatin1());
    EXPECT_TRUE(fileContent(path).contains('\xE9'));
    const auto record = core::parseUsageRecord(settingsContent());
    ASSERT_TRUE(record);
    EXPECT_EQ(QDir::cleanPath(record->folder), QDir::cleanPath(t.path("logs")));
    EXPECT_EQ(record->colour, "255");
    // The folder is for the next start: this run's dialogs still open where they did.
    EXPECT_EQ(t.values().LastUsedFolder, t.ctx->programFolder());
    EXPECT_FALSE(t.ui.isBusy());
}

// A saved log reads back as the log was, whatever it holds: blanks at the ends of its
// entries, quotes, commas, an empty answer. A log holding a character no single byte can
// carry keeps every character: the file is UTF-8 behind a byte-order mark. A log whose
// every character has a single byte stays single-byte, without the mark.
TEST_F(LogPaneTest, ALogThatNeedsMoreThanOneByteACharacterIsSavedWhole) {
    const QByteArray mark("\xEF\xBB\xBF");
    const struct {
        const char* name;
        QString text;
        bool marked;
    } cases[] = {
        {"single byte, the highest too", QString::fromLatin1("REM,caf\xE9 \xFF"), false},
        {"a script's comment", QString::fromUtf8("REM,\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"), true},
        {"just past a single byte", QString(QChar(0x0100)), true},
        {"beyond the basic plane", QString::fromUtf8("\xF0\x9F\x93\xA1 antenna"), true},
        {"blanks at both ends", QStringLiteral("  55 00  "), false},
        {"quotes and commas", QStringLiteral("\"a\",b, ,\"\","), false},
        {"an empty answer", QString(), false},
        {"tabs and blanks only", QStringLiteral(" \t \t "), false},
        {"blanks around a wide character", QString::fromUtf8(" \xE6\x97\xA5 "), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pane.clear();
        pane.appendUntitled(core::kLogEcho, c.text);
        const QString path = t.path("log.txt");
        t.ui.expectSaveDialog(chosen(path));
        ASSERT_EQ(pane.save(), LogPane::SaveOutcome::Saved);
        const QByteArray saved = fileContent(path);
        EXPECT_EQ(saved.startsWith(mark), c.marked);
        EXPECT_EQ(
            c.marked ? QString::fromUtf8(saved.sliced(mark.size())) : QString::fromLatin1(saved),
            pane.text());
        EXPECT_FALSE(saved.contains('?'));
    }
}

TEST_F(LogPaneTest, ANameTypedWithoutSuffixGetsTheOneTheFilterShows) {
    writeTwo();
    t.ui.expectSaveDialog(chosen(t.path("run")));
    EXPECT_EQ(pane.save(), LogPane::SaveOutcome::Saved);
    EXPECT_EQ(t.ui.dialogRequests()[0].defaultSuffix, "txt");
    EXPECT_EQ(fileContent(t.path("run.txt")), pane.text().toLatin1());
    EXPECT_FALSE(QFile::exists(t.path("run")));
}

// The folder read at start-up is the program's folder without its final separator (no
// settings file yet) or a recorded one with it: saving there rewrites nothing.
TEST_F(LogPaneTest, SaveIntoTheFolderAlreadyRecordedLeavesTheSettingsFileAlone) {
    const QString folder = t.ctx->programFolder();
    const QByteArray recorded = "\"elsewhere\",\"&h00FFFFFF\"\r\n";
    t.values().BackColorSetting = "255";
    writeTwo();
    for (const QString& lastUsed : {folder, folder + "/", folder + "//", folder + "/./"}) {
        SCOPED_TRACE(lastUsed.toStdString());
        {
            QFile f(settingsFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(recorded);
        }
        t.values().LastUsedFolder = lastUsed;
        t.ui.expectSaveDialog(chosen(t.path("same.txt")));
        EXPECT_EQ(pane.save(), LogPane::SaveOutcome::Saved);
        EXPECT_EQ(settingsContent(), recorded);
    }
    // Any other folder is recorded.
    t.values().LastUsedFolder = folder + "/logs";
    t.ui.expectSaveDialog(chosen(t.path("same.txt")));
    EXPECT_EQ(pane.save(), LogPane::SaveOutcome::Saved);
    EXPECT_EQ(settingsContent(), core::usageRecordText(folder + "/", "255"));
}

TEST_F(LogPaneTest, AFailedWriteNamesTheSystemsReason) {
    writeTwo();
    const QString path = t.path("full.txt");
    t.ui.expectSaveDialog(chosen(path));
    t.ui.expectMessage();
    {
        // Stands for a full disk: the log cannot be written whole.
        testsupport::FileSizeLimit limit(8);
        ASSERT_TRUE(limit.ok());
        EXPECT_EQ(pane.save(), LogPane::SaveOutcome::WriteFailed);
    }
    ASSERT_EQ(t.ui.messages().size(), 1u);
    EXPECT_EQ(t.ui.messages()[0].text,
              widgets::kSaveLogFailedText.arg(QDir::toNativeSeparators(path),
                                              QString::fromLocal8Bit(std::strerror(EFBIG))));
    EXPECT_EQ(t.ui.messages()[0].icon, core::MsgIcon::Exclamation);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(LogPaneTest, CancelWritesNothingAndRestoresThePointer) {
    writeTwo();
    t.ui.expectSaveDialog(std::nullopt);
    EXPECT_EQ(pane.save(), LogPane::SaveOutcome::Cancelled);
    EXPECT_FALSE(t.ui.isBusy());
    EXPECT_FALSE(QFile::exists(settingsFile()));
    EXPECT_TRUE(t.ui.messages().empty());
}

TEST_F(LogPaneTest, AFailedWriteIsToldToTheUserAndTheFolderIsNotRecorded) {
    writeTwo();
    const QByteArray before = settingsContent();
    const QString path = t.path("no such folder/log.txt");
    t.ui.expectSaveDialog(chosen(path));
    t.ui.expectMessage();

    EXPECT_EQ(pane.save(), LogPane::SaveOutcome::WriteFailed);

    ASSERT_EQ(t.ui.messages().size(), 1u);
    EXPECT_EQ(t.ui.messages()[0].title, widgets::kSaveLogTitle);
    EXPECT_TRUE(t.ui.messages()[0].text.contains(QDir::toNativeSeparators(path)));
    EXPECT_EQ(settingsContent(), before);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(t.ui.isBusy());
}

TEST_F(LogPaneTest, TheRecordedFolderKeepsAFolderNameThatContainsTheFileName) {
    writeTwo();
    QDir(t.folder.path()).mkdir("old log.txt files");
    const QString path = t.path("old log.txt files/log.txt");
    t.ui.expectSaveDialog(chosen(path));
    EXPECT_EQ(pane.save(), LogPane::SaveOutcome::Saved);
    const auto record = core::parseUsageRecord(settingsContent());
    ASSERT_TRUE(record);
    EXPECT_EQ(QDir::cleanPath(record->folder), QDir::cleanPath(t.path("old log.txt files")));
}

TEST_F(LogPaneTest, AnEditableBoxSavesWhatTheUserTypedUntilTheNextEntryReplacesIt) {
    pane.attach(&box, true);
    EXPECT_FALSE(box.isReadOnly());
    pane.appendBoardTools("TQ73RNDLL_ECHO", "5500");
    box.moveCursor(QTextCursor::End);
    box.insertPlainText("note");  // the user's typing

    const QString path = t.path("typed.txt");
    t.values().LastUsedFolder = t.ctx->programFolder();
    t.ui.expectSaveDialog(chosen(path));
    EXPECT_EQ(pane.save(), LogPane::SaveOutcome::Saved);
    EXPECT_EQ(fileContent(path), (pane.text() + "note").toLatin1());

    pane.appendBoardTools("TQ73RNDLL_ECHO", "5500");
    EXPECT_FALSE(box.toPlainText().contains("note"));
    // The box shows the whole log again, both entries, not the new one alone.
    QString whole = pane.text();
    whole.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    EXPECT_EQ(whole.count(QLatin1String("TQ73RNDLL_ECHO")), 2);
    EXPECT_EQ(box.toPlainText(), whole);
}

// Copy as the user reaches it, by the keyboard and by the context menu, on a log the
// user selected with the mouse or the keyboard.
class LogCopyTest : public LogPaneTest {
  protected:
    void SetUp() override {
        LogPaneTest::SetUp();
        writeTwo();
        view.resize(640, 320);
        view.show();
    }

    // The view's lines: 0 is the empty line every log starts with, 1 to 3 the first
    // entry, 4 and 5 the second.
    QString line(int i) const { return view.toPlainText().split(QLatin1Char('\n')).at(i); }
    // The point of the viewport at a character boundary of a line, in the middle of the
    // line's height. The text starts a few pixels in from the viewport's corner; aiming
    // at a boundary leaves half a character's slack either way. Columns are counted
    // where no tab comes before them, so the plain advance of the text is their place.
    QPoint at(int lineIndex, int column) const {
        const QFontMetrics m(view.font());
        const int x = kTextInset + m.horizontalAdvance(line(lineIndex).left(column));
        return {x, kTextInset / 2 + lineIndex * m.lineSpacing() + m.lineSpacing() / 2};
    }
    void drag(QPoint from, QPoint to) {
        QWidget* port = view.viewport();
        QTest::mousePress(port, Qt::LeftButton, {}, from);
        QTest::mouseMove(port, (from + to) / 2);
        QTest::mouseMove(port, to);
        QTest::mouseRelease(port, Qt::LeftButton, {}, to);
    }
    // Opens the view's context menu where the user right-clicks and clicks its item
    // `caption`; a disabled item does nothing, and the menu is then left with Escape.
    void menuItem(const QString& caption) {
        bool found = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* a : menu->actions()) {
                if (a->text() != caption) continue;
                found = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            }
            if (menu->isVisible()) QTest::keyClick(menu, Qt::Key_Escape);
        });
        const QPoint where = at(2, 0);
        QContextMenuEvent event(QContextMenuEvent::Mouse, where,
                                view.viewport()->mapToGlobal(where));
        QApplication::sendEvent(view.viewport(), &event);
        EXPECT_TRUE(found) << caption.toStdString();
    }

    static constexpr int kTextInset = 4;

    // What the screen shows of the view once the events have run is what the view draws
    // now: a selection that changed without a repaint still shows the old one.
    bool screenShowsTheSelection() {
        QCoreApplication::processEvents();
        const auto [shown, fresh] = testsupport::screenAndFresh(view.viewport());
        return !shown.isNull() && shown == fresh;
    }

    // Takes every press and release meant for a widget while it lives.
    class ClickTaker : public QObject {
      public:
        explicit ClickTaker(QWidget* target) : target_(target) { qApp->installEventFilter(this); }
        ~ClickTaker() override { qApp->removeEventFilter(this); }

      protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            return watched == target_ && (event->type() == QEvent::MouseButtonPress ||
                                          event->type() == QEvent::MouseButtonRelease);
        }

      private:
        QWidget* target_;
    };
};

TEST_F(LogCopyTest, CopyPutsExactlyTheSelectionOnTheClipboard) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString held = QStringLiteral("held before the copy");
    QString whole = pane.text();
    whole.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QString acrossLines = QStringLiteral(
        "14:05:09\tREQB\n\t\t\t>>> TQ73RNDLL_SENDRECV, 050008\n\t\t\t<<< 80055000\n05-09-2012");

    const struct {
        const char* name;
        std::function<void()> select;
        QString expected;
    } selections[] = {
        {"part of one line", [&] { drag(at(1, 3), at(1, 10)); }, QStringLiteral("09-2012")},
        {"across lines", [&] { drag(at(1, 11), at(4, 10)); }, acrossLines},
        {"across lines, dragged upwards", [&] { drag(at(4, 10), at(1, 11)); }, acrossLines},
        // As the window system delivers it: click, press, double click, release, each in
        // its own pass of the event loop, which paints what the one before changed.
        {"one line by a double click",
         [&] {
             QWidget* port = view.viewport();
             QTest::mouseClick(port, Qt::LeftButton, {}, at(3, 0));
             QCoreApplication::processEvents();
             QTest::mousePress(port, Qt::LeftButton, {}, at(3, 0));
             QCoreApplication::processEvents();
             QTest::mouseDClick(port, Qt::LeftButton, {}, at(3, 0));
             QCoreApplication::processEvents();
             QTest::mouseRelease(port, Qt::LeftButton, {}, at(3, 0));
         },
         QStringLiteral("\t\t\t<<< 80055000")},
        {"everything by Ctrl+A", [&] { QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier); },
         whole},
        {"everything by the menu", [&] { menuItem(QStringLiteral("Select All")); }, whole},
        // The selection ends where the button goes up, though no move reached it.
        {"a drag released past its last move",
         [&] {
             QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at(1, 3));
             QTest::mouseMove(view.viewport(), at(1, 6));
             QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at(1, 10));
         },
         QStringLiteral("09-2012")},
        // Moves with the button held whose press went elsewhere (a window that takes the
        // clicks during a pause) leave the last selection alone.
        {"a later drag whose press the view never got",
         [&] {
             drag(at(1, 3), at(1, 10));
             ClickTaker taker(view.viewport());
             drag(at(2, 0), at(4, 10));
         },
         QStringLiteral("09-2012")},
        // Below the last line the drag ends on the last line: nothing past the log.
        {"a drag ending below the last line",
         [&] {
             const int lines = static_cast<int>(view.toPlainText().count(QLatin1Char('\n')));
             const QPoint below(view.viewport()->width() - 2, at(lines, 0).y() + 60);
             ASSERT_LT(below.y(), view.viewport()->height());
             drag(at(1, 3), below);
         },
         view.toPlainText().mid(line(0).size() + 1 + 3)},
        // Another button going up during the drag leaves it going on.
        {"a drag during which another button is clicked",
         [&] {
             QWidget* port = view.viewport();
             QTest::mousePress(port, Qt::LeftButton, {}, at(1, 3));
             QTest::mouseMove(port, at(1, 6));
             QTest::mousePress(port, Qt::MiddleButton, {}, at(1, 6));
             QTest::mouseRelease(port, Qt::MiddleButton, {}, at(1, 6));
             QTest::mouseMove(port, at(1, 10));
             QTest::mouseRelease(port, Qt::LeftButton, {}, at(1, 10));
         },
         QStringLiteral("09-2012")},
        // A click without a drag leaves nothing selected.
        {"nothing", [&] { QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at(1, 3)); },
         held},
    };
    const struct {
        const char* name;
        std::function<void()> copy;
    } copies[] = {
        {"Ctrl+C", [&] { QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier); }},
        {"the menu's Copy", [&] { menuItem(QStringLiteral("&Copy")); }},
    };
    for (const auto& s : selections) {
        for (const auto& c : copies) {
            SCOPED_TRACE(std::string(s.name) + ", copied by " + c.name);
            // A click first clears what the case before selected.
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at(5, 0));
            clipboard->setText(held);
            ASSERT_EQ(clipboard->text(), held);
            s.select();
            EXPECT_TRUE(screenShowsTheSelection());
            c.copy();
            EXPECT_EQ(clipboard->text(), s.expected);
        }
    }
    // The log itself is untouched by selecting and copying.
    QString shown = pane.text();
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    EXPECT_EQ(view.toPlainText(), shown);
}

// What the view highlights is what a copy takes: a highlight a character longer or shorter
// than the selection makes the user stop a drag one character off.
TEST_F(LogCopyTest, TheHighlightCoversExactlyTheSelectedCharacters) {
    const QFontMetrics m(view.font());
    const QRgb highlight = view.palette().highlight().color().rgb();
    // The first and last column of the viewport painted in the highlight on a line's row.
    const auto highlighted = [&](int lineIndex) {
        const QImage image =
            view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int top = kTextInset / 2 + lineIndex * m.lineSpacing();
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = top; y < top + m.lineSpacing() && y < image.height(); ++y) {
                if (image.pixel(x, y) != highlight) continue;
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
        return std::pair{first, last};
    };
    const struct {
        const char* name;
        QPoint from, to;
        int line, firstColumn, endColumn;  // the highlighted characters of `line`
    } cases[] = {
        {"part of one line", at(1, 3), at(1, 10), 1, 3, 10},
        {"the last line of a selection across lines", at(1, 11), at(4, 10), 4, 0, 10},
        {"dragged backwards", at(1, 10), at(1, 3), 1, 3, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at(5, 0));
        drag(c.from, c.to);
        const auto [first, last] = highlighted(c.line);
        // A pixel of slack either side for the text's fractional place.
        EXPECT_NEAR(first, at(c.line, c.firstColumn).x(), 1);
        EXPECT_NEAR(last + 1, at(c.line, c.endColumn).x(), 1);
    }
}

// The longest line can be read to its last character: scrolled to the far right, a drag
// from the view's right edge selects the line's end.
TEST_F(LogPaneTest, TheWidestLineCanBeReachedToItsLastCharacter) {
    const QString answer = QString(120, QLatin1Char('A')) + QLatin1Char('Z');
    pane.appendUntitled(core::kLogEcho, answer);
    view.resize(240, 160);
    view.show();
    (void)view.grab();
    QCoreApplication::processEvents();
    const QStringList lines = view.toPlainText().split(QLatin1Char('\n'));
    const qsizetype index = lines.indexOf(QRegularExpression(QStringLiteral(".*AZ$")));
    ASSERT_GE(index, 0);
    QScrollBar* h = view.horizontalScrollBar();
    ASSERT_GT(h->maximum(), 0);
    h->setValue(h->maximum());
    const int y = view.fontMetrics().lineSpacing() * static_cast<int>(index) +
                  view.fontMetrics().lineSpacing() / 2 + 2;
    QWidget* port = view.viewport();
    const QPoint edge(port->width() - 1, y);
    const QPoint inside(port->width() - 60, y);
    QTest::mousePress(port, Qt::LeftButton, {}, edge);
    QTest::mouseMove(port, inside);
    QTest::mouseRelease(port, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(view.selectedText().endsWith(QStringLiteral("AZ")))
        << view.selectedText().toStdString();
}

// The newest line of a long log can be read whole: at the end, the view's lowest whole row
// holds it, whatever room is left under that row.
TEST_F(LogPaneTest, AtTheEndTheLowestWholeRowHoldsTheLastLine) {
    for (int i = 0; i < 40; ++i) pane.appendUntitled(core::kLogEcho, QString::number(i));
    pane.appendUntitled(core::kLogEcho, QStringLiteral("LAST"));
    const int row = view.fontMetrics().lineSpacing();
    for (int height : {160, 160 + row / 3, 160 + 2 * row / 3}) {
        SCOPED_TRACE("view height " + std::to_string(height));
        view.resize(600, height);
        view.show();
        (void)view.grab();
        QCoreApplication::processEvents();
        view.scrollToEnd();
        QWidget* port = view.viewport();
        const int rows = view.verticalScrollBar()->pageStep();
        ASSERT_GT(rows, 1);
        ASSERT_LE(rows * row, port->height()) << "a page is the rows shown whole";
        const int y = row * (rows - 1) + row / 2 + 2;
        QTest::mousePress(port, Qt::LeftButton, {}, QPoint(1, y));
        QTest::mouseMove(port, QPoint(port->width() - 1, y));
        QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(port->width() - 1, y));
        EXPECT_TRUE(view.selectedText().endsWith(QStringLiteral("LAST")))
            << view.selectedText().toStdString();
    }
}

// Wherever the log is scrolled to, the view draws the lines that stand there: two logs
// that differ only outside the lines at the scroll position look the same, and differ
// where the differing lines are in sight.
TEST(LogViewPaint, AScrolledViewDrawsTheLinesAtItsPlace) {
    // Lines of one width (digits are as wide as each other), so that both views measure
    // the same widest line.
    const auto log = [](QChar outside) {
        widgets::LogText text;
        for (int i = 0; i < 90; ++i) {
            const bool common = i >= 30 && i < 60;
            text.append(QString(12, common ? QChar(u'0' + i % 10) : outside) +
                        QStringLiteral("\r\n"));
        }
        return text;
    };
    const widgets::LogText first = log(u'1');
    const widgets::LogText second = log(u'8');
    widgets::LogView a;
    widgets::LogView b;
    a.setSource(&first);
    b.setSource(&second);
    for (widgets::LogView* v : {&a, &b}) {
        v->resize(240, 160);
        v->show();
        (void)v->grab();
        QCoreApplication::processEvents();
    }
    const auto looks = [&](widgets::LogView& v, int top) {
        v.verticalScrollBar()->setValue(top);
        EXPECT_EQ(v.verticalScrollBar()->value(), top) << "a place the bar cannot reach";
        return v.viewport()->grab().toImage();
    };
    ASSERT_LT(a.verticalScrollBar()->pageStep(), 25);
    for (const int top : {30, 34}) {
        SCOPED_TRACE("first line shown " + std::to_string(top));
        EXPECT_EQ(looks(a, top), looks(b, top));
    }
    for (const int top : {0, 20, 60, a.verticalScrollBar()->maximum()}) {
        SCOPED_TRACE("first line shown " + std::to_string(top));
        EXPECT_NE(looks(a, top), looks(b, top));
    }
}

// Scrolled sideways by some pixels, the picture moves that far the other way: what stood
// at the right edge before stands that far left of it, and the first columns come back
// when the view returns to the start.
TEST(LogViewPaint, AViewScrolledSidewaysMovesItsPictureTheOtherWay) {
    QString text;
    for (int i = 0; i < 8; ++i) {
        for (int c = 0; c < 160; ++c) text += QChar(u'0' + (c * (i + 3)) % 10);
        text += QStringLiteral("\r\n");
    }
    widgets::LogText shown;
    shown.append(text);
    widgets::LogView a;
    a.setSource(&shown);
    a.resize(240, 160);
    a.show();
    // The lines are measured as they are drawn; the sideways range follows.
    (void)a.grab();
    QCoreApplication::processEvents();
    QScrollBar* bar = a.horizontalScrollBar();
    const int width = a.viewport()->width();
    const int shift = width / 3;
    ASSERT_GT(bar->maximum(), 3 * width);
    const auto picture = [&](int left) {
        bar->setValue(left);
        EXPECT_EQ(bar->value(), left);
        return a.viewport()->grab().toImage();
    };
    const QImage start = picture(0);
    for (const int left : {0, width, bar->maximum() - shift}) {
        SCOPED_TRACE("scrolled " + std::to_string(left) + " pixels");
        const QImage before = picture(left);
        const QImage after = picture(left + shift);
        const QRect common(0, 0, width - shift, before.height());
        EXPECT_EQ(after.copy(common), before.copy(common.translated(shift, 0)));
        EXPECT_NE(after, before);
    }
    EXPECT_EQ(picture(0), start);
}

// The keys move a caret over a long log as a read-only text edit's do: a character, a
// word, a line, a page, to a line's or the log's ends; Shift selects what it passes. The
// view follows the caret into sight. A key the view has no use for goes on to its window.
TEST_F(LogPaneTest, TheKeysMoveTheCaretAndTheViewFollowsIt) {
    for (int i = 0; i < 200; ++i) {
        pane.appendTitled("READ", core::kLogSendRecv, QStringLiteral("0220") + QString::number(i),
                          "8008000000000077CF00 and a long tail to scroll sideways over");
    }
    view.resize(240, 160);
    view.show();
    (void)view.grab();
    QCoreApplication::processEvents();
    // Line 0 is empty (the log begins with a line end); entry i holds lines 3i+1 to 3i+3.
    const QStringList lines = view.toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 601);
    ASSERT_EQ(lines[301], QStringLiteral("05-09-2012 14:05:09\tREAD"));
    ASSERT_EQ(lines[302], QStringLiteral("\t\t\t>>> TQ73RNDLL_SENDRECV, 0220100"));
    const auto offset = [&](int line, int column) {
        qsizetype at = 0;
        for (int l = 0; l < line; ++l) at += lines[l].size() + 1;
        return at + column;
    };
    const auto len = [&](int line) { return static_cast<int>(lines[line].size()); };
    QScrollBar* v = view.verticalScrollBar();
    QScrollBar* h = view.horizontalScrollBar();
    const int page = v->pageStep();
    ASSERT_GT(page, 3);
    const struct {
        const char* name;
        int line, column;  // the caret before
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int toLine, toColumn;  // the caret after
        QString selected;
    } keys[] = {
        {"Left", 302, 6, Qt::Key_Left, {}, 302, 5, {}},
        {"Right", 302, 6, Qt::Key_Right, {}, 302, 7, {}},
        {"Left at a line's start", 302, 0, Qt::Key_Left, {}, 301, len(301), {}},
        {"Right at a line's end", 301, len(301), Qt::Key_Right, {}, 302, 0, {}},
        {"Left at the log's start", 0, 0, Qt::Key_Left, {}, 0, 0, {}},
        {"Right at the log's end", 600, len(600), Qt::Key_Right, {}, 600, len(600), {}},
        {"Ctrl+Left inside a word", 301, 4, Qt::Key_Left, Qt::ControlModifier, 301, 3, {}},
        {"Ctrl+Right inside a word", 301, 4, Qt::Key_Right, Qt::ControlModifier, 301, 6, {}},
        {"Up", 303, 6, Qt::Key_Up, {}, 302, 6, {}},
        {"Down", 302, 6, Qt::Key_Down, {}, 303, 6, {}},
        {"Home", 302, 6, Qt::Key_Home, {}, 302, 0, {}},
        {"End", 302, 6, Qt::Key_End, {}, 302, len(302), {}},
        {"Ctrl+Home", 302, 6, Qt::Key_Home, Qt::ControlModifier, 0, 0, {}},
        {"Ctrl+End", 302, 6, Qt::Key_End, Qt::ControlModifier, 600, len(600), {}},
        {"Shift+End", 302, 6, Qt::Key_End, Qt::ShiftModifier, 302, len(302),
         QStringLiteral(" TQ73RNDLL_SENDRECV, 0220100")},
        {"Shift+Down", 302, 6, Qt::Key_Down, Qt::ShiftModifier, 303, 6,
         QStringLiteral(" TQ73RNDLL_SENDRECV, 0220100\n\t\t\t<<<")},
        {"Shift+Left", 302, 6, Qt::Key_Left, Qt::ShiftModifier, 302, 5, QStringLiteral(">")},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        view.select(offset(k.line, k.column), offset(k.line, k.column));
        QTest::keyClick(&view, k.key, k.modifiers);
        EXPECT_EQ(view.caretOffset(), offset(k.toLine, k.toColumn));
        EXPECT_EQ(view.selectedText(), k.selected);
        // In sight: its line among the rows shown whole, its place within the width.
        const QRect caret = view.characterRect(view.caretOffset());
        EXPECT_TRUE(view.viewport()->rect().contains(QPoint(caret.left(), caret.top())))
            << caret.x() << "," << caret.y();
        EXPECT_LE(caret.bottom(), view.viewport()->height());
    }
    // The page keys turn a page of the view, the caret a page with it.
    for (const int direction : {+1, -1}) {
        SCOPED_TRACE(direction > 0 ? "Page Down" : "Page Up");
        view.select(offset(302, 0), offset(302, 0));
        const int top = v->value();
        QTest::keyClick(&view, direction > 0 ? Qt::Key_PageDown : Qt::Key_PageUp);
        EXPECT_EQ(view.caretOffset(), offset(302 + direction * page, 0));
        EXPECT_EQ(v->value(), top + direction * page);
    }
    const int middle = v->maximum() / 2;
    const int centre = h->maximum() / 2;
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_F5, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        view.select(offset(302, 6), offset(302, 6));
        v->setValue(middle);
        h->setValue(centre);
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
        EXPECT_FALSE(e.isAccepted()) << "the view kept a key it has no use for";
        EXPECT_EQ(v->value(), middle);
        EXPECT_EQ(h->value(), centre);
        EXPECT_EQ(view.caretOffset(), offset(302, 6));
    }
}

// A click in a bar beside its handle turns a page of what the view shows, as the handle's
// length tells: the rows it shows whole going down, its width going sideways. Tried on a
// wide and a tall view, where a page of one way is far from a page of the other.
TEST_F(LogPaneTest, EachBarPagesByWhatTheViewShowsThatWay) {
    for (int i = 0; i < 200; ++i) {
        pane.appendTitled("READ", core::kLogSendRecv, QStringLiteral("0220") + QString::number(i),
                          QStringLiteral("8008000000000077CF00") +
                              QStringLiteral(" and a long tail").repeated(20));
    }
    view.show();
    for (const QSize shape : {QSize(300, 110), QSize(140, 320)}) {
        SCOPED_TRACE(std::to_string(shape.width()) + "x" + std::to_string(shape.height()));
        view.resize(shape);
        (void)view.grab();
        QCoreApplication::processEvents();
        const QWidget* port = view.viewport();
        const int rowsShown = port->height() / view.fontMetrics().lineSpacing();
        QScrollBar* v = view.verticalScrollBar();
        QScrollBar* h = view.horizontalScrollBar();
        ASSERT_GT(h->maximum(), 2 * port->width());
        v->setValue(0);
        h->setValue(0);
        v->triggerAction(QAbstractSlider::SliderPageStepAdd);
        h->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // The margin around the lines may cost the last row, never more.
        EXPECT_GE(v->value(), rowsShown - 1);
        EXPECT_LE(v->value(), rowsShown);
        EXPECT_EQ(h->value(), port->width());
    }
}

// A drag held past an edge of the view goes on scrolling that way while the pointer stays
// there, and the selection grows with it, as in any text view; letting the button go ends
// both. The pointer does not move while the view scrolls.
TEST_F(LogPaneTest, ADragHeldPastAnEdgeKeepsScrollingAndSelectingUntilTheButtonGoesUp) {
    for (int i = 0; i < 200; ++i) {
        pane.appendTitled("READ", core::kLogSendRecv, QStringLiteral("0220") + QString::number(i),
                          "8008000000000077CF00 and a long tail to scroll sideways over");
    }
    view.resize(240, 160);
    view.show();
    // The lines are measured as they are drawn; the sideways range follows.
    (void)view.grab();
    QCoreApplication::processEvents();
    QWidget* port = view.viewport();
    QScrollBar* v = view.verticalScrollBar();
    QScrollBar* h = view.horizontalScrollBar();
    ASSERT_GT(v->maximum(), 100);
    ASSERT_GT(h->maximum(), 0);
    const QPoint middle = port->rect().center();
    const struct {
        const char* name;
        QPoint past;      // where the pointer is held
        QScrollBar* bar;  // the bar that moves
        int direction;    // +1 down or right, -1 up or left
    } edges[] = {
        {"below", {middle.x(), port->height() + 20}, v, +1},
        {"above", {middle.x(), -20}, v, -1},
        // Less than a line past the edge is past it all the same.
        {"a pixel or two below", {middle.x(), port->height() + 1}, v, +1},
        {"a pixel or two above", {middle.x(), -2}, v, -1},
        {"right of it", {port->width() + 20, middle.y()}, h, +1},
        {"left of it", {-20, middle.y()}, h, -1},
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(e.name);
        v->setValue(v->maximum() / 2);
        // Sideways from the far side: the range is narrower than the lines' count.
        h->setValue(e.direction > 0 ? 0 : h->maximum());
        QTest::mousePress(port, Qt::LeftButton, {}, middle);
        const int from = e.bar->value();
        QTest::mouseMove(port, e.past);
        int at = e.bar->value();
        // Just past the edge, a step moves a line or two, not a page.
        EXPECT_LT(std::abs(at - from), e.bar->pageStep()) << "the first step";
        qsizetype selected = view.selectedText().size();
        // Held still: the view scrolls on and the selection grows, a step after another.
        for (int wait = 0; wait < 2; ++wait) {
            QTest::qWait(250);
            EXPECT_GT((e.bar->value() - at) * e.direction, 0) << "after wait " << wait;
            EXPECT_GT(view.selectedText().size(), selected) << "after wait " << wait;
            at = e.bar->value();
            selected = view.selectedText().size();
        }
        QTest::mouseRelease(port, Qt::LeftButton, {}, e.past);
        const QString kept = view.selectedText();
        at = e.bar->value();
        QTest::qWait(250);
        EXPECT_EQ(e.bar->value(), at) << "after the release";
        EXPECT_EQ(view.selectedText(), kept) << "after the release";
    }
}

}  // namespace

namespace {

// Both bars of a view: range, place and page, the vertical one first.
using Bars = std::tuple<int, int, int, int, int, int, int, int>;
Bars barsOf(const widgets::LogView& v) {
    const QScrollBar* d = v.verticalScrollBar();
    const QScrollBar* s = v.horizontalScrollBar();
    return {d->minimum(), d->maximum(), d->value(), d->pageStep(),
            s->minimum(), s->maximum(), s->value(), s->pageStep()};
}

// Shown and drawn, with whatever a paint asked for after it done: a range that grows
// once the lines are measured brings a bar up, which lays the view out again.
void settle(widgets::LogView& v) {
    v.show();
    for (int i = 0; i < 3; ++i) {
        (void)v.grab();
        QCoreApplication::processEvents();
    }
}

// `count` lines of `width` characters, each line ending in CR LF.
QString logLines(int count, int width, char c) {
    QString text;
    for (int i = 0; i < count; ++i) text += QString(width, QLatin1Char(c)) + QStringLiteral("\r\n");
    return text;
}

}  // namespace

// After every change of what the view shows, its bars fit what it shows now: a cleared
// log has nothing to scroll, a new or reset text has the bars a fresh view of it has (at
// its last line, at its first column), and they are so at once, not only once the view
// has been drawn again. An entry keeps the user's sideways place, a resize both places.
// Each change is made on a long, wide log scrolled into its middle both ways.
TEST(LogViewBars, AfterEveryChangeOfItsTextTheBarsFitTheTextShown) {
    const QSize size(240, 160);
    const QString wide = logLines(200, 150, 'W');
    const QString narrow = logLines(150, 6, 'n');
    const QString few = logLines(3, 6, 'f');
    widgets::LogText other;
    const struct {
        const char* name;
        // Changes the text of `view`, which shows `text`; returns the text shown after it.
        std::function<const widgets::LogText*(widgets::LogView& view, widgets::LogText& text)>
            change;
        bool keepsLine;    // the vertical place stays where the user left it
        bool keepsColumn;  // the sideways place stays where the user left it
        QSize size;
    } changes[] = {
        {"cleared (Clear Log)",
         [](widgets::LogView& v, widgets::LogText& text) {
             text.clear();
             v.textReset();
             return &text;
         },
         false, false, size},
        {"reset to a few lines",
         [&](widgets::LogView& v, widgets::LogText& text) {
             text.clear();
             text.append(few);
             v.textReset();
             return &text;
         },
         false, false, size},
        {"reset to another long log",
         [&](widgets::LogView& v, widgets::LogText& text) {
             text.clear();
             text.append(narrow);
             v.textReset();
             return &text;
         },
         false, false, size},
        {"cut short, then told of an entry",
         [&](widgets::LogView& v, widgets::LogText& text) {
             text.clear();
             text.append(few);
             v.textAppended();
             return &text;
         },
         false, false, size},
        {"a new source as wide",
         [&](widgets::LogView& v, widgets::LogText&) {
             other.clear();
             other.append(logLines(120, 150, 'O'));
             v.setSource(&other);
             return &other;
         },
         false, false, size},
        {"a new empty source",
         [&](widgets::LogView& v, widgets::LogText&) {
             other.clear();
             v.setSource(&other);
             return &other;
         },
         false, false, size},
        {"no source",
         [](widgets::LogView& v, widgets::LogText&) -> const widgets::LogText* {
             v.setSource(nullptr);
             return nullptr;
         },
         false, false, size},
        {"an entry",
         [](widgets::LogView& v, widgets::LogText& text) {
             text.append(logLines(30, 150, 'W'));
             v.textAppended();
             return &text;
         },
         false, true, size},
        {"resized",
         [](widgets::LogView& v, widgets::LogText& text) {
             v.resize(300, 220);
             return &text;
         },
         true, true, QSize(300, 220)},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        widgets::LogText text;
        text.append(wide);
        widgets::LogView view;
        view.setSource(&text);
        view.resize(size);
        settle(view);
        QScrollBar* v = view.verticalScrollBar();
        QScrollBar* h = view.horizontalScrollBar();
        ASSERT_GT(v->maximum(), 100);
        ASSERT_GT(h->maximum(), 2 * h->pageStep());
        v->setValue(v->maximum() / 2);
        h->setValue(h->maximum() / 2);
        const int line = v->value();
        const int column = h->value();

        const widgets::LogText* shown = c.change(view, text);
        widgets::LogView fresh;
        fresh.setSource(shown);
        fresh.resize(c.size);
        settle(fresh);
        Bars expected = barsOf(fresh);
        if (c.keepsLine) std::get<2>(expected) = line;
        if (c.keepsColumn) std::get<6>(expected) = column;

        // At once: the vertical bar as it will stay; sideways, the lines not drawn yet
        // are not measured, so the range is at most what it will be.
        const Bars now = barsOf(view);
        EXPECT_EQ(
            std::make_tuple(std::get<0>(now), std::get<1>(now), std::get<2>(now), std::get<3>(now)),
            std::make_tuple(std::get<0>(expected), std::get<1>(expected), std::get<2>(expected),
                            std::get<3>(expected)))
            << "vertical bar (minimum, maximum, value, page) at once";
        EXPECT_LE(std::get<5>(now), std::get<5>(expected)) << "sideways range at once";
        EXPECT_LE(std::get<6>(now), std::get<5>(expected)) << "sideways place at once";

        settle(view);
        EXPECT_EQ(barsOf(view), expected) << "once drawn";
    }
}
