/*
 * Opens the reader window for an ISO14443-A or a TOPAZ product, clicks its buttons as a user
 * would, and checks what reached the reader, what the log holds and what the controls show.
 * Answers are queued on a scripted reader before the click, and the request strings it recorded
 * are compared afterwards; the last group runs the same window on a simulated board behind a
 * recording reader. A test opens a product first, since the helpers read the window pointer that
 * this sets. To act while a command is under way, a test posts a zero timer before the click,
 * because the click returns only when the command has ended.
 */
#include "iso14443a/iso14443a_window.hpp"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <map>

#include "core/hex_checks.hpp"
#include "core/log_entry.hpp"
#include "core/product_catalogue.hpp"
#include "core/status_bar.hpp"
#include "log_buttons.hpp"
#include "qstring_printer.hpp"
#include "reader/recording_reader.hpp"
#include "shown_lines.hpp"
#include "simboard/board_config.hpp"
#include "simboard/simulated_board.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/log_view.hpp"
#include "window_fixture.hpp"

using iso14443a::Iso14443aWindow;
using reader::ReaderFunction;

namespace {

// These captions go to core::SelectProduct, which decides the mode the window opens in. Tests also
// compare a caption with them to tell the modes apart, so pass these constants and not a copy of
// their text.
constexpr char kIso14443aProduct[] = "ISO14443-A Cards commands";
constexpr char kTopazProduct[] = "TOPAZ";

// Base of the tests below. Its helpers find controls by object name and turn them into plain
// values, so that a test compares strings and bit masks instead of widgets. They work on the
// window held in w, which must be set before the first helper is called and set to null once a
// test has let the window be deleted.
class Iso14443aWindowTest
    : public testsupport::WindowFixture<Iso14443aWindow, core::WindowKind::Iso14443A> {
  protected:
    // The tests on scripted answers leave the pointer null and program tc.scripted; the simulated
    // board tests hand in their own reader instead.
    explicit Iso14443aWindowTest(reader::ReaderLibrary* reader = nullptr) : WindowFixture(reader) {
        // The gain value has to be in place before a window loads, because the load writes it to
        // the board: it is the last byte of the expected register write 0904680101D1.
        tc.values().DemodGainValue = QStringLiteral("D1");
    }

    // Opens the window as the product menu does: the product chosen, then its window.
    Iso14443aWindow* openProduct(const char* caption) {
        // Choosing the product is what opens the window, so the lookup has to come after it. The
        // echo, select and register writes of the load are then dropped from the record, which
        // lets sent() and the call counts start with the command under test. A test of the load
        // itself must not come through here.
        core::SelectProduct(*tc.ctx, QString::fromLatin1(caption));
        w = static_cast<Iso14443aWindow*>(tc.ctx->windows().find(core::WindowKind::Iso14443A));
        tc.scripted.clearCalls();
        return w;
    }

    // Tries the name as an edit box first and falls back on a label, so a test can read a value
    // without knowing which of the two shows it.
    QString text(const QString& name) {
        if (auto* e = w->findChild<QLineEdit*>(name)) return e->text();
        return get<QLabel>(name)->text();
    }
    // Members of a control array are named by the array's name, an underscore and the index:
    // lblAnswerAnalysis and 2 give lblAnswerAnalysis_2.
    QString indexedText(const char* name, int i) {
        return text(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
    }
    // Asks for visibility relative to the window, so the result depends on the control and the
    // frames around it and not on whether the window itself is on screen. A control inside a
    // hidden frame counts as not shown.
    bool shown(const QString& name) { return get<QWidget>(name)->isVisibleTo(w); }
    // The ticked boxes of a check box array, as a bit mask.
    int ticks(const char* name) {
        // Box i gives bit i. With boxes 3 and 5 ticked the mask is 8 + 32 = 0x28, so a mask can be
        // compared directly with the flag or status byte that the boxes spell out.
        int mask = 0;
        for (int i = 0; i < 8; ++i) {
            if (get<QCheckBox>(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i))
                    ->isChecked())
                mask |= 1 << i;
        }
        return mask;
    }
    // The six rows come in the order of the answer: first byte, length, data, then the three
    // status bytes. Row 2 is therefore the data, which many tests pick out alone.
    std::vector<QString> analysisRows() {
        std::vector<QString> rows;
        for (int i = 0; i < 6; ++i) rows.push_back(indexedText("lblAnswerAnalysis", i));
        return rows;
    }
    // The panel counts as empty only when the six rows are blank and no status box is ticked; a
    // tick left over from an earlier answer fails the check just as a leftover text does.
    bool analysisEmpty() {
        for (const QString& r : analysisRows()) {
            if (!r.isEmpty()) return false;
        }
        return ticks("chk_respflag") == 0;
    }
    // Setting the text from code does not tell a box that the user has left it, so the commit is
    // made by hand for hex boxes. Tests that need raw pasted text call setText directly and skip
    // this step.
    void type(const QString& name, const QString& value) {
        auto* box = get<QLineEdit>(name);
        box->setText(value);
        if (auto* hex = qobject_cast<widgets::HexEntryBox*>(box)) hex->commit();
    }
    // Holds the send/receive requests only. Selects, register writes and echoes made by a
    // reconnect are counted separately through tc.scripted.
    std::vector<std::string> sent() { return tc.scripted.requestsTo(ReaderFunction::SendReceive); }
    // Builds the expected log text with the current time of the test clock. It is called after the
    // click, so the comparison needs the clock to give the same time as during the command.
    QString entry(const QString& title, const QString& request, const QString& answer) {
        return core::log_entry::titled(tc.clock.now(), title, QLatin1String(core::kLogSendRecv),
                                       request, answer);
    }
    // Cuts the log at the last line that starts with the date and keeps everything after it. Lines
    // without a date belong to the entry before them, which is how a write of two exchanges comes
    // back as one entry.
    QString lastEntry() {
        const QString& log = w->windowLogText();
        return log.mid(
            log.lastIndexOf(QStringLiteral("\r\n") + core::log_entry::dateText(tc.clock.now())));
    }
    QStringList viewLines() { return testsupport::shownLines(get<QListWidget>("lstReadView"), w); }
    // Types an address into the "from" box and leaves it.
    void typeAddress(const QString& address) { type("txtUserAddress_0", address); }
    // A write set-up, the panel's first rows typed, then Write.
    void writeRows(const char* setup, const QStringList& rows) {
        // The set-up button must come first because it opens the panel whose rows are filled next.
        // Rows beyond those given keep what the set-up put there. The address is taken from the
        // address box, so it has to be typed before this call.
        click(QString::fromLatin1(setup));
        for (int i = 0; i < rows.size(); ++i) {
            get<QLineEdit>(QStringLiteral("PWData_%1").arg(i))->setText(rows[i]);
        }
        click("cmdWriteUser");
    }
    // The step grid as the process numbers it: row 0 holds the column titles, column 0 the
    // step names, the grid's two headers.
    QString gridCell(int row, int column) {
        // One is taken off each index because both headers lie outside the item grid: gridCell(5,
        // 2) is item(4, 1), the answer of the fifth step. Row 0 needs a column of at least 1. The
        // header and cell items must exist even for unused rows, since their text is read without
        // a null check.
        auto* grid = get<QTableWidget>(QStringLiteral("fgAnticolProcess"));
        if (row == 0) return grid->horizontalHeaderItem(column - 1)->text();
        if (column == 0) return grid->verticalHeaderItem(row - 1)->text();
        return grid->item(row - 1, column - 1)->text();
    }
};

// ---- Load and modes --------------------------------------------------------------------

TEST_F(Iso14443aWindowTest, LoadLogsTheEchoAndTheFourExchangesOfTheModesSetUp) {
    using core::log_entry::titled;
    using core::log_entry::untitledWithoutRequest;
    // Only the select string, the titles and the heading differ between the modes. The three
    // register writes are the same for both and are therefore written once in the loop.
    const struct {
        const char* product;
        const char* select;
        const char* titles[4];
        const char* heading;
    } modes[] = {
        {kIso14443aProduct,
         "02000180",
         {"TQ73RN CONFIGURATION : ISO14443-A protocol", "ISO14443-A : CONFIG",
          "ISO14443-A : INCREASE DEMOD GAIN", "ISO14443-A : INCREASE DEC TOLERANCE"},
         "ISO14443-A Cards user interface"},
        {kTopazProduct,
         "02000300",
         {"TQ73RN CONFIGURATION : TOPAZ (ISO14443-A) protocol", "ISO14443-A TOPAZ : CONFIG",
          "ISO14443-A TOPAZ : INCREASE DEMOD GAIN", "ISO14443-A TOPAZ : INCREASE DEC TOLERANCE"},
         "TOPAZ (ISO14443-A) user interface"},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.product);
        // Both values are set to something the load must change, so the later checks for false and
        // 1 cannot pass on values that were already there.
        tc.values().ScriptLoopEnabled = true;
        tc.values().AddressByteCount = 2;
        tc.scripted.clearCalls();
        core::SelectProduct(*tc.ctx, QString::fromLatin1(m.product));
        // The window is looked up here and not through openProduct, which would erase the very
        // exchanges this test compares.
        w = static_cast<Iso14443aWindow*>(tc.ctx->windows().find(core::WindowKind::Iso14443A));
        ASSERT_NE(w, nullptr);

        const QDateTime now = tc.clock.now();
        // The expected log is the whole text and not a part of it, so an additional exchange or
        // another order of the steps fails the test. The register entries show a blank after the
        // leading 01, while the requests recorded by the reader have none.
        const QString log =
            untitledWithoutRequest(now, core::kLogEcho, "5500") +
            titled(now, m.titles[0], core::kLogSelect, m.select, "0000") +
            titled(now, m.titles[1], core::kLogKvCmdRegister, "01 09043A005804", "0000") +
            titled(now, m.titles[2], core::kLogKvCmdRegister, "01 0904680101D1", "0000") +
            titled(now, m.titles[3], core::kLogKvCmdRegister,
                   "01 09110B00241204880F1F3F3F01000505005500", "0000") +
            "\r\n";
        EXPECT_EQ(w->windowLogText(), log);
        // The log text kept by the window ends its lines with a carriage return and line feed,
        // while the view's plain text has line feeds alone, so the expected text is converted
        // first.
        EXPECT_EQ(get<widgets::LogView>("rtfISO14443ALogEdit")->toPlainText(),
                  QString(log).replace("\r\n", "\n"));
        EXPECT_EQ(tc.scripted.requestsTo(ReaderFunction::KvCmd),
                  (std::vector<std::string>{"0109043A005804", "010904680101D1",
                                            "0109110B00241204880F1F3F3F01000505005500"}));
        EXPECT_EQ(text("lbl_title_ISO14443A"), m.heading);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("   ISO14443-A  user interface  ") +
                                        tc.values().SelectedProduct.Reference);
        EXPECT_FALSE(tc.values().ScriptLoopEnabled);
        EXPECT_EQ(tc.values().AddressByteCount, 1);
        // The exchanges of the load appear in the log alone: the request and answer boxes are
        // still empty and the flag editor stands at 00 with no box ticked.
        EXPECT_EQ(text("txt_ISO14443A_request"), "");
        EXPECT_EQ(text("txt_ISO14443A_answer"), "");
        EXPECT_EQ(text("txt_ISO14443A_transFlag"), "00");
        EXPECT_EQ(ticks("chk_TQ73RN_transmission_flag"), 0);
    }
}

TEST_F(Iso14443aWindowTest, EachModeShowsItsOwnControls) {
    // The three lists split the controls by mode. A control listed as belonging to one mode is
    // checked in both windows: it must be shown in its own and hidden in the other.
    const char* isoOnly[] = {"cmd_ISO14443A_REQA",
                             "cmd_ISO14443A_WUPA",
                             "cmd_ISO14443A_HALT",
                             "cmd_ISO14443A_Anticol_2",
                             "cmd_ISO14443A_Select_0",
                             "txtUIDforSelect123",
                             "FraAnticolRoutine",
                             "lblISO14443A_answer_analysis_3",
                             "lblISO14443A_answer_analysis_5",
                             "Line2",
                             "chk_respflag_7"};
    const char* topazOnly[] = {"cmd_ISO14443A_TOPAZ_REQA",
                               "cmd_ISO14443A_TOPAZ_RID",
                               "txtHR0_TOPAZ",
                               "txtHR1_TOPAZ",
                               "txtUID_cmdSelect",
                               "lblUID_TOPAZ"};
    const char* both[] = {
        "fraISO14443A_TQ73RN_TransmissionFlag", "txt_ISO14443A_AnyFrame", "cmd_ISO14443A_SendFrame",
        "lblISO14443A_answer_analysis_2",       "lblAnswerAnalysis_4",    "rtfISO14443ALogEdit"};
    for (const char* product : {kIso14443aProduct, kTopazProduct}) {
        SCOPED_TRACE(product);
        openProduct(product);
        // This compares addresses and not text. It works because the loop runs over the two
        // constants themselves.
        const bool topaz = product == kTopazProduct;
        for (const char* c : isoOnly) EXPECT_EQ(shown(c), !topaz) << c;
        for (const char* c : topazOnly) EXPECT_EQ(shown(c), topaz) << c;
        for (const char* c : both) EXPECT_TRUE(shown(c)) << c;
        // The argument of the ANTICOL frames is never shown.
        EXPECT_FALSE(shown("txtISO14443A_Anticol_Arg"));
    }
    // The loop ended in the TOPAZ window, which hides the process frame, so the type A window is
    // opened again to read the column titles of the grid.
    openProduct(kIso14443aProduct);
    EXPECT_EQ(gridCell(0, 1), "request");
    EXPECT_EQ(gridCell(0, 2), "answer");
}

TEST_F(Iso14443aWindowTest, SaveLogWritesTheLogToTheChosenFileAndClearLogEmptiesIt) {
    openProduct(kIso14443aProduct);
    // One exchange is made first so that the log holds a command entry. Without it the saved file
    // and the cleared log would prove little.
    click("cmd_ISO14443A_REQA");
    ASSERT_TRUE(w->windowLogText().contains("ISO14443-A REQA"));
    testsupport::expectSaveAndClearLog(tc, w, [this] { return w->windowLogText(); },
                                       {QStringLiteral("rtfISO14443ALogEdit")});
}

// ---- REQA, WUPA, HALT and the answer analysis ----------------------------------------

TEST_F(Iso14443aWindowTest, ReqaWupaAndHaltSendTheirFrameAndFlagAndAnalyseTheAnswer) {
    openProduct(kIso14443aProduct);
    // The flag byte is the last byte of each request: 26 and 52 go out with 07, and 5000 with 28.
    // The bits column is the same byte read back from the tick boxes.
    const struct {
        const char* button;
        const char* request;
        const char* flag;
        int bits;
        const char* title;
    } cases[] = {
        {"cmd_ISO14443A_REQA", "2607", "07", 0x07, "ISO14443-A REQA"},
        {"cmd_ISO14443A_WUPA", "5207", "07", 0x07, "ISO14443-A WUPA"},
        {"cmd_ISO14443A_HALT", "500028", "28", 0x28, "ISO14443-A HALT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        tc.scripted.clearCalls();
        tc.scripted.queue(ReaderFunction::SendReceive, 0, "80054400080000");
        // A wrong flag is put into the editor before each click, so the expected 07 or 28 can only
        // come from the command itself.
        type("txt_ISO14443A_transFlag", "FF");
        click(c.button);
        EXPECT_EQ(sent(), std::vector<std::string>{c.request});
        EXPECT_EQ(text("txt_ISO14443A_transFlag"), QLatin1String(c.flag));
        EXPECT_EQ(ticks("chk_TQ73RN_transmission_flag"), c.bits);
        EXPECT_EQ(text("txt_ISO14443A_request"), c.request);
        EXPECT_EQ(lastEntry(), entry(c.title, c.request, "80054400080000"));
        // Reading 80054400080000 from both ends gives the rows: 80 and 05 in front, 08, 00 and 00
        // at the back, and 4400 in between as data. The first of the three status bytes, 08, sets
        // box 3 and so the mask 0x08.
        EXPECT_EQ(analysisRows(), (std::vector<QString>{"80", "05", "4400", "08", "00", "00"}));
        EXPECT_EQ(ticks("chk_respflag"), 0x08);
    }
}

TEST_F(Iso14443aWindowTest, OnlyAReceivedFrameAfterASucceededCallIsAnalysed) {
    openProduct(kIso14443aProduct);
    // The order matters: the first two cases fill the panel, so the later ones also show that a
    // click empties what the answer before it left there. B0 ticks boxes 4, 5 and 7, and 80 ticks
    // box 7 alone.
    const struct {
        reader::LibraryStatus status;
        const char* answer;
        int bits;  // -1: the panel stays empty
    } cases[] = {
        {0, "8003B00102", 0xB0},
        {0, "8008C3D4E5F604800304", 0x80},
        {0, "87", -1},
        {0, "900344", -1},
        // What a failed call left behind is shown and logged, never explained.
        {1, "80054400080000", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        tc.scripted.queue(ReaderFunction::SendReceive, c.status, c.answer);
        click("cmd_ISO14443A_REQA");
        // The raw answer is shown whatever the status says; only its explanation depends on the
        // call having succeeded.
        EXPECT_EQ(text("txt_ISO14443A_answer"), c.answer);
        EXPECT_EQ(text("txt_ISO14443A_transFlag"), "07");
        if (c.bits < 0) {
            EXPECT_TRUE(analysisEmpty());
        } else {
            EXPECT_EQ(ticks("chk_respflag"), c.bits);
        }
    }
}

// Every button that explains its answer, in both kinds of window ("Send any frame" leaves
// the panel as it was): the frame a failed call left in the buffer, good-looking as it is,
// is never explained; the same frame after a call that succeeded is.
TEST_F(Iso14443aWindowTest, NoButtonExplainsWhatAFailedCallLeftBehind) {
    const struct {
        const char* product;
        std::vector<const char*> buttons;
    } windows[] = {
        {kIso14443aProduct,
         {"cmd_ISO14443A_REQA", "cmd_ISO14443A_WUPA", "cmd_ISO14443A_HALT",
          "cmd_ISO14443A_Anticol_0", "cmd_ISO14443A_Anticol_1", "cmd_ISO14443A_Anticol_2",
          "cmd_ISO14443A_Select_0", "cmd_ISO14443A_Select_1", "cmd_ISO14443A_Select_2"}},
        {kTopazProduct, {"cmd_ISO14443A_TOPAZ_REQA", "cmd_ISO14443A_TOPAZ_RID"}},
    };
    for (const auto& window : windows) {
        openProduct(window.product);
        // The SELECT buttons send what this box holds, so it is filled once for all three levels.
        // The TOPAZ window hides the box and needs no such text.
        if (std::string(window.product) == kIso14443aProduct)
            type("txtUIDforSelect123", "8804A1B29F");
        for (const char* button : window.buttons) {
            SCOPED_TRACE(std::string(window.product) + " " + button);
            // The failed call comes first and the good one second. From the second button on, the
            // failed call therefore meets a panel that the button before it has filled, and must
            // clear it.
            for (const reader::LibraryStatus status : {1, 0}) {
                tc.scripted.queue(ReaderFunction::SendReceive, status, "80054400080000");
                click(button);
                EXPECT_EQ(analysisEmpty(), status != 0);
            }
        }
    }
}

// ---- Single-step cascade ------------------------------------------------------------

TEST_F(Iso14443aWindowTest, SingleStepsSendTheLevelsSelectCodeAndTheBoxesAsTyped) {
    openProduct(kIso14443aProduct);
    type("txtUIDforSelect123", "8804A1B29F");
    // A request is the level's code 93, 95 or 97, then 20 for ANTICOL or 70 and the typed bytes
    // for SELECT, then the flag. Level 1 SELECT is 93, 70, 8804A1B29F and 28. The same typed bytes
    // go out at each level, because the single steps do not work out the part themselves.
    const struct {
        const char* button;
        const char* request;
        const char* title;
        int bits;
    } cases[] = {
        {"cmd_ISO14443A_Anticol_0", "932008", "ISO14443-A ANTICOL 1", 0x08},
        {"cmd_ISO14443A_Anticol_1", "952008", "ISO14443-A ANTICOL 2", 0x08},
        {"cmd_ISO14443A_Anticol_2", "972008", "ISO14443-A ANTICOL 3", 0x08},
        {"cmd_ISO14443A_Select_0", "93708804A1B29F28", "ISO14443-A SELECT 1", 0x28},
        {"cmd_ISO14443A_Select_1", "95708804A1B29F28", "ISO14443-A SELECT 2", 0x28},
        {"cmd_ISO14443A_Select_2", "97708804A1B29F28", "ISO14443-A SELECT 3", 0x28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        tc.scripted.clearCalls();
        click(c.button);
        EXPECT_EQ(sent(), std::vector<std::string>{c.request});
        EXPECT_EQ(ticks("chk_TQ73RN_transmission_flag"), c.bits);
        // Nothing was queued, so the scripted reader gives its usual answer 8700. It is logged
        // like another answer but has no frame to explain.
        EXPECT_EQ(lastEntry(), entry(c.title, c.request, "8700"));
        EXPECT_TRUE(analysisEmpty());
    }
    // An empty box is not refused: the frame goes out as 93, 70 and the flag, with no bytes
    // between them.
    type("txtUIDforSelect123", "");
    tc.scripted.clearCalls();
    click("cmd_ISO14443A_Select_0");
    EXPECT_EQ(sent(), std::vector<std::string>{"937028"});
    // The single steps leave the process's UID box and grid alone.
    EXPECT_EQ(text("txtAnticolisionProcessUID"), "");
    EXPECT_EQ(gridCell(1, 0), "");
}

// ---- Send any frame ---------------------------------------------------------------------

TEST_F(Iso14443aWindowTest, SendAnyFrameSendsTheTypedFrameWithoutBlanksAndLeavesFlagAndPanel) {
    openProduct(kIso14443aProduct);
    // A REQA first puts 07 into the flag editor and 4400 into the panel. The checks after the
    // typed frame need these values to show that sending it changed neither.
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "80054400080000");
    click("cmd_ISO14443A_REQA");
    tc.scripted.clearCalls();

    click("cmd_ISO14443A_SendFrame");  // empty box: nothing
    EXPECT_TRUE(sent().empty());

    type("txt_ISO14443A_AnyFrame", "500028");
    click("cmd_ISO14443A_SendFrame");
    // The typed frame goes out as it stands, its last byte serving as the flag; nothing is added
    // from the flag editor, which still holds 07.
    EXPECT_EQ(sent(), std::vector<std::string>{"500028"});
    EXPECT_EQ(lastEntry(), entry("SEND FRAME", "500028", "8700"));
    EXPECT_EQ(text("txt_ISO14443A_transFlag"), "07");
    EXPECT_EQ(analysisRows()[2], "4400");

    // Pasted text that is not hex is refused, not sent.
    tc.scripted.clearCalls();
    // The text is set directly, as pasting would do, so the blanks are still in the box at the
    // click. They are taken out before sending, and the box then shows the joined text 022000.
    get<QLineEdit>("txt_ISO14443A_AnyFrame")->setText(QStringLiteral("02 20 00"));
    click("cmd_ISO14443A_SendFrame");
    EXPECT_EQ(sent(), std::vector<std::string>{"022000"});
    EXPECT_EQ(text("txt_ISO14443A_AnyFrame"), "022000");
}

// Pasted text gets past the key filters: what is not hex is refused by the name of its
// box, before anything is shown, sent or logged.
TEST_F(Iso14443aWindowTest, ABoxHoldingTextThatIsNotHexIsRefusedByNameAndNothingIsSent) {
    openProduct(kIso14443aProduct);
    const struct {
        const char* box;
        const char* text;
        const char* button;
        const char* name;
    } cases[] = {
        {"txtUIDforSelect123", "xyz!", "cmd_ISO14443A_Select_0", "data for Select"},
        {"txt_ISO14443A_AnyFrame", "26 0g", "cmd_ISO14443A_SendFrame", "Send any frame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        const QString log = w->windowLogText();
        // The beep count and the log are recorded for each case, because both cases run in one
        // window and only the change made by this click counts.
        const int beeps = tc.ui.beeps();
        get<QLineEdit>(c.box)->setText(QString::fromLatin1(c.text));
        // The message has to be announced before the click. The later check that the prepared
        // replies were used up shows that it really appeared.
        tc.ui.expectMessage();
        click(c.button);
        EXPECT_TRUE(sent().empty());
        ASSERT_FALSE(tc.ui.messages().empty());
        EXPECT_EQ(tc.ui.messages().back().text, core::notHexRefusalText(c.name));
        EXPECT_EQ(tc.ui.beeps(), beeps + 1);
        EXPECT_EQ(w->windowLogText(), log);
        // The flag editor still stands at its load value, so the refusal came before the command
        // wrote its own flag there.
        EXPECT_EQ(text("txt_ISO14443A_transFlag"), "00");
        EXPECT_TRUE(tc.ui.allRepliesUsed());
    }
}

// ---- Lost board ---------------------------------------------------------------------

TEST_F(Iso14443aWindowTest, ALostBoardIsReconnectedInTheWindowsModeAndEachCallRepeatedOnce) {
    // Thirty-two characters make sixteen zero bytes, the data part of a compatibility write whose
    // four rows were left as the set-up filled them.
    const std::string sixteenZeros(32, '0');
    const struct {
        const char* product;
        const char* setup;  // the write set-up clicked before the button, if any
        const char* button;
        std::vector<std::string> requests;  // one per exchange of the command
        const char* select;
    } cases[] = {
        {kIso14443aProduct, nullptr, "cmd_ISO14443A_REQA", {"2607"}, "02000180"},
        {kIso14443aProduct, nullptr, "cmd_ISO14443A_Anticol_0", {"932008"}, "02000180"},
        {kIso14443aProduct, nullptr, "cmd_ISO14443A_SendFrame", {"5207"}, "02000180"},
        {kIso14443aProduct, nullptr, "cmd_ISO14443A_Read", {"300028"}, "02000180"},
        {kIso14443aProduct, "cmd_ISO14443A_Write", "cmdWriteUser", {"A2000000000028"}, "02000180"},
        // Each of its two exchanges on its own.
        {kIso14443aProduct,
         "cmd_ISO14443A_Write_compatibility",
         "cmdWriteUser",
         {"A00028", sixteenZeros + "28"},
         "02000180"},
        {kTopazProduct, nullptr, "cmd_ISO14443A_TOPAZ_REQA", {"2607"}, "02000300"},
        {kTopazProduct, nullptr, "cmd_ISO14443A_TOPAZ_RID", {"78000000000000A8"}, "02000300"},
        // The raw frame too: a TOPAZ window is never left set up for type A.
        {kTopazProduct, nullptr, "cmd_ISO14443A_SendFrame", {"5207"}, "02000300"},
        {kTopazProduct, nullptr, "cmd_ISO14443A_Read", {"010000A8"}, "02000300"},
        {kTopazProduct, "cmd_ISO14443A_TOPAZ_Write_E", "cmdWriteUser", {"530000A8"}, "02000300"},
        {kTopazProduct, "cmd_ISO14443A_TOPAZ_Write_NE", "cmdWriteUser", {"1A0000A8"}, "02000300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + (c.setup ? c.setup : c.button));
        openProduct(c.product);
        // The frame is typed for each case, though only the send button uses it, which keeps the
        // loop free of a special case.
        type("txt_ISO14443A_AnyFrame", "5207");
        if (c.setup) click(c.setup);
        std::vector<std::string> twice;
        // Status 5 stands for the lost board and triggers the reconnect; status 1 for the repeat
        // is a failure that is not tried again. The compatibility write thus sends A00028 twice
        // and then its sixteen bytes twice, four requests in all.
        for (const std::string& r : c.requests) {
            tc.scripted.queue(ReaderFunction::SendReceive, 5, "stale");
            tc.scripted.queue(ReaderFunction::SendReceive, 1, "8700");
            twice.insert(twice.end(), {r, r});
        }
        click(c.button);
        const auto exchanges = static_cast<int>(c.requests.size());
        EXPECT_EQ(sent(), twice);
        // Each lost exchange brings one reconnect, made of one select in the window's own mode and
        // three register writes. For the compatibility write that is two selects and six writes.
        EXPECT_EQ(tc.scripted.requestsTo(ReaderFunction::Select),
                  std::vector<std::string>(c.requests.size(), c.select));
        EXPECT_EQ(tc.scripted.countOf(ReaderFunction::KvCmd), 3 * exchanges);
        // The text left by the lost call is replaced by the answer of the repeat, and the log has
        // one send line for each exchange and not one for each attempt.
        EXPECT_EQ(text("txt_ISO14443A_answer"), "8700");
        EXPECT_EQ(w->windowLogText().count(QLatin1String(core::kLogSendRecv)), exchanges);
    }
}

TEST_F(Iso14443aWindowTest, ABoardAbsentAtLoadLeavesAUsableWindowMarkedNotConnected) {
    // The status panel is first set to the connected phrase, so the opposite phrase found at the
    // end must come from the failed load.
    tc.ctx->statusBar().setPanelText(1, QString::fromLatin1(core::kBoardConnectedPhrase));
    tc.scripted.setDefault(ReaderFunction::Echo, 5);
    tc.scripted.setDefault(ReaderFunction::Select, 5);
    tc.scripted.setDefault(ReaderFunction::KvCmd, 5);
    tc.scripted.setDefault(ReaderFunction::UsbHandleCheck, 1);
    // The product is chosen without openProduct because the calls made during the load are what is
    // counted here.
    core::SelectProduct(*tc.ctx, QString::fromLatin1(kTopazProduct));
    w = static_cast<Iso14443aWindow*>(tc.ctx->windows().find(core::WindowKind::Iso14443A));
    ASSERT_NE(w, nullptr);
    // Four echoes (two attempts, each repeated), the select twice, each write once.
    EXPECT_EQ(tc.scripted.countOf(ReaderFunction::Echo), 4);
    EXPECT_EQ(tc.scripted.requestsTo(ReaderFunction::Select),
              (std::vector<std::string>{"02000300", "02000300"}));
    EXPECT_EQ(tc.scripted.countOf(ReaderFunction::KvCmd), 3);
    EXPECT_EQ(tc.ctx->statusBar().panelText(1),
              QString::fromLatin1(core::kBoardNotConnectedPhrase));
    EXPECT_TRUE(shown("cmd_ISO14443A_TOPAZ_RID"));
    EXPECT_TRUE(get<QWidget>("cmd_ISO14443A_TOPAZ_RID")->isEnabled());
}

// ---- TOPAZ identification --------------------------------------------------------------

TEST_F(Iso14443aWindowTest, RidFillsTheIdentificationAndTopazReqaEmptiesIt) {
    openProduct(kTopazProduct);
    // The data after the length reads 11, 48, 11223344 and then further bytes. The first two fill
    // the HR boxes and the next four the UID box.
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "800B114811223344591B080000");
    click("cmd_ISO14443A_TOPAZ_RID");
    EXPECT_EQ(sent(), std::vector<std::string>{"78000000000000A8"});
    EXPECT_EQ(text("txt_ISO14443A_transFlag"), "A8");
    EXPECT_EQ(ticks("chk_TQ73RN_transmission_flag"), 0xA8);
    EXPECT_EQ(text("txtHR0_TOPAZ"), "11");
    EXPECT_EQ(text("txtHR1_TOPAZ"), "48");
    EXPECT_EQ(text("txtUID_cmdSelect"), "11223344");
    // In TOPAZ mode the rest of the answer stays in one row, status bytes included, so the last
    // three rows are empty.
    EXPECT_EQ(analysisRows(),
              (std::vector<QString>{"80", "0B", "114811223344591B080000", "", "", ""}));
    EXPECT_EQ(lastEntry(),
              entry("ISO14443-A TOPAZ RID", "78000000000000A8", "800B114811223344591B080000"));

    // This answer succeeds and still empties the three identification boxes: the UID of an earlier
    // RID is not kept past a new REQA.
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "80050C00080000");
    click("cmd_ISO14443A_TOPAZ_REQA");
    EXPECT_EQ(text("txtUID_cmdSelect"), "");
    EXPECT_EQ(text("txtHR0_TOPAZ"), "");
    EXPECT_EQ(text("txt_ISO14443A_transFlag"), "07");
    EXPECT_EQ(analysisRows()[2], "0C00080000");
    EXPECT_EQ(lastEntry(), entry("ISO14443-A TOPAZ REQA", "2607", "80050C00080000"));

    // A cut answer fills what it holds; a failed one nothing.
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "8005114811");
    // After the length the answer 8005114811 holds only three bytes, so the HR boxes get 11 and 48
    // and the UID box the single byte 11.
    click("cmd_ISO14443A_TOPAZ_RID");
    EXPECT_EQ(text("txtHR1_TOPAZ"), "48");
    EXPECT_EQ(text("txtUID_cmdSelect"), "11");
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "8700");
    click("cmd_ISO14443A_TOPAZ_RID");
    EXPECT_EQ(text("txtHR0_TOPAZ"), "");
    EXPECT_EQ(text("txtUID_cmdSelect"), "");
    EXPECT_TRUE(analysisEmpty());
}

TEST_F(Iso14443aWindowTest, TheTopazUidIsReadOnlyForTheUser) {
    openProduct(kTopazProduct);
    auto* uid = get<widgets::HexEntryBox>("txtUID_cmdSelect");
    EXPECT_TRUE(uid->isReadOnly());
    // Keys are sent straight to the box, past any disabled state of the window. Neither the letter
    // nor the valid hex digit may change the text, and the two together give exactly one beep.
    uid->setFocus();
    QKeyEvent g(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier, QStringLiteral("g"));
    QCoreApplication::sendEvent(uid, &g);
    QKeyEvent five(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QCoreApplication::sendEvent(uid, &five);
    EXPECT_EQ(uid->text(), "");
    EXPECT_EQ(tc.ui.beeps(), 1);
}

// ---- The anticollision process on scripted answers ------------------------------------

// Runs one after the other in the same window, each shorter than the one before: a run
// shows its own steps and UID only.
TEST_F(Iso14443aWindowTest, ProcessStopsAtTheFirstAnswerThatDoesNotLetItGoOn) {
    openProduct(kIso14443aProduct);
    // Queues the answers in the order in which the steps will ask for them and starts the process.
    // Each run below queues one answer for each request it expects; a step beyond the queue gets
    // 8700, as in the run with no answers.
    const auto process = [this](std::initializer_list<const char*> answers) {
        tc.scripted.clearCalls();
        for (const char* a : answers) tc.scripted.queue(ReaderFunction::SendReceive, 0, a);
        click("cmd_ISO14443A_Anticol_Process");
    };
    // Counts the rows that have a step name, up to the seven that REQA and two steps for each of
    // three levels can fill. The rows after them must be blank in both columns, which catches text
    // left by a longer run.
    const auto stepsShown = [this] {
        int rows = 0;
        while (rows < 7 && !gridCell(rows + 1, 0).isEmpty()) ++rows;
        for (int row = rows + 1; row <= 7; ++row) {
            EXPECT_EQ(gridCell(row, 1) + gridCell(row, 2), "") << row;
        }
        return rows;
    };

    // A short-frame REQA answer goes on at once; SELECT 2 refused ends the run at row 5.
    process({"900344", "80088804A1B29F080000", "800604DA17080000", "8008C3D4E5F604080000", "8700"});
    // The first part 8804A1B2 starts with the cascade tag 88, so only 04A1B2 belongs to the UID.
    // The second part adds C3D4E5F6. The byte after each part is its check byte: 88, 04, A1 and B2
    // combined by exclusive or give 9F.
    EXPECT_EQ(sent(), (std::vector<std::string>{"2607", "932008", "93708804A1B29F28", "952008",
                                                "9570C3D4E5F60428"}));
    EXPECT_EQ(stepsShown(), 5);
    EXPECT_EQ(gridCell(5, 0), "SELECT 2");
    EXPECT_EQ(gridCell(5, 2), " 8700");
    // The UID is complete although SELECT 2 failed, because each part is added from its ANTICOL
    // answer and not from the SELECT that follows.
    EXPECT_EQ(text("txtAnticolisionProcessUID"), "04A1B2C3D4E5F6");
    EXPECT_EQ(text("txt_ISO14443A_transFlag"), "28");
    EXPECT_TRUE(analysisEmpty());

    // SELECT 1 unanswered though its part began with the cascade tag: no level 2.
    process({"80054400080000", "80088804A1B29F080000", "8700"});
    EXPECT_EQ(sent(), (std::vector<std::string>{"2607", "932008", "93708804A1B29F28"}));
    EXPECT_EQ(stepsShown(), 3);
    EXPECT_EQ(text("txtAnticolisionProcessUID"), "04A1B2");

    // No tag: only the REQA row.
    process({});
    EXPECT_EQ(sent(), std::vector<std::string>{"2607"});
    EXPECT_EQ(stepsShown(), 1);
    EXPECT_EQ(gridCell(1, 0), "REQ A");
    EXPECT_EQ(gridCell(1, 1), " 2607");
    EXPECT_EQ(gridCell(1, 2), " 8700");
    EXPECT_EQ(text("txtAnticolisionProcessUID"), "");
    EXPECT_TRUE(analysisEmpty());
}

// What several tags answer together is no tag's UID: the process shows the answer, no UID,
// sends no SELECT of it, and says why.
TEST_F(Iso14443aWindowTest, ProcessStopsAtAnAnticolAnswerNoSingleTagGave) {
    openProduct(kIso14443aProduct);
    const QString resolve = QStringLiteral(
        "\r\n\t\t\tTo reach one tag: leave it alone on the antenna, or send your own ANTICOL "
        "with \"Send any frame\":"
        "\r\n\t\t\tSEL code, NVB, the UID bits up to the colliding one (set it 0 or 1), then "
        "the flag byte 0n, n the bits of the last byte.");
    // In the first case the status byte 88 includes the collision flag 80, and the two bytes after
    // it name byte 2 and bit 2. In the last case the status is a plain 08, but the bytes 88, 04,
    // A1 and B2 give the check byte 9F where the answer has FF.
    const struct {
        std::vector<const char*> answers;
        std::vector<std::string> requests;
        const char* note;
    } cases[] = {
        {{"80054400080000", "80088804ADB6BF880202"},
         {"2607", "932008"},
         "ANTICOL 1: collision found at byte 2 bit 2: several tags answered, no UID is shown."},
        // Level 1 was one part for both tags; the UID box keeps none of it.
        {{"80054400080000", "80088804A1B29F080000", "800604DA17080000", "8008C3D4F7F7E4880201"},
         {"2607", "932008", "93708804A1B29F28", "952008"},
         "ANTICOL 2: collision found at byte 2 bit 1: several tags answered, no UID is shown."},
        // No collision reported, but the bytes are not one tag's.
        {{"80054400080000", "80088804A1B2FF080000"},
         {"2607", "932008"},
         "ANTICOL 1: the BCC does not match the UID bytes: several tags answered, no UID is "
         "shown."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        tc.scripted.clearCalls();
        for (const char* a : c.answers) tc.scripted.queue(ReaderFunction::SendReceive, 0, a);
        click("cmd_ISO14443A_Anticol_Process");
        EXPECT_EQ(sent(), c.requests);
        // The last request is the ANTICOL that stopped the run, so its row number equals the
        // number of requests. An unnamed row after it shows that no SELECT was started.
        const int row = static_cast<int>(c.requests.size());
        EXPECT_EQ(gridCell(row, 2), QLatin1Char(' ') + QLatin1String(c.answers.back()));
        EXPECT_EQ(gridCell(row + 1, 0), "");
        // In the second case level 1 had already given three UID bytes; they must be gone as well,
        // since a part of a UID would look like a result.
        EXPECT_EQ(text("txtAnticolisionProcessUID"), "");
        EXPECT_TRUE(w->windowLogText().endsWith(
            core::log_entry::progressLine(tc.clock.now(), QLatin1String(c.note) + resolve)))
            << w->windowLogText().right(300).toStdString();
    }
}

// Of the flags of the error status, the collision flag alone says several tags answered an
// ANTICOL; with any other flag the part whose BCC matches goes on to its SELECT.
TEST_F(Iso14443aWindowTest, OnlyTheCollisionFlagOfAnAnticolAnswerStopsTheProcess) {
    openProduct(kIso14443aProduct);
    // The decisive bit is 80. It is set in 88 and B8, while 18, 28 and 48 have other bits beside
    // the 08 and go on. Place bytes of zero go with the cases without a collision.
    const struct {
        const char* statusAndPlace;
        bool stops;
    } cases[] = {
        {"080000", false}, {"180000", false}, {"280000", false},
        {"480000", false}, {"880202", true},  {"B80202", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statusAndPlace);
        tc.scripted.clearCalls();
        // The log grows over the cases, so only the text added by this run is searched. Otherwise
        // the note of an earlier run could be taken for this one's.
        const qsizetype logged = w->windowLogText().size();
        tc.scripted.queue(ReaderFunction::SendReceive, 0, "80054400080000");
        tc.scripted.queue(ReaderFunction::SendReceive, 0,
                          std::string("80088804A1B29F") + c.statusAndPlace);
        // A third answer is queued only when a SELECT will ask for it; a run that stops at ANTICOL
        // would leave it unused.
        if (!c.stops) tc.scripted.queue(ReaderFunction::SendReceive, 0, "8700");
        click("cmd_ISO14443A_Anticol_Process");
        const QString note = w->windowLogText().mid(logged);
        if (c.stops) {
            EXPECT_EQ(sent(), (std::vector<std::string>{"2607", "932008"}));
            EXPECT_TRUE(note.contains("ANTICOL 1: collision found at byte 2 bit 2"))
                << note.toStdString();
        } else {
            EXPECT_EQ(sent(), (std::vector<std::string>{"2607", "932008", "93708804A1B29F28"}));
            EXPECT_FALSE(note.contains("collision")) << note.toStdString();
        }
    }
}

TEST_F(Iso14443aWindowTest, ProcessStepWithALostBoardHasOneRowAndOneEntryWithTheRepeat) {
    openProduct(kIso14443aProduct);
    // The first REQA reports a lost board and is repeated, which explains the two 2607 requests.
    // The part 04A1B2C3 does not start with 88, so its four bytes are the whole UID and one level
    // is enough; its check byte is D4.
    tc.scripted.queue(ReaderFunction::SendReceive, 5, "");
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "80054400080000");
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "800804A1B2C3D4080000");
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "800608B6DD080000");
    click("cmd_ISO14443A_Anticol_Process");
    EXPECT_EQ(sent(), (std::vector<std::string>{"2607", "2607", "932008", "937004A1B2C3D428"}));
    // The row shows the answer of the repeat; the empty answer of the lost call does not get a row
    // of its own.
    EXPECT_EQ(gridCell(1, 2), " 80054400080000");
    EXPECT_EQ(gridCell(3, 0), "SELECT 1");
    EXPECT_EQ(gridCell(4, 0), "");
    EXPECT_EQ(text("txtAnticolisionProcessUID"), "04A1B2C3");
    EXPECT_EQ(w->windowLogText().count("ISO14443-A REQA"), 1);
    EXPECT_EQ(analysisRows()[2], "08B6DD");
}

TEST_F(Iso14443aWindowTest, ClosingTheWindowDuringTheProcessEndsItWithoutTouchingIt) {
    openProduct(kIso14443aProduct);
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "80054400080000");
    QPointer<Iso14443aWindow> guard(w);
    // The timer cannot fire before the click. It fires when the process lets events run in its
    // pause after the REQA, so the window closes in the middle of the run. The guard turns null by
    // itself once the window is deleted.
    QTimer::singleShot(0, w, [this] { w->close(); });
    click("cmd_ISO14443A_Anticol_Process");
    // The REQA's pause saw the close: no ANTICOL followed.
    EXPECT_EQ(sent(), std::vector<std::string>{"2607"});
    // No event loop runs here that would carry out a deferred delete, so it is forced. The window
    // pointer is then cleared because it would point at a deleted object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    w = nullptr;
}

// The process's button is off while the process runs, and shows it: a click in its pause
// starts no second process.
TEST_F(Iso14443aWindowTest, AProcessClickDuringTheProcessesPauseStartsNoSecondProcess) {
    openProduct(kIso14443aProduct);
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "80054400080000");
    auto* process = get<QPushButton>(QStringLiteral("cmd_ISO14443A_Anticol_Process"));
    bool offInThePause = false;
    // Runs inside the pause of the first process. The state of the button is recorded there and
    // checked after the click has returned, when the button must be on again.
    QTimer::singleShot(0, w, [&] {
        offInThePause = !process->isEnabled();
        click("cmd_ISO14443A_Anticol_Process");
    });
    click("cmd_ISO14443A_Anticol_Process");
    // Only REQA was given a good answer, so the run ends with its ANTICOL. A second process would
    // have added another 2607 to the list.
    EXPECT_EQ(sent(), (std::vector<std::string>{"2607", "932008"}));
    EXPECT_TRUE(offInThePause);
    EXPECT_TRUE(process->isEnabled());
}

// ---- Memory read ---------------------------------------------------------------------

// A READ answer: 16 bytes (pages n to n+3), the tag's CRC and the transceiver's status.
const char kReadAnswer[] = "80150102030405060708090A0B0C0D0E0F10ABCD080000";

TEST_F(Iso14443aWindowTest, ReadShowsTheFourPagesFromTheTypedAddress) {
    openProduct(kIso14443aProduct);  // 64 pages: highest page 3F
    // The answer carries four pages whatever the address is. For 3F the next page number 40 is
    // masked with 3F to 00, so the lines run 003F, 0000, 0001, 0002. A single typed digit is
    // widened, from 4 to 04, in the request and in both address boxes.
    const struct {
        const char* typed;
        const char* request;
        const char* shown;
        QStringList addresses;
    } cases[] = {
        {"4", "300428", "04", {"0004", "0005", "0006", "0007"}},
        {"3F", "303F28", "3F", {"003F", "0000", "0001", "0002"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        tc.scripted.clearCalls();
        tc.scripted.queue(ReaderFunction::SendReceive, 0, kReadAnswer);
        typeAddress(c.typed);
        click("cmd_ISO14443A_Read");
        EXPECT_EQ(sent(), std::vector<std::string>{c.request});
        EXPECT_EQ(text("txtUserAddress_0"), c.shown);
        EXPECT_EQ(text("txtUserAddress_1"), c.shown);
        const QStringList pages = {"01 02 03 04 ", "05 06 07 08 ", "09 0A 0B 0C ", "0D 0E 0F 10 "};
        QStringList expected;
        // A line is the address in four digits, three blanks and the bytes of the page, each
        // followed by a blank.
        for (int i = 0; i < 4; ++i) expected << c.addresses[i] + "   " + pages[i];
        EXPECT_EQ(viewLines(), expected);
        EXPECT_TRUE(get<QWidget>("lstReadView")->isEnabled());
        EXPECT_EQ(lastEntry(), entry("ISO14443-A READ", c.request, kReadAnswer));
        EXPECT_EQ(ticks("chk_TQ73RN_transmission_flag"), 0x28);
        EXPECT_EQ(analysisRows()[3], "08");
    }
    // A products file's page size lays out each page's line, four bytes apart in the answer.
    tc.values().SelectedProduct.PageSize = 2;
    tc.scripted.queue(ReaderFunction::SendReceive, 0, kReadAnswer);
    typeAddress("4");
    click("cmd_ISO14443A_Read");
    EXPECT_EQ(viewLines(),
              (QStringList{"0004   01 02 ", "0005   05 06 ", "0006   09 0A ", "0007   0D 0E "}));
    tc.values().SelectedProduct.PageSize = 4;
    // Past the memory: refused, never masked onto page 04 or the OTP page.
    tc.scripted.clearCalls();
    tc.ui.expectMessage();
    // The highest page is 3F. Masking 43 would give 03, so the address has to be refused before a
    // mask is applied, and the box must keep 43 for the user to correct.
    typeAddress("43");
    click("cmd_ISO14443A_Read");
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(text("txtUserAddress_0"), "43");
    ASSERT_FALSE(tc.ui.messages().empty());
    EXPECT_EQ(tc.ui.messages().back().text, core::kInvalidAddressText);
    EXPECT_FALSE(shown("cmdStopCommand"));
    EXPECT_FALSE(tc.ui.isBusy());
}

TEST_F(Iso14443aWindowTest, AReadThatFailsShowsItsErrorLinesBehindTheirAddresses) {
    openProduct(kIso14443aProduct);
    typeAddress("10");
    // 8700 is no frame, so each of the four lines reads error and the panel stays empty. The
    // second answer is a frame with a bad status, which changes the text to error detected and
    // lets the panel show the status 28.
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "8700");
    click("cmd_ISO14443A_Read");
    EXPECT_EQ(viewLines(),
              (QStringList{"0010   error", "0011   error", "0012   error", "0013   error"}));
    EXPECT_TRUE(analysisEmpty());
    // A CRC error reported by the transceiver is no good read, whatever the last byte says.
    tc.scripted.queue(ReaderFunction::SendReceive, 0,
                      "80150102030405060708090A0B0C0D0E0F10ABCD280000");
    click("cmd_ISO14443A_Read");
    EXPECT_EQ(viewLines()[0], "0010   error detected ");
    EXPECT_EQ(ticks("chk_respflag"), 0x28);
}

TEST_F(Iso14443aWindowTest, TopazReadSendsTheAddressAndTheUidOfTheLastRid) {
    openProduct(kTopazProduct);  // 128 bytes, one per address
    typeAddress("0A");
    click("cmd_ISO14443A_Read");
    // The request is 01, the address, a zero data byte, the UID and the flag A8. With no RID
    // before it the UID is left out altogether and not filled with zeros, which makes the frame
    // shorter.
    EXPECT_EQ(sent(), std::vector<std::string>{"010A00A8"});
    EXPECT_EQ(viewLines(), QStringList{"000A   error"});

    tc.scripted.queue(ReaderFunction::SendReceive, 0, "800B114811223344591B080000");
    click("cmd_ISO14443A_TOPAZ_RID");
    tc.scripted.clearCalls();
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "80070A0EAE0A080000");
    click("cmd_ISO14443A_Read");
    EXPECT_EQ(sent(), std::vector<std::string>{"010A0011223344A8"});
    // The answer repeats the address 0A, followed by the data byte 0E. One address holds one byte
    // in this mode, so the view has a single line.
    EXPECT_EQ(viewLines(), QStringList{"000A   0E "});
    EXPECT_EQ(lastEntry(),
              entry("ISO14443-A TOPAZ READ", "010A0011223344A8", "80070A0EAE0A080000"));
    EXPECT_EQ(analysisRows(), (std::vector<QString>{"80", "07", "0A0EAE0A080000", "", "", ""}));
    EXPECT_EQ(ticks("chk_TQ73RN_transmission_flag"), 0xA8);
}

// Past the memory an address would reach no page, or another one once masked: every
// memory command of both modes refuses it as typed.
TEST_F(Iso14443aWindowTest, AnAddressPastTheMemoryIsRefusedByEveryMemoryCommand) {
    // Both products are tested just above their limits: 64 pages end at 3F and 128 bytes at 7F.
    // The product is opened anew for each case, so a refusal cannot be the result of the state
    // left by the one before.
    const struct {
        const char* product;
        const char* typed;
        const char* button;
    } cases[] = {
        {kIso14443aProduct, "43", "cmd_ISO14443A_Read"},
        {kIso14443aProduct, "43", "cmd_ISO14443A_Write"},  // 64 pages: 03 is the OTP page
        {kIso14443aProduct, "40", "cmd_ISO14443A_Write_compatibility"},
        {kTopazProduct, "80", "cmd_ISO14443A_Read"},  // 128 bytes
        {kTopazProduct, "80", "cmd_ISO14443A_TOPAZ_Write_E"},
        {kTopazProduct, "FF", "cmd_ISO14443A_TOPAZ_Write_NE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + c.button);
        openProduct(c.product);
        typeAddress(QString::fromLatin1(c.typed));
        tc.ui.expectMessage();
        click(c.button);
        EXPECT_TRUE(sent().empty());
        ASSERT_FALSE(tc.ui.messages().empty());
        EXPECT_EQ(tc.ui.messages().back().text, core::kInvalidAddressText);
        EXPECT_TRUE(tc.ui.allRepliesUsed());
        EXPECT_EQ(text("txtUserAddress_0"), c.typed);
        // The address is the user's to correct.
        for (const char* box : {"txtUserAddress_0", "txtUserAddress_1"}) {
            EXPECT_FALSE(get<QLineEdit>(box)->isReadOnly()) << box;
        }
        // For the writes this shows that the address is checked at the set-up already: the panel
        // for the data does not open at all.
        EXPECT_FALSE(shown("fraPageWrite"));
        EXPECT_TRUE(get<QWidget>("cmd_ISO14443A_Read")->isEnabled());
    }
}

TEST_F(Iso14443aWindowTest, AnAddressTheCommandsCannotCarryIsRefused) {
    openProduct(kIso14443aProduct);
    // Pasted text that is not hex.
    get<QLineEdit>("txtUserAddress_0")->setText("g1");
    tc.ui.expectMessage();
    click("cmd_ISO14443A_Read");
    // A memory larger than one address byte reaches: its pages from 100 on.
    tc.values().MemorySizeBytes = 2048;
    tc.values().AddressMask = 0x1FF;
    get<QLineEdit>("txtUserAddress_0")->setMaxLength(3);
    typeAddress("100");
    tc.ui.expectMessage();
    click("cmd_ISO14443A_Read");
    tc.ui.expectMessage();
    click("cmd_ISO14443A_Write");
    ASSERT_EQ(tc.ui.messages().size(), 3u);
    for (const auto& m : tc.ui.messages()) {
        EXPECT_EQ(m.text, "Invalid Address: check for Hexadecimal format or Adress value");
        EXPECT_EQ(m.title, "Hexadecimal Data Required");
    }
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(shown("fraPageWrite"));
    EXPECT_FALSE(shown("cmdStopCommand"));
    EXPECT_TRUE(get<QWidget>("cmd_ISO14443A_Read")->isEnabled());
    // A set-up that went through would have changed the write mode to 8. The untouched 0 shows
    // that the refused one stopped before storing anything.
    EXPECT_EQ(text("txtPageSize"), "4");
    EXPECT_EQ(tc.values().PageWriteMode, 0);

    // The highest page the byte carries is read.
    typeAddress("FF");
    click("cmd_ISO14443A_Read");
    EXPECT_EQ(sent(), std::vector<std::string>{"30FF28"});
    EXPECT_EQ(tc.ui.messages().size(), 3u);
}

TEST_F(Iso14443aWindowTest, DuringAReadOnlyTheCommandControlsAreOffAndStopEndsIt) {
    openProduct(kIso14443aProduct);
    tc.scripted.queue(ReaderFunction::SendReceive, 0, kReadAnswer);
    std::map<QString, bool> enabled;
    bool stopShown = false;
    // Runs during the pause of the read. The states are recorded before Stop is clicked, since
    // ending the read turns the controls on again.
    QTimer::singleShot(0, w, [&] {
        for (const char* c :
             {"cmd_ISO14443A_Read", "cmd_ISO14443A_Write", "cmd_ISO14443A_REQA",
              "cmd_ISO14443A_Select_2", "cmd_ISO14443A_SendFrame", "txtUserAddress_0",
              "txt_ISO14443A_AnyFrame", "cmdSaveLog", "cmd_ISO14443A_Anticol_Process",
              "txt_ISO14443A_transFlag", "txtUIDforSelect123"}) {
            enabled[c] = get<QWidget>(c)->isEnabled();
        }
        stopShown = shown("cmdStopCommand");
        click("cmdStopCommand");
    });
    click("cmd_ISO14443A_Read");
    EXPECT_TRUE(stopShown);
    // The last three entries stay on during a read; only the controls that the first eight stand
    // for are turned off.
    const std::map<QString, bool> expected = {{"cmd_ISO14443A_Read", false},
                                              {"cmd_ISO14443A_Write", false},
                                              {"cmd_ISO14443A_REQA", false},
                                              {"cmd_ISO14443A_Select_2", false},
                                              {"cmd_ISO14443A_SendFrame", false},
                                              {"txtUserAddress_0", false},
                                              {"txt_ISO14443A_AnyFrame", false},
                                              {"cmdSaveLog", false},
                                              {"cmd_ISO14443A_Anticol_Process", true},
                                              {"txt_ISO14443A_transFlag", true},
                                              {"txtUIDforSelect123", true}};
    EXPECT_EQ(enabled, expected);
    // Stopped: the exchange under way was shown and logged, the view is empty and off.
    EXPECT_EQ(text("txt_ISO14443A_answer"), kReadAnswer);
    EXPECT_TRUE(viewLines().isEmpty());
    EXPECT_FALSE(get<QWidget>("lstReadView")->isEnabled());
    EXPECT_TRUE(get<QWidget>("cmd_ISO14443A_Read")->isEnabled());
    // The stop request is used up by the read it ended. The second read below runs to its end,
    // which it could not do if the request were still set.
    EXPECT_FALSE(tc.values().StopRequested);
    EXPECT_FALSE(shown("cmdStopCommand"));

    tc.scripted.queue(ReaderFunction::SendReceive, 0, kReadAnswer);
    click("cmd_ISO14443A_Read");
    EXPECT_EQ(viewLines().size(), 4);
    EXPECT_TRUE(get<QWidget>("lstReadView")->isEnabled());
}

TEST_F(Iso14443aWindowTest, DuringATopazReadTheTopazWritesAreOffAndReqaAndRidStayOn) {
    openProduct(kTopazProduct);
    const char* const controls[] = {"cmd_ISO14443A_TOPAZ_Write_E", "cmd_ISO14443A_TOPAZ_Write_NE",
                                    "cmd_ISO14443A_Read", "cmd_ISO14443A_TOPAZ_REQA",
                                    "cmd_ISO14443A_TOPAZ_RID"};
    std::map<QString, bool> during;
    // The read needs no queued answer: even with 8700 it passes through the pause in which this
    // snapshot is taken. After the click the same controls must all be on again.
    QTimer::singleShot(0, w, [&] {
        for (const char* c : controls) during[c] = get<QWidget>(c)->isEnabled();
    });
    click("cmd_ISO14443A_Read");
    EXPECT_EQ(during, (std::map<QString, bool>{{"cmd_ISO14443A_TOPAZ_Write_E", false},
                                               {"cmd_ISO14443A_TOPAZ_Write_NE", false},
                                               {"cmd_ISO14443A_Read", false},
                                               {"cmd_ISO14443A_TOPAZ_REQA", true},
                                               {"cmd_ISO14443A_TOPAZ_RID", true}}));
    for (const char* c : controls) EXPECT_TRUE(get<QWidget>(c)->isEnabled()) << c;
}

// ---- Page writes -----------------------------------------------------------------------

TEST_F(Iso14443aWindowTest, WriteSendsThePageAndTakesTheTagsAckAsSuccess) {
    openProduct(kIso14443aProduct);
    typeAddress("05");
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "90040A");
    writeRows("cmd_ISO14443A_Write", {"11 22 33 44 "});
    // The request is A2, the page 05, the four bytes with their blanks removed and the flag 28.
    EXPECT_EQ(sent(), std::vector<std::string>{"A2051122334428"});
    EXPECT_EQ(lastEntry(), entry("ISO14443-A WRITE", "A2051122334428", "90040A"));
    // A write is reported in the view as one line behind its address. 90040A counts as success,
    // and the same click with 900404 gives Error code. Neither is a whole frame, so the panel
    // stays empty.
    EXPECT_EQ(viewLines(), QStringList{"0005   (00) No error during Prog sequence"});
    EXPECT_TRUE(get<QWidget>("lstReadView")->isEnabled());
    EXPECT_TRUE(analysisEmpty());
    EXPECT_EQ(tc.values().PageWriteMode, 8);
    EXPECT_FALSE(shown("fraPageWrite"));
    EXPECT_TRUE(get<QWidget>("cmd_ISO14443A_Read")->isEnabled());
    EXPECT_FALSE(get<QLineEdit>("txtUserAddress_0")->isReadOnly());

    tc.scripted.queue(ReaderFunction::SendReceive, 0, "900404");
    writeRows("cmd_ISO14443A_Write", {"11 22 33 44 "});
    EXPECT_EQ(viewLines(), QStringList{"0005   Error code"});
}

TEST_F(Iso14443aWindowTest, CompatibilityWriteLogsItsTwoExchangesAsOneEntry) {
    openProduct(kIso14443aProduct);
    typeAddress("04");
    // The first answer would be a refusal if it were judged. The data still goes out, and the
    // result depends on the second answer alone.
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "900404");  // not tested
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "90040A");
    writeRows("cmd_ISO14443A_Write_compatibility",
              {"01 02 03 04 ", "05 06 07 08 ", "09 0A 0B 0C ", "0D 0E 0F 10 "});
    const std::string data = "0102030405060708090A0B0C0D0E0F1028";
    EXPECT_EQ(sent(), (std::vector<std::string>{"A00428", data}));
    // The second exchange is appended without a date or title, so both belong to one entry. The
    // request box shows the later of the two requests.
    EXPECT_EQ(lastEntry(), entry("ISO14443-A COMPATIBILITY WRITE", "A00428", "900404") +
                               "\r\n\t\t\t>>> TQ73RNDLL_SENDRECV, " + QString::fromStdString(data) +
                               "\r\n\t\t\t<<< 90040A");
    EXPECT_EQ(text("txt_ISO14443A_request"), QString::fromStdString(data));
    EXPECT_EQ(viewLines(), QStringList{"0004   (00) No error during Prog sequence"});
    EXPECT_EQ(get<QPushButton>("cmdWriteUser")->text(), "Write Compatibility");
}

TEST_F(Iso14443aWindowTest, TopazWritesCarryTheUidAndExplainAnAcceptedAnswer) {
    openProduct(kTopazProduct);
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "800B114811223344591B080000");
    click("cmd_ISO14443A_TOPAZ_RID");
    typeAddress("08");
    // The requests differ in their first byte, 1A or 53, and carry the address 08, the data byte
    // 5A, the UID from the RID above and the flag A8. The last case changes only the final byte of
    // the answer, from 00 to 01, and turns the success into an error.
    const struct {
        const char* setup;
        const char* request;
        const char* answer;
        const char* result;
        const char* title;
        int mode;
    } cases[] = {
        {"cmd_ISO14443A_TOPAZ_Write_NE", "1A085A11223344A8", "8007085AD20F080000",
         "(00) No error during Prog sequence", "ISO14443-A TOPAZ WRITE_NE", 11},
        {"cmd_ISO14443A_TOPAZ_Write_E", "53085A11223344A8", "8007085AD20F080000",
         "(00) No error during Prog sequence", "ISO14443-A TOPAZ WRITE_E", 10},
        {"cmd_ISO14443A_TOPAZ_Write_E", "53085A11223344A8", "8007085AD20F080001", "Error code",
         "ISO14443-A TOPAZ WRITE_E", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        tc.scripted.clearCalls();
        tc.scripted.queue(ReaderFunction::SendReceive, 0, c.answer);
        click(c.setup);
        // One address holds one byte, so the set-up gives a page size of 1 and a single data row
        // that starts at 00.
        EXPECT_EQ(text("txtPageSize"), "1");
        EXPECT_EQ(tc.values().PageWriteMode, c.mode);
        EXPECT_EQ(get<QLineEdit>("PWData_0")->displayText(), "00 ");
        EXPECT_FALSE(shown("PWData_1"));
        get<QLineEdit>("PWData_0")->setText("5A ");
        click("cmdWriteUser");
        EXPECT_EQ(sent(), std::vector<std::string>{c.request});
        EXPECT_EQ(lastEntry(), entry(c.title, c.request, c.answer));
        EXPECT_EQ(viewLines(), QStringList{QStringLiteral("0008   ") + c.result});
        // Both sides are wrapped so that the texts are compared; comparing the plain pointers
        // would compare addresses.
        if (QLatin1String(c.result) == QLatin1String("Error code")) {
            EXPECT_TRUE(analysisEmpty());
        } else {
            EXPECT_EQ(analysisRows()[2], "085AD20F080000");
        }
    }
}

// Each TOPAZ command writes its own transmission flag into the flag editor, whatever the
// editor held: A8 (TOPAZ end of frame, CRC, eight bits) but for the REQA's short frame.
// The writes set it at Write, not at their set-up.
TEST_F(Iso14443aWindowTest, EachTopazCommandSetsItsTransmissionFlagAndSendsIt) {
    openProduct(kTopazProduct);
    const struct {
        const char* setup;  // the write set-up before the button, or nullptr
        const char* button;
        const char* flag;
        int bits;
    } cases[] = {
        {nullptr, "cmd_ISO14443A_TOPAZ_REQA", "07", 0x07},
        {nullptr, "cmd_ISO14443A_TOPAZ_RID", "A8", 0xA8},
        {nullptr, "cmd_ISO14443A_Read", "A8", 0xA8},
        {"cmd_ISO14443A_TOPAZ_Write_E", "cmdWriteUser", "A8", 0xA8},
        {"cmd_ISO14443A_TOPAZ_Write_NE", "cmdWriteUser", "A8", 0xA8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button + std::string(c.setup ? c.setup : ""));
        tc.scripted.clearCalls();
        if (c.setup) click(QString::fromLatin1(c.setup));
        // The flag is overwritten after the set-up and just before the button that sends, so the
        // value found later was written by that button.
        type("txt_ISO14443A_transFlag", "00");
        click(QString::fromLatin1(c.button));
        EXPECT_EQ(text("txt_ISO14443A_transFlag"), QLatin1String(c.flag));
        EXPECT_EQ(ticks("chk_TQ73RN_transmission_flag"), c.bits);
        ASSERT_EQ(sent().size(), 1u);
        // The flag is the end of the request, so its last two characters must match the editor:
        // 2607 ends in 07. The size check before it keeps the access to the first request valid.
        EXPECT_EQ(sent()[0].substr(sent()[0].size() - 2), c.flag) << sent()[0];
    }
}

TEST_F(Iso14443aWindowTest, AHalfTypedByteSendsNothingAndKeepsThePanelOpenUntilCancel) {
    openProduct(kIso14443aProduct);
    click("cmd_ISO14443A_Write");
    EXPECT_TRUE(shown("fraPageWrite"));
    EXPECT_FALSE(get<QWidget>("cmd_ISO14443A_Read")->isEnabled());
    EXPECT_TRUE(get<QLineEdit>("txtUserAddress_0")->isReadOnly());
    // One digit is half a byte. The write is refused, but unlike a finished write it leaves the
    // panel open and the other commands off, so the user can complete the byte.
    get<QLineEdit>("PWData_0")->setText("1");
    tc.ui.expectMessage();
    click("cmdWriteUser");
    ASSERT_EQ(tc.ui.messages().size(), 1u);
    EXPECT_EQ(tc.ui.messages()[0].text, "Invalid Data: check for Hexadecimal format or # of data");
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(shown("fraPageWrite"));
    EXPECT_TRUE(get<QWidget>("PWData_0")->isEnabled());
    EXPECT_TRUE(get<QWidget>("cmdWriteUser")->isEnabled());
    EXPECT_FALSE(get<QWidget>("cmd_ISO14443A_Read")->isEnabled());
    EXPECT_FALSE(tc.ui.isBusy());

    click("cmdCancelWriteTest");
    EXPECT_FALSE(shown("fraPageWrite"));
    EXPECT_TRUE(get<QWidget>("cmd_ISO14443A_Read")->isEnabled());
    EXPECT_FALSE(get<QLineEdit>("txtUserAddress_0")->isReadOnly());
    EXPECT_FALSE(tc.values().PageWritePending);
    // Cancel clears the pending write and gives the controls back, but the mode chosen by the
    // set-up stays at 8.
    EXPECT_EQ(tc.values().PageWriteMode, 8);
}

TEST_F(Iso14443aWindowTest, ClosingTheWindowDuringAReadEndsItWithoutTouchingIt) {
    openProduct(kIso14443aProduct);
    tc.scripted.queue(ReaderFunction::SendReceive, 0, kReadAnswer);
    QPointer<Iso14443aWindow> guard(w);
    QTimer::singleShot(0, w, [this] { w->close(); });
    click("cmd_ISO14443A_Read");
    // The address box was left alone, so the read starts at page 00. One request was sent, and the
    // busy state must be released even though the window closed during the read.
    EXPECT_EQ(sent(), std::vector<std::string>{"300028"});
    EXPECT_FALSE(tc.ui.isBusy());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    w = nullptr;
}

TEST_F(Iso14443aWindowTest, ClosingTheWindowDuringAWriteEndsItWithoutTouchingIt) {
    openProduct(kIso14443aProduct);
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "90040A");
    // The set-up is clicked before the timer is posted, so that the close falls into the pause of
    // the write itself. The untouched panel gives four zero bytes at page 00.
    click("cmd_ISO14443A_Write");
    QPointer<Iso14443aWindow> guard(w);
    QTimer::singleShot(0, w, [this] { w->close(); });
    click("cmdWriteUser");
    EXPECT_EQ(sent(), std::vector<std::string>{"A2000000000028"});
    EXPECT_FALSE(tc.ui.isBusy());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    w = nullptr;
}

// ---- On the simulated board ---------------------------------------------------------

class Iso14443aOnSimulatedBoard : public Iso14443aWindowTest {
  protected:
    // The journal is a member of this class and is not yet constructed when its address goes to
    // the base. The base constructor may therefore keep the pointer but must not call through it.
    Iso14443aOnSimulatedBoard() : Iso14443aWindowTest(&journal) {}

    // Puts tags on the simulated antenna from configuration text in ini form, one section for each
    // tag. A test that does not call it works with the tags the board has by default.
    void antenna(const char* ini) { board.applyConfig(simboard::parseBoardIni(ini).config); }
    std::vector<std::string> sentToBoard() {
        std::vector<std::string> out;
        // The journal records every kind of call; only the send/receive requests are taken, in the
        // order they were made, so the result can be compared like that of sent().
        for (const auto& e : journal.callsTo(ReaderFunction::SendReceive)) out.push_back(e.request);
        return out;
    }

    // The board must be declared before the journal, which refers to it: members are constructed
    // in this order and destroyed in the reverse one.
    simboard::SimulatedBoard board;
    reader::RecordingReader journal{board};
};

TEST_F(Iso14443aOnSimulatedBoard, ProcessResolvesUidsOfEachSize) {
    // Each level adds an ANTICOL and a SELECT to the REQA, which gives 3, 5 and 7 rows for UIDs of
    // 4, 7 and 10 bytes. The longest is sent as 88 04A1B2, 88 C3D4E5 and F6071829, and the check
    // byte of the last part is C0.
    const struct {
        const char* uid;
        int rows;
        const char* lastSelect;
    } cases[] = {
        {"04A1B2C3", 3, "937004A1B2C3D428"},
        {"04A1B2C3D4E5F6", 5, "9570C3D4E5F60428"},
        {"04A1B2C3D4E5F6071829", 7, "9770F6071829C028"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        antenna(QStringLiteral("[tag.1]\nkind=iso14443a\nuid=%1\n")
                    .arg(QLatin1String(c.uid))
                    .toLatin1()
                    .constData());
        openProduct(kIso14443aProduct);
        // openProduct clears the record of the scripted reader only, so the journal is emptied
        // here; otherwise the requests of the case before would be counted too.
        journal.clearJournal();
        click("cmd_ISO14443A_Anticol_Process");
        EXPECT_EQ(text("txtAnticolisionProcessUID"), c.uid);
        const auto requests = sentToBoard();
        ASSERT_EQ(static_cast<int>(requests.size()), c.rows);
        EXPECT_EQ(requests.back(), c.lastSelect);
        for (int row = 1; row <= 7; ++row) {
            EXPECT_EQ(gridCell(row, 0).isEmpty(), row > c.rows) << row;
        }
        EXPECT_EQ(gridCell(c.rows, 1), QLatin1Char(' ') + QLatin1String(c.lastSelect));
        EXPECT_TRUE(gridCell(c.rows, 2).startsWith(" 8006")) << gridCell(c.rows, 2).toStdString();
        EXPECT_EQ(text("txt_ISO14443A_transFlag"), "28");
    }
}

TEST_F(Iso14443aOnSimulatedBoard, TwoTagsStopTheProcessAtTheirCollisionWithoutAUid) {
    antenna(
        "[tag.1]\nkind=iso14443a\nuid=048D2432273B80\n"
        "[tag.2]\nkind=iso14443a\nuid=04A1B2C3D4E5F6\n");
    openProduct(kIso14443aProduct);
    journal.clearJournal();
    click("cmd_ISO14443A_Anticol_Process");
    // 8D and A1 part at bit 2 of the third byte; what came is the OR of both parts.
    EXPECT_EQ(sentToBoard(), (std::vector<std::string>{"2607", "932008"}));
    EXPECT_EQ(gridCell(2, 2), " 80088804ADB6BF880202");
    EXPECT_EQ(ticks("chk_respflag"), 0x88);
    EXPECT_EQ(text("txtAnticolisionProcessUID"), "");
    EXPECT_TRUE(w->windowLogText().contains("ANTICOL 1: collision found at byte 2 bit 2"));

    // What the log advises, done in this window: ANTICOL 1 through "Send any frame", with
    // NVB 43 (four bytes and three bits), 88 and 04, the three bits up to the colliding
    // one, and the flag byte 03. Each choice of that bit reaches one tag, which answers
    // the rest of its part alone.
    const struct {
        // The low three bits of A1 are 001 and those of 8D are 101, so the partial byte is 01 for
        // one tag and 05 for the other. Each answer starts with the full byte that was only partly
        // sent and ends with that tag's own check byte, 9F or 25.
        const char* frame;
        const char* answer;
    } choices[] = {{"934388040103", "8006A1B29F080000"}, {"934388040503", "80068D2425080000"}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.frame);
        type("txt_ISO14443A_AnyFrame", c.frame);
        journal.clearJournal();
        click("cmd_ISO14443A_SendFrame");
        EXPECT_EQ(sentToBoard(), std::vector<std::string>{c.frame});
        EXPECT_EQ(text("txt_ISO14443A_answer"), c.answer);
    }
}

TEST_F(Iso14443aOnSimulatedBoard, SingleStepsWalkTheCascadeOfTheDefaultTag) {
    openProduct(kIso14443aProduct);
    click("cmd_ISO14443A_REQA");
    EXPECT_EQ(text("txt_ISO14443A_answer"), "80054400080000");
    click("cmd_ISO14443A_Anticol_0");
    EXPECT_EQ(text("txt_ISO14443A_answer"), "80088804A1B29F080000");
    // The data row is the part with its check byte, exactly what SELECT needs, so it can be typed
    // into the box unchanged.
    EXPECT_EQ(analysisRows()[2], "8804A1B29F");
    // The user types the level's part for SELECT, as the ANTICOL answer gave it.
    type("txtUIDforSelect123", "8804A1B29F");
    click("cmd_ISO14443A_Select_0");
    EXPECT_TRUE(text("txt_ISO14443A_answer").startsWith("8006"))
        << text("txt_ISO14443A_answer").toStdString();
    click("cmd_ISO14443A_Anticol_1");
    EXPECT_EQ(analysisRows()[2], "C3D4E5F604");
    type("txtUIDforSelect123", "C3D4E5F604");
    click("cmd_ISO14443A_Select_1");
    EXPECT_TRUE(text("txt_ISO14443A_answer").startsWith("8006"));
    EXPECT_EQ(sentToBoard().back(), "9570C3D4E5F60428");
}

TEST_F(Iso14443aOnSimulatedBoard, HaltHaltsTheSelectedTagUntilWupa) {
    openProduct(kIso14443aProduct);
    // HALT acts on a selected tag, so the process runs first. The tag gives no answer to HALT,
    // which is why 8700 is expected there, and afterwards it ignores REQA until WUPA wakes it.
    click("cmd_ISO14443A_Anticol_Process");
    ASSERT_EQ(text("txtAnticolisionProcessUID"), "04A1B2C3D4E5F6");

    click("cmd_ISO14443A_HALT");
    EXPECT_EQ(sentToBoard().back(), "500028");
    EXPECT_EQ(text("txt_ISO14443A_answer"), "8700");
    EXPECT_TRUE(analysisEmpty());
    click("cmd_ISO14443A_REQA");
    EXPECT_EQ(text("txt_ISO14443A_answer"), "8700");
    click("cmd_ISO14443A_WUPA");
    EXPECT_EQ(text("txt_ISO14443A_answer"), "80054400080000");
}

TEST_F(Iso14443aOnSimulatedBoard, TopazTagAnswersOnlyTheTopazWindow) {
    openProduct(kTopazProduct);
    click("cmd_ISO14443A_TOPAZ_REQA");
    EXPECT_EQ(text("txt_ISO14443A_answer"), "8005000C080000");  // ATQA 0C00, low byte first
    EXPECT_EQ(analysisRows()[2], "000C080000");
    click("cmd_ISO14443A_TOPAZ_RID");
    EXPECT_EQ(text("txtUID_cmdSelect"), "11223344");
    EXPECT_EQ(text("txtHR0_TOPAZ"), "11");
    EXPECT_EQ(text("txtHR1_TOPAZ"), "48");

    // The type A window meets the type A tag, not the TOPAZ one.
    openProduct(kIso14443aProduct);
    click("cmd_ISO14443A_REQA");
    EXPECT_EQ(text("txt_ISO14443A_answer"), "80054400080000");
}

TEST_F(Iso14443aOnSimulatedBoard, WritesOfTheSelectedTagReadBack) {
    openProduct(kIso14443aProduct);
    // The memory commands reach the tag only once it is selected, so the process comes before the
    // first write.
    click("cmd_ISO14443A_Anticol_Process");
    ASSERT_EQ(text("txtAnticolisionProcessUID"), "04A1B2C3D4E5F6");

    typeAddress("05");
    writeRows("cmd_ISO14443A_Write", {"11 22 33 44 "});
    EXPECT_EQ(text("txt_ISO14443A_answer"), "90040A");
    EXPECT_EQ(viewLines(), QStringList{"0005   (00) No error during Prog sequence"});

    typeAddress("06");
    writeRows("cmd_ISO14443A_Write_compatibility",
              {"55 66 77 88 ", "99 AA BB CC ", "DD EE FF 00 ", "01 02 03 04 "});
    EXPECT_EQ(viewLines(), QStringList{"0006   (00) No error during Prog sequence"});

    typeAddress("04");
    click("cmd_ISO14443A_Read");
    // The read starts at page 04, so the page written first is the second line and the
    // compatibility page the third.
    const QStringList lines = viewLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1], "0005   11 22 33 44 ");
    // A compatibility write keeps the first four of its sixteen bytes.
    EXPECT_EQ(lines[2], "0006   55 66 77 88 ");
    EXPECT_EQ(ticks("chk_respflag"), 0x08);
}

TEST_F(Iso14443aOnSimulatedBoard, TopazBytesAreWrittenAndReadAtTheTypedAddress) {
    openProduct(kTopazProduct);
    click("cmd_ISO14443A_TOPAZ_REQA");
    // The RID supplies the UID that the reads and writes send along; without it the requests would
    // carry none.
    click("cmd_ISO14443A_TOPAZ_RID");
    ASSERT_EQ(text("txtUID_cmdSelect"), "11223344");
    // Byte 60: a four-byte-block mask of this 1-kbit product would have made it 00.
    typeAddress("60");
    EXPECT_EQ(text("txtUserAddress_0"), "60");
    click("cmd_ISO14443A_TOPAZ_Write_E");
    // The write with erase comes first, so the byte is 5A whatever it held before. The next write
    // then adds A5 to a known value: 01011010 or 10100101 is 11111111, which the read shows as FF.
    get<QLineEdit>("PWData_0")->setText("5A ");
    click("cmdWriteUser");
    EXPECT_EQ(sentToBoard().back(), "53605A11223344A8");
    EXPECT_EQ(viewLines(), QStringList{"0060   (00) No error during Prog sequence"});

    click("cmd_ISO14443A_TOPAZ_Write_NE");
    get<QLineEdit>("PWData_0")->setText("A5 ");
    click("cmdWriteUser");
    EXPECT_EQ(viewLines(), QStringList{"0060   (00) No error during Prog sequence"});

    click("cmd_ISO14443A_Read");
    // The two literals join into one request: 01, the address 60, a zero byte, the UID 11223344
    // and the flag A8.
    EXPECT_EQ(sentToBoard().back(),
              "016000"
              "11223344A8");
    // Without erase the bits only add up: 5A or A5.
    EXPECT_EQ(viewLines(), QStringList{"0060   FF "});
}

}  // namespace
