/*
 * Opens the board tools window, presses its buttons and compares what follows: the reader calls,
 * the answer boxes, the decoded displays, the log and the status bar panel. In most tests the
 * reader is a script that answers as a healthy board unless a test queues a status and an answer
 * first. Two derived fixtures put a simulated board behind a journal, or a probe that watches
 * event passes, in its place. Values such as the gain and the library revision have to be set
 * before open(), because the window takes them up while it loads. A test that opens the window
 * again first closes it and delivers the deferred deletion.
 */
#include "boardtools/board_tools_window.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <map>
#include <set>

#include "core/protocol_setup.hpp"
#include "core/reconnect.hpp"
#include "core/status_bar.hpp"
#include "pass_probe.hpp"
#include "qstring_printer.hpp"
#include "reader/recording_reader.hpp"
#include "simboard/simulated_board.hpp"
#include "test_context.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/window_builder.hpp"
#include "window_fixture.hpp"

using boardtools::BoardToolsWindow;
using reader::ReaderFunction;

namespace {

// The fixed clock's date, as every board tools entry starts.
const QString kDate = QStringLiteral("03-14-2026");

// Builds the exact text of one log entry. For Echo with "5500" that is CR LF, the date, a space, a
// tab, ">>> TQ73RNDLL_ECHO", CR LF, two tabs and "<<< 5500". No line break closes it, since the
// next entry brings its own in front, so comparing with lastEntry() also shows that nothing was
// written after the answer.
QString entry(const char* logName, const QString& answer) {
    return QStringLiteral("\r\n") + kDate + QStringLiteral(" \t>>> ") + QLatin1String(logName) +
           QStringLiteral("\r\n\t\t<<< ") + answer;
}

// Fixture of the tests below. Given no reader, it leaves the window on the scripted one that tests
// reach as tc.scripted; derived fixtures hand in their own.
class BoardToolsTest
    : public testsupport::WindowFixture<BoardToolsWindow, core::WindowKind::BoardTools> {
  protected:
    // Both values are in place before a test calls open(). "D1" picks an item in each gain list,
    // and 51 counts as revision 5 or later, so the polling, NSS pulse and USB connect controls are
    // there to be clicked.
    explicit BoardToolsTest(reader::ReaderLibrary* reader = nullptr) : WindowFixture(reader) {
        tc.values().DemodGainValue = QStringLiteral("D1");
        tc.values().DllRevisionNumber = 51;
    }

    QString text(const QString& name) { return get<QLineEdit>(name)->text(); }
    // The last entry of the log, from its leading CR LF.
    QString lastEntry() {
        // The search is for CR LF together with the date, because an entry holds a second CR LF
        // before its "<<<" line; looking for the line break alone would return just the answer
        // half. The log is read through windowLogText(), which keeps CR LF, whereas QTextEdit's
        // plain text has a bare line feed between lines.
        const QString& log = w->windowLogText();
        return log.mid(log.lastIndexOf(QStringLiteral("\r\n") + kDate));
    }
    // The position in the result is the number in the object name, so {false, true, false} means
    // that OptPinState_1 is chosen. All three can be false, which is how the window shows that no
    // state is known.
    std::vector<bool> pinOptions() {
        std::vector<bool> out;
        for (int i = 0; i < 3; ++i)
            out.push_back(get<QRadioButton>(QStringLiteral("OptPinState_%1").arg(i))->isChecked());
        return out;
    }
};

// What one button is expected to do with a healthy board. The answer box holds the raw answer, or
// the bare status number for the two USB buttons, and the same text ends the log entry.
struct ButtonCase {
    const char* button;
    ReaderFunction function;
    const char* answerBox;
    const char* shown;  // what the answer box shows with a healthy board
    const char* logName;
};

// Two tests walk this table. A new row also changes the count of 12 entries in the first of them,
// and, if its button decodes into a further box, the set of names at the end of the second.
const ButtonCase kButtons[] = {
    {"cmdGetMCUrevision", ReaderFunction::GetMcuRev, "txtGetMCUrevisionAnswer", "0003010401",
     "TQ73RNDLL_GETMCUREV"},
    {"cmdGetDLLrevision", ReaderFunction::GetDllRev, "txtGetDLLrevisionAnswer", "5.1.0",
     "TQ73RNDLL_GETDLLREV"},
    {"cmdFieldOff", ReaderFunction::FieldOff, "txtFieldOffAnswer", "0000", "TQ73RNDLL_FIELDOFF"},
    {"cmdEcho", ReaderFunction::Echo, "txtEchoAnswer", "5500", "TQ73RNDLL_ECHO"},
    {"cmdDEMO_USB_Connect", ReaderFunction::UsbConnect, "txtUSBConnectStatus", "0",
     "TQ73RNDLL_USB_CONNECT"},
    {"cmd_USBhandlecheck", ReaderFunction::UsbHandleCheck, "txtUSBHandleCheckStatus", "0",
     "TQ73RNDLL_USB_HANDLE_CHECK"},
    {"cmdGetIDn", ReaderFunction::Idn, "txtIDnAnswer", "000F54513733524E2D53494D2D32410000",
     "TQ73RNDLL_IDN"},
    {"cmdResetSPI", ReaderFunction::ResetSpi, "txtResetSequenceAnswer", "0000",
     "TQ73RNDLL_RESET_SPI"},
    {"cmdSendIRQPulse", ReaderFunction::SendIrqPulse, "txtSendIRQPulseAnswer", "0000",
     "TQ73RNDLL_PULSE_IRQ_IN"},
    {"cmdPollingReading", ReaderFunction::PollingReading, "txtPollingReadingAnswer", "0000",
     "TQ73RNDLL_POLLING_READING"},
    {"cmdNegativePulseOn_SPI_NSS", ReaderFunction::SendNssPulse, "txtNegPulse_SPI_NSS_Answer",
     "0000", "TQ73RNDLL_NSS_PULSE"},
    {"cmdGetInterfacePinState", ReaderFunction::GetInterfacePinState,
     "txtGetInterfacePinStateAnswer", "000101", "TQ73RNDLL_GET_INTERFACE_PIN_STATE"},
};

}  // namespace

// The two characters of the gain value choose separately: D finds " D : 95% " in the depth list
// and 1 finds " 1 : 32dB " in the gain list. The blanks around the item texts belong to them, and
// choose() is given the same texts further down.
TEST_F(BoardToolsTest, LoadShowsTheGainInForceAndAnEditableEmptyLog) {
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("   DEMO-TQ73RN-A tool box"));
    EXPECT_EQ(get<QComboBox>(QStringLiteral("cboIso14443AModulationDepth"))->currentText(),
              QStringLiteral(" D : 95% "));
    EXPECT_EQ(get<QComboBox>(QStringLiteral("cboIso14443AReceiverGain"))->currentText(),
              QStringLiteral(" 1 : 32dB "));
    EXPECT_EQ(text(QStringLiteral("txtISO14443AModDepthReceiverGain")), QStringLiteral("D1"));
    auto* log = get<QTextEdit>(QStringLiteral("rtfTQ73RNDemoKitToolsEdit"));
    EXPECT_FALSE(log->isReadOnly());
    EXPECT_TRUE(log->toPlainText().isEmpty());
    EXPECT_TRUE(w->windowLogText().isEmpty());
    EXPECT_FALSE(get<QLineEdit>(QStringLiteral("txtAnyKVCmdRequest"))->isReadOnly());
    EXPECT_TRUE(get<QLineEdit>(QStringLiteral("txtAnyKVCmdAnswer"))->isReadOnly());
    // Loading calls nothing on the board.
    EXPECT_TRUE(tc.scripted.calls().empty());
}

// Half of the value still matches: D has its item, while no receiver gain item stands for 2, so
// that list alone stays at index -1.
TEST_F(BoardToolsTest, GainThatNoItemCarriesLeavesTheListsUnchosen) {
    tc.values().DemodGainValue = QStringLiteral("D2");
    open();
    EXPECT_EQ(get<QComboBox>(QStringLiteral("cboIso14443AModulationDepth"))->currentText(),
              QStringLiteral(" D : 95% "));
    EXPECT_EQ(get<QComboBox>(QStringLiteral("cboIso14443AReceiverGain"))->currentIndex(), -1);
}

TEST_F(BoardToolsTest, LayoutFollowsTheLibraryRevisionAndKeepsEveryGroupReachable) {
    const QStringList rev5Only = {"cmdPollingReading",          "txtPollingReadingAnswer",
                                  "cmdNegativePulseOn_SPI_NSS", "txtNegPulse_SPI_NSS_Answer",
                                  "cmdDEMO_USB_Connect",        "txtUSBConnectStatus"};
    // 4 and 5 lie on either side of the limit. 51 shows that the revision is compared as "5 or
    // more", and 0 that a revision of nothing gets the older layout.
    for (int revision : {0, 4, 5, 51}) {
        SCOPED_TRACE(revision);
        tc.values().DllRevisionNumber = revision;
        open();
        const bool rev5 = revision >= 5;
        // isVisibleTo() tells whether the control would show if the window did, so the result does
        // not depend on the window really being on screen.
        for (const QString& name : rev5Only)
            EXPECT_EQ(get<QWidget>(name)->isVisibleTo(w), rev5) << name.toStdString();
        EXPECT_TRUE(get<QWidget>(QStringLiteral("cmd_USBhandlecheck"))->isVisibleTo(w));
        // Without the revision 5 controls the window is 9930 - 9450 = 480 twips lower. The tools
        // frame below loses the same 480 (6375 - 5895), so the log frame keeps its own height and
        // moves up.
        EXPECT_EQ(w->height(), widgets::twipsToPixels(w, rev5 ? 9930 : 9450));
        auto* tools = get<QWidget>(QStringLiteral("FraDemokitTools"));
        EXPECT_EQ(tools->height(), widgets::twipsToPixels(w, rev5 ? 6375 : 5895));
        // The pin-state group, the gain group and the raw command lie wholly inside the
        // tools frame, and the log frame starts below them.
        for (const char* name : {"FraGetInterfacePinState", "FraIso14443AregisterValue",
                                 "cmdSendAnyKVCmdRequest", "txtAnyKVCmdRequest"}) {
            const QWidget* c = get<QWidget>(QLatin1String(name));
            EXPECT_LE(c->geometry().bottom(), tools->height()) << name;
            EXPECT_TRUE(c->isVisibleTo(w)) << name;
        }
        EXPECT_GE(get<QWidget>(QStringLiteral("FraDemoKitToolsLog"))->y(),
                  get<QWidget>(QStringLiteral("cmdSendAnyKVCmdRequest"))->geometry().bottom());
        tc.ctx->windows().close(core::WindowKind::BoardTools);
        // No event loop runs between two passes, so the deferred deletion is delivered by hand.
        // The next open() then builds a new window, which lays itself out for the next revision.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(BoardToolsTest, EachButtonCallsItsFunctionOnceAndLogsItsAnswerBox) {
    open();
    for (const ButtonCase& c : kButtons) {
        SCOPED_TRACE(c.button);
        // Forgetting the earlier calls lets the count of one below stand for this click alone.
        tc.scripted.clearCalls();
        click(QLatin1String(c.button));
        // An assertion that ends the test, because the next line reads the first element and must
        // not do so on an empty list.
        ASSERT_EQ(tc.scripted.calls().size(), 1u);
        EXPECT_EQ(tc.scripted.calls()[0].function, c.function);
        EXPECT_EQ(text(QLatin1String(c.answerBox)), QLatin1String(c.shown));
        EXPECT_EQ(lastEntry(), entry(c.logName, QLatin1String(c.shown)));
    }
    // The decoded displays.
    EXPECT_EQ(text(QStringLiteral("txtMCUrevision")), QStringLiteral("1.4.1"));
    EXPECT_EQ(text(QStringLiteral("txtDLLrevision")), QStringLiteral("5.1.0"));
    // The raw answer is 00, 0F, then thirteen character codes from 54 (T) to 41 (A), then 00 00.
    // The display drops the two leading bytes and the closing zeros and leaves "TQ73RN-SIM-2A".
    EXPECT_EQ(text(QStringLiteral("txtIDn")), QStringLiteral("TQ73RN-SIM-2A"));
    // The healthy pin answer is "000101", and its last byte, 01, is the number of the option
    // chosen.
    EXPECT_EQ(pinOptions(), (std::vector<bool>{false, true, false}));
    // Entries follow each other in the order of the clicks.
    EXPECT_EQ(w->windowLogText().count(QStringLiteral("\r\n") + kDate), 12);
}

TEST_F(BoardToolsTest, UnreachableBoardIsReconnectedAndAskedOnceMore) {
    open();
    // A count of 2 is the first call and its repeat after a reconnect. Status 5 brings that on for
    // the functions that talk to the board. Status 1 does so for the firmware revision, but not
    // for Echo or Field Off, and neither the library revision nor the USB buttons reconnect at 5.
    struct Case {
        const char* button;
        ReaderFunction function;
        int firstStatus;
        int calls;  // of the function
        bool reconnects;
    } cases[] = {
        {"cmdGetMCUrevision", ReaderFunction::GetMcuRev, 5, 2, true},
        {"cmdGetMCUrevision", ReaderFunction::GetMcuRev, 1, 2, true},
        {"cmdEcho", ReaderFunction::Echo, 5, 2, true},
        {"cmdEcho", ReaderFunction::Echo, 1, 1, false},
        {"cmdGetIDn", ReaderFunction::Idn, 5, 2, true},
        {"cmdGetInterfacePinState", ReaderFunction::GetInterfacePinState, 5, 2, true},
        {"cmdGetDLLrevision", ReaderFunction::GetDllRev, 5, 1, false},
        {"cmd_USBhandlecheck", ReaderFunction::UsbHandleCheck, 5, 1, false},
        {"cmdDEMO_USB_Connect", ReaderFunction::UsbConnect, 5, 1, false},
        {"cmdFieldOff", ReaderFunction::FieldOff, 5, 2, true},
        {"cmdFieldOff", ReaderFunction::FieldOff, 1, 1, false},
        {"cmdResetSPI", ReaderFunction::ResetSpi, 5, 2, true},
        {"cmdSendIRQPulse", ReaderFunction::SendIrqPulse, 5, 2, true},
        {"cmdPollingReading", ReaderFunction::PollingReading, 5, 2, true},
        {"cmdNegativePulseOn_SPI_NSS", ReaderFunction::SendNssPulse, 5, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " status " + std::to_string(c.firstStatus));
        tc.scripted.clearCalls();
        // One failure is queued, so it meets the first call, and a repeat falls back on the
        // script's healthy answer. A button that does not repeat is left with "8F00" or the status
        // number.
        tc.scripted.queue(c.function, c.firstStatus, "8F00");
        click(QLatin1String(c.button));
        EXPECT_EQ(tc.scripted.countOf(c.function), c.calls);
        // A reconnect makes one handle check, which therefore serves as its mark. The handle check
        // button makes that very call itself, so for it the mark is a USB connect, of which there
        // must be none, and the 5 has to stay in its box.
        if (c.function != ReaderFunction::UsbHandleCheck) {
            EXPECT_EQ(tc.scripted.countOf(ReaderFunction::UsbHandleCheck), c.reconnects ? 1 : 0);
        } else {
            EXPECT_EQ(tc.scripted.countOf(ReaderFunction::UsbConnect), 0);
            EXPECT_EQ(text(QStringLiteral("txtUSBHandleCheckStatus")), QStringLiteral("5"));
        }
    }
    // The repeat's healthy answer is what the window shows and logs.
    EXPECT_EQ(text(QStringLiteral("txtMCUrevision")), QStringLiteral("1.4.1"));
    EXPECT_EQ(text(QStringLiteral("txtIDn")), QStringLiteral("TQ73RN-SIM-2A"));
}

TEST_F(BoardToolsTest, FailedCallsAreShownButNotDecoded) {
    open();
    // Earlier successes, so that clearing is visible.
    click(QStringLiteral("cmdGetDLLrevision"));
    click(QStringLiteral("cmdGetInterfacePinState"));
    // Makes sure that option 1 really is chosen beforehand; otherwise the empty options at the end
    // would prove nothing.
    ASSERT_EQ(pinOptions(), (std::vector<bool>{false, true, false}));

    // An answer is decoded when the status is 0 and the answer begins with "00", so rows fail in
    // one of the two ways. "820100" ends like a good answer for option 0 and has to be turned down
    // for its first byte. "000103" passes both conditions but names an option that does not exist.
    struct Case {
        const char* button;
        ReaderFunction function;
        int status;
        const char* answer;
    } cases[] = {
        {"cmdGetMCUrevision", ReaderFunction::GetMcuRev, 3, "0003010401"},
        {"cmdGetMCUrevision", ReaderFunction::GetMcuRev, 0, "8F00"},
        {"cmdGetIDn", ReaderFunction::Idn, 3, "000F54513733524E2D53494D2D32410000"},
        {"cmdGetIDn", ReaderFunction::Idn, 0, "8200"},
        {"cmdGetInterfacePinState", ReaderFunction::GetInterfacePinState, 0, "820100"},
        {"cmdGetInterfacePinState", ReaderFunction::GetInterfacePinState, 3, "000100"},
        {"cmdGetInterfacePinState", ReaderFunction::GetInterfacePinState, 0, "000103"},
        {"cmdGetDLLrevision", ReaderFunction::GetDllRev, 3, "9.9.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.answer);
        // Statuses 0 and 3 lead to no repeat, so the one queued answer is what gets shown and
        // logged.
        tc.scripted.queue(c.function, c.status, c.answer);
        click(QLatin1String(c.button));
        EXPECT_TRUE(lastEntry().endsWith(QStringLiteral("<<< ") + QLatin1String(c.answer)));
        // Held after each call: a later one could empty what an earlier one decoded.
        EXPECT_EQ(text(QStringLiteral("txtMCUrevision")), QString());
        EXPECT_EQ(text(QStringLiteral("txtIDn")), QString());
    }
    // The second row was the last to press this button. A raw answer stays on show even where it
    // is not decoded.
    EXPECT_EQ(text(QStringLiteral("txtGetMCUrevisionAnswer")), QStringLiteral("8F00"));
    // Option 1 was chosen before the loop. The state 03 at the end matches none of the options 0
    // to 2 and leaves all three unmarked.
    EXPECT_EQ(pinOptions(), (std::vector<bool>{false, false, false}));
    // The library revision box keeps the last revision read with status 0.
    EXPECT_EQ(text(QStringLiteral("txtGetDLLrevisionAnswer")), QStringLiteral("9.9.9"));
    EXPECT_EQ(text(QStringLiteral("txtDLLrevision")), QStringLiteral("5.1.0"));
}

namespace {

// What every box and option of the window shows, by name.
std::map<QString, QString> shownByName(const BoardToolsWindow* w) {
    std::map<QString, QString> shown;
    // The name is the key of the map, so boxes without one are left out; several of them would
    // overwrite each other under the empty name.
    for (const QLineEdit* box : w->findChildren<QLineEdit*>()) {
        if (!box->objectName().isEmpty()) shown[box->objectName()] = box->text();
    }
    // A chosen option gets a text and any other an empty string, so the caller can treat options
    // like boxes: an empty string means cleared in both cases.
    for (const QRadioButton* option : w->findChildren<QRadioButton*>())
        shown[option->objectName()] = option->isChecked() ? QStringLiteral("chosen") : QString();
    return shown;
}

}  // namespace

// Whatever a button decoded from a good answer (a revision, an identification, a pin
// state) goes when the same button's next call fails, for every button: a failed call
// never stands beside the text of the call before it. Only the library revision keeps
// the revision read last with status 0.
TEST_F(BoardToolsTest, AFailedCallLeavesNothingOfTheGoodCallBeforeIt) {
    // Names exempt from clearing, each with the reason that a failing check prints.
    const std::map<QString, const char*> kept = {
        {QStringLiteral("txtDLLrevision"), "the revision read last with status 0"}};
    // The two ways a call can fail: a bad status with an answer that looks good, and status 0 with
    // an answer that does not begin with "00". For the firmware revision the first is status 3
    // with "0003010401", which would decode to 1.4.1 if the status were overlooked.
    const struct {
        reader::LibraryStatus status;
        const char* answer;  // nullptr: the good call's own answer
    } kFailures[] = {{3, nullptr}, {0, "8F00"}};
    // Collects what the good calls were seen to fill in. Without the comparison after the loops,
    // the test would also pass if no button decoded anything. Of the pin options just
    // OptPinState_1 turns up, as the healthy answer ends in 01.
    std::set<QString> decoded;
    for (const ButtonCase& c : kButtons) {
        for (const auto& failure : kFailures) {
            SCOPED_TRACE(std::string(c.button) + " then status " + std::to_string(failure.status) +
                         " " + (failure.answer ? failure.answer : c.shown));
            // A new window for each button and failure keeps the texts decoded by one button out
            // of the snapshots of the next.
            tc.ctx->windows().close(core::WindowKind::BoardTools);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            open();
            // Three snapshots are taken: before any click, after the good call and after the
            // failed one. What differs between the first two is what the button filled in. All
            // come from the same window, so they have the same names and at() finds its entry.
            const std::map<QString, QString> before = shownByName(w);
            click(QLatin1String(c.button));
            const std::map<QString, QString> good = shownByName(w);
            // Queued after the good click, which would otherwise use up the failure.
            tc.scripted.queue(c.function, failure.status,
                              failure.answer ? failure.answer : c.shown);
            click(QLatin1String(c.button));
            const std::map<QString, QString> failed = shownByName(w);
            // Within this loop text is the value from the snapshot and hides the fixture's text()
            // method.
            for (const auto& [name, text] : good) {
                // The answer box shows what the failed call left in its buffer.
                if (name == QLatin1String(c.answerBox) || text == before.at(name)) continue;
                decoded.insert(name);
                if (kept.count(name)) {
                    // With status 0 the library revision button takes whatever text it gets as the
                    // revision, even "8F00", so the old one is expected to stay only after a
                    // failed status.
                    if (failure.status != reader::kStatusOk) {
                        EXPECT_EQ(failed.at(name), text)
                            << name.toStdString() << " keeps " << kept.at(name);
                    }
                } else {
                    EXPECT_EQ(failed.at(name), QString())
                        << name.toStdString() << " still shows \"" << text.toStdString()
                        << "\" of the good call";
                }
            }
        }
    }
    // Every box a button decodes into was met.
    EXPECT_EQ(decoded,
              (std::set<QString>{"OptPinState_1", "txtDLLrevision", "txtIDn", "txtMCUrevision"}));
}

TEST_F(BoardToolsTest, FirmwareRevisionShowsOnlyTheBytesTheAnswerHolds) {
    open();
    // The second byte is 0A, ten, yet just two bytes come after it. The display stops where the
    // answer ends and joins 01 and 04 to "1.4".
    tc.scripted.queue(ReaderFunction::GetMcuRev, 0, "000A0104");
    click(QStringLiteral("cmdGetMCUrevision"));
    EXPECT_EQ(text(QStringLiteral("txtMCUrevision")), QStringLiteral("1.4"));
    // Nothing follows the first two bytes. The "1.4" of the call before must go although this call
    // succeeded.
    tc.scripted.queue(ReaderFunction::GetMcuRev, 0, "0000");
    click(QStringLiteral("cmdGetMCUrevision"));
    EXPECT_EQ(text(QStringLiteral("txtMCUrevision")), QString());
}

TEST_F(BoardToolsTest, PinStateOptionsShowTheAnswerAndTakeNoChoice) {
    open();
    w->activateWindow();
    // Keyboard focus needs an active window. Without one QApplication::focusWidget() is null and
    // the key clicks below have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // What a screen reader reads of each option: marked or not, and that the keys reach it.
    const auto heard = [this] {
        std::vector<bool> marked;
        for (int i = 0; i < 3; ++i) {
            auto* option = get<QRadioButton>(QStringLiteral("OptPinState_%1").arg(i));
            const QAccessible::State state = QAccessible::queryAccessibleInterface(option)->state();
            EXPECT_TRUE(state.focusable && !state.disabled) << i << " cannot be reached";
            marked.push_back(state.checked);
        }
        return marked;
    };
    // The last byte of the answer is the option's number: "000102" marks option 2. The state 03
    // comes last, after a case that marked option 1, and so has a mark to take away.
    const std::pair<const char*, std::vector<bool>> cases[] = {
        {"000100", {true, false, false}},
        {"000102", {false, false, true}},
        {"000101", {false, true, false}},
        {"000103", {false, false, false}},
    };
    // By default, Space checks a QRadioButton, and an arrow key moves to a neighbour in the group
    // and checks it. The options have to keep the move and drop the check.
    const Qt::Key keys[] = {Qt::Key_Space, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left};
    for (const auto& [answer, options] : cases) {
        SCOPED_TRACE(answer);
        tc.scripted.queue(ReaderFunction::GetInterfacePinState, 0, answer);
        click(QStringLiteral("cmdGetInterfacePinState"));
        EXPECT_EQ(pinOptions(), options);
        EXPECT_EQ(heard(), options);
        int moved = 0;
        for (int i = 0; i < 3; ++i) {
            auto* option = get<QRadioButton>(QStringLiteral("OptPinState_%1").arg(i));
            // The options are enabled, so the click does reach them and must be ignored there.
            // Options marked and unmarked are both clicked.
            QTest::mouseClick(option, Qt::LeftButton);
            EXPECT_EQ(pinOptions(), options) << "a click on option " << i;
            for (const Qt::Key key : keys) {
                // An arrow may have taken the focus to a neighbour, so it is put back on this
                // option before the next key.
                option->setFocus(Qt::TabFocusReason);
                // Sent to whichever widget has the focus, as a real key press would be.
                QTest::keyClick(QApplication::focusWidget(), key);
                EXPECT_EQ(pinOptions(), options) << "key " << key << " on option " << i;
                if (QApplication::focusWidget() != option) ++moved;
            }
        }
        EXPECT_EQ(heard(), options);
        // The arrows move over the options, for a screen reader to read each.
        EXPECT_GT(moved, 0);
    }
}

TEST_F(BoardToolsTest, FirmwareRevisionTellsTheStatusBarTheBoardAnswered) {
    open();
    auto& bar = tc.ctx->statusBar();
    // The button swaps the phrase inside the panel's text and leaves the rest, here "Lab 3", as it
    // was. Where the text holds no phrase, none is added.
    struct Case {
        QString before;
        int status;
        QString after;
    } cases[] = {
        {QStringLiteral("Lab 3") + QLatin1String(core::kBoardNotConnectedPhrase), 0,
         QStringLiteral("Lab 3") + QLatin1String(core::kBoardConnectedPhrase)},
        {QStringLiteral("Lab 3"), 0, QStringLiteral("Lab 3")},
        // A failure other than 1 or 5 is not the firmware button's to report.
        {QStringLiteral("Lab 3") + QLatin1String(core::kBoardNotConnectedPhrase), 3,
         QStringLiteral("Lab 3") + QLatin1String(core::kBoardNotConnectedPhrase)},
    };
    for (const Case& c : cases) {
        bar.setPanelText(1, c.before);
        tc.scripted.queue(ReaderFunction::GetMcuRev, c.status, "0003010401");
        click(QStringLiteral("cmdGetMCUrevision"));
        EXPECT_EQ(bar.panelText(1), c.after);
    }
}

TEST_F(BoardToolsTest, UsbButtonsShowTheStatusNumberAndLeaveTheStatusBar) {
    open();
    auto& bar = tc.ctx->statusBar();
    // The panel starts with the "not connected" phrase so that a change would show. Even the
    // handle check that answers 0 below must not turn it to "connected", as the firmware revision
    // button does.
    bar.setPanelText(1, QLatin1String(core::kBoardNotConnectedPhrase));
    // Statuses 1 and 5 mean something to other buttons; 7 shows that the plain number goes into
    // the box and the log.
    tc.scripted.queue(ReaderFunction::UsbConnect, 7);
    click(QStringLiteral("cmdDEMO_USB_Connect"));
    EXPECT_EQ(text(QStringLiteral("txtUSBConnectStatus")), QStringLiteral("7"));
    EXPECT_EQ(lastEntry(), entry("TQ73RNDLL_USB_CONNECT", QStringLiteral("7")));
    click(QStringLiteral("cmd_USBhandlecheck"));
    EXPECT_EQ(text(QStringLiteral("txtUSBHandleCheckStatus")), QStringLiteral("0"));
    EXPECT_EQ(bar.panelText(1), QLatin1String(core::kBoardNotConnectedPhrase));
}

TEST_F(BoardToolsTest, GainIsAppliedOnlyByTheRegisterButton) {
    open();
    choose(QStringLiteral("cboIso14443AModulationDepth"), QStringLiteral(" 3 : 25% "));
    choose(QStringLiteral("cboIso14443AReceiverGain"), QStringLiteral(" F : 8dB "));
    // The box puts the leading characters of the two chosen items together, depth first: 3 and F
    // give "3F". The shared value still reads "D1", and nothing has been sent.
    EXPECT_EQ(text(QStringLiteral("txtISO14443AModDepthReceiverGain")), QStringLiteral("3F"));
    EXPECT_EQ(tc.values().DemodGainValue, QStringLiteral("D1"));
    EXPECT_TRUE(tc.scripted.calls().empty());

    // The call is made to fail, to show that the new value is stored all the same.
    tc.scripted.queue(ReaderFunction::KvCmd, 3, "8200");
    click(QStringLiteral("cmdISO14443AchangeRegValue"));
    EXPECT_EQ(tc.values().DemodGainValue, QStringLiteral("3F"));
    // The request is the fixed "010904680101" followed by the two digits from the box.
    EXPECT_EQ(tc.scripted.requestsTo(ReaderFunction::KvCmd),
              (std::vector<std::string>{"0109046801013F"}));
    // Its status is not tested: the answer is shown as it came.
    EXPECT_EQ(text(QStringLiteral("txtRegisterValue_Answer")), QStringLiteral("8200"));
    // Compares the whole log and not just its last entry, so the choices made in the lists must
    // have logged nothing. The request appears here with a blank after its first byte.
    EXPECT_EQ(w->windowLogText(),
              QStringLiteral("\r\n") + kDate +
                  QStringLiteral(" \t>>> ISO14443A Register Value Changed (Modulation Depth & "
                                 "Receiver Gain)\r\n\t\t>>> TQ73RNDLL_KVCmd, 01 "
                                 "09046801013F\r\n\t\t<<< 8200"));

    // Every later ISO14443-A set-up sends the new value.
    tc.scripted.clearCalls();
    // Calls the set-up directly, without the window. It reads the gain from the shared values, so
    // finding "3F" in its request proves that the button changed more than its own box. The set-up
    // may send other requests too, hence the search.
    core::DEMO_TQ73RN_A_reconnect_iso14443A(*tc.ctx);
    const auto writes = tc.scripted.requestsTo(ReaderFunction::KvCmd);
    EXPECT_NE(std::find(writes.begin(), writes.end(), "0109046801013F"), writes.end());
}

TEST_F(BoardToolsTest, RegisterButtonSendsTheStartValue) {
    open();
    // No list has been touched: the value taken up on loading is sent as it stands.
    click(QStringLiteral("cmdISO14443AchangeRegValue"));
    EXPECT_EQ(tc.scripted.requestsTo(ReaderFunction::KvCmd),
              (std::vector<std::string>{"010904680101D1"}));
    EXPECT_EQ(tc.values().DemodGainValue, QStringLiteral("D1"));
}

TEST_F(BoardToolsTest, RegisterButtonNeverSendsHalfASetting) {
    // With an empty value neither list has a choice at the start, so choosing a depth leaves the
    // box with the single digit "3". Sent, that would make a request of 13 digits, which is not a
    // whole number of bytes.
    tc.values().DemodGainValue.clear();
    open();
    EXPECT_EQ(get<QComboBox>(QStringLiteral("cboIso14443AModulationDepth"))->currentIndex(), -1);
    choose(QStringLiteral("cboIso14443AModulationDepth"), QStringLiteral(" 3 : 25% "));
    EXPECT_EQ(text(QStringLiteral("txtISO14443AModDepthReceiverGain")), QStringLiteral("3"));
    click(QStringLiteral("cmdISO14443AchangeRegValue"));
    EXPECT_TRUE(tc.scripted.calls().empty());
    EXPECT_TRUE(tc.values().DemodGainValue.isEmpty());
}

TEST_F(BoardToolsTest, RawCommandIsCheckedBeforeItIsSent) {
    open();
    auto* request = get<QLineEdit>(QStringLiteral("txtAnyKVCmdRequest"));
    // The length is counted with the blanks, which are removed afterwards. "01 00 " has six
    // characters and goes out, while "01 00" has five and is refused. What goes out is "01" and
    // then the digits, so "0100" becomes "010100". A refused request is logged without its text.
    // The log spells the name "TQ73RNDll_KVCmd", unlike the register button's entry, and the
    // comparison minds the case.
    struct Case {
        const char* typed;
        const char* sent;  // nullptr: nothing sent
        const char* logged;
    } cases[] = {
        {"", nullptr, "TQ73RNDll_KVCmd, \r\n\t\t<<< Command not sent = no request found"},
        {"010", nullptr, "TQ73RNDll_KVCmd, \r\n\t\t<<< Command not sent = request format problem"},
        {"0100", "010100", "TQ73RNDll_KVCmd, 010100\r\n\t\t<<< 0000"},
        {"01 00 ", "010100", "TQ73RNDll_KVCmd, 010100\r\n\t\t<<< 0000"},
        {"01 00", nullptr,
         "TQ73RNDll_KVCmd, \r\n\t\t<<< Command not sent = request format problem"},
        {"01 0X", nullptr,
         "TQ73RNDll_KVCmd, \r\n\t\t<<< Command not sent = request format problem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        tc.scripted.clearCalls();
        // A marker text: after a refusal it must still be there, so a refused request leaves the
        // last answer alone.
        get<QLineEdit>(QStringLiteral("txtAnyKVCmdAnswer"))->setText(QStringLiteral("before"));
        request->setText(QLatin1String(c.typed));
        click(QStringLiteral("cmdSendAnyKVCmdRequest"));
        if (c.sent) {
            EXPECT_EQ(tc.scripted.requestsTo(ReaderFunction::KvCmd),
                      (std::vector<std::string>{c.sent}));
            EXPECT_EQ(text(QStringLiteral("txtAnyKVCmdAnswer")), QStringLiteral("0000"));
        } else {
            EXPECT_TRUE(tc.scripted.calls().empty());
            EXPECT_EQ(text(QStringLiteral("txtAnyKVCmdAnswer")), QStringLiteral("before"));
        }
        EXPECT_EQ(lastEntry(), QStringLiteral("\r\n") + kDate + QStringLiteral(" \t>>> ") +
                                   QLatin1String(c.logged));
    }
}

// Red is what the Send button refuses, whichever way the text came in.
TEST_F(BoardToolsTest, RawRequestIsRedExactlyWhenItWouldBeRefused) {
    open();
    auto* request = get<widgets::HexEntryBox>(QStringLiteral("txtAnyKVCmdRequest"));
    // Covers nothing at all, odd and even lengths, blanks in several places and characters that
    // are not hex digits. "zz" is even in length and has to fail for its characters alone. The
    // empty text must be red as well, as the button sends nothing for it.
    for (const char* pasted : {"", "0", "010", "0100", "01 00", "01 00 ", " 01 0", "01 0X", "zz"}) {
        SCOPED_TRACE(pasted);
        request->setText(QLatin1String(pasted));
        // Read before commit(), which must give the same verdict and must not change the colour.
        const bool red = request->showsRed();
        EXPECT_EQ(request->commit(), !red);
        EXPECT_EQ(request->showsRed(), red);
        tc.scripted.clearCalls();
        click(QStringLiteral("cmdSendAnyKVCmdRequest"));
        EXPECT_EQ(tc.scripted.calls().empty(), red);
    }
    // Typed digit by digit: red while the digits are odd in number.
    request->clear();
    for (const char* key : {"0", "1", "0", "0"}) {
        // The key code is 0 because the box inserts the event's text. After the four keys the
        // lengths are 1, 2, 3 and 4, so the box goes red, plain, red, plain.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QLatin1String(key));
        QCoreApplication::sendEvent(request, &press);
        EXPECT_EQ(request->showsRed(), request->text().size() % 2 != 0)
            << request->text().toStdString();
    }
    EXPECT_EQ(request->text(), QStringLiteral("0100"));
}

// Save Log writes single-byte text: what the user types into the log must survive it.
TEST_F(BoardToolsTest, TypedLogTextTheFileCannotHoldIsRefusedWithABeep) {
    open();
    click(QStringLiteral("cmdEcho"));
    auto* log = get<QTextEdit>(QStringLiteral("rtfTQ73RNDemoKitToolsEdit"));
    // The typed text has to follow the Echo entry, where the comparisons at the end look for it.
    log->moveCursor(QTextCursor::End);
    auto type = [log](const QString& text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QCoreApplication::sendEvent(log, &press);
    };
    // A character composed through an input method (a dead key, say) comes as its commit.
    auto compose = [log](const QString& text) {
        // No key press comes with such a commit, so a check made on key presses alone would let
        // the text through.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(log, &commit);
    };
    // The file's encoding is Latin-1. It has é (U+00E9), so this is taken without a beep, but not
    // the euro sign (U+20AC), so that is refused. The beep counts in this test run on from one
    // step to the next.
    type(QStringLiteral(" caf\u00E9"));
    type(QStringLiteral("\u20AC"));
    EXPECT_EQ(tc.ui.beeps(), 1);
    compose(QStringLiteral("\u00E8"));
    compose(QStringLiteral("\u20AC"));
    EXPECT_EQ(tc.ui.beeps(), 2);
    // One character that does not fit refuses the whole paste, with a single beep: the blank and
    // "ohm" do not arrive either, as the text at the end shows.
    QApplication::clipboard()->setText(QStringLiteral(" \u03A9 ohm"));
    log->paste();
    EXPECT_EQ(tc.ui.beeps(), 3);
    QApplication::clipboard()->setText(QStringLiteral(" 25\u00B0C"));
    log->paste();
    EXPECT_EQ(tc.ui.beeps(), 3);
    EXPECT_TRUE(log->toPlainText().endsWith(QStringLiteral("5500 caf\u00E9\u00E8 25\u00B0C")))
        << log->toPlainText().toStdString();

    const QString path = tc.path(QStringLiteral("tools.txt"));
    // The answer to the file dialog is laid ready before the click that asks for it.
    tc.ui.expectSaveDialog(core::FileDialogResult{path, QStringLiteral("tools.txt")});
    click(QStringLiteral("cmdSaveLog"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file is opened without text mode, so its bytes are compared as they are: CR LF unchanged
    // and a single byte for é, è and the degree sign.
    EXPECT_EQ(saved.readAll(), (entry("TQ73RNDLL_ECHO", QStringLiteral("5500")) +
                                QStringLiteral(" caf\u00E9\u00E8 25\u00B0C"))
                                   .toLatin1());
}

// A log scrolled to its last entry shows its top line whole, whatever the box's height
// and whatever font it is given once it has its size (the system's font changed, or a
// screen of another resolution).
TEST_F(BoardToolsTest, LogShowsWholeLinesAtItsEnd) {
    open();
    auto* log = get<QTextEdit>(QStringLiteral("rtfTQ73RNDemoKitToolsEdit"));
    const int designHeight = log->height();
    // Twenty entries of two lines are there to overflow the box. The lambda below checks that
    // there is something to scroll before it judges the position.
    for (int i = 0; i < 20; ++i) click(QStringLiteral("cmdEcho"));
    const auto showsWholeLines = [log] {
        log->moveCursor(QTextCursor::End);
        ASSERT_GT(log->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
        // Finds the line at the top edge of the view and asks where it begins. A negative top
        // would mean that its upper part is cut off. The check after it holds the last line to the
        // lower edge in the same way.
        const QRect top = log->cursorRect(log->cursorForPosition(QPoint(1, 1)));
        EXPECT_GE(top.top(), 0);
        EXPECT_LE(log->cursorRect().bottom(), log->viewport()->height());
    };
    // Adds 0, 3, 6 and so on up to 18 pixels, so the height left over after the last whole line
    // differs from pass to pass.
    for (int extra = 0; extra < 20; extra += 3) {
        SCOPED_TRACE(extra);
        log->resize(log->width(), designHeight + extra);
        showsWholeLines();
    }
    // The box keeps the height of the last resize while the font grows, shrinks and grows again,
    // so the fit has to be worked out anew on a font change and not just on a resize.
    for (const int points : {14, 7, 11}) {
        SCOPED_TRACE(points);
        QFont font = log->font();
        font.setPointSize(points);
        log->setFont(font);
        showsWholeLines();
    }
}

TEST_F(BoardToolsTest, ClosingDuringTheButtonsPauseCallsAndWritesNothing) {
    open();
    // A timer of 0 fires as soon as events are next processed, which is during the pause the
    // button makes before it calls the reader. When the handler goes on, its window has been
    // closed, and it must stop there.
    QTimer::singleShot(0, [this] { tc.ctx->windows().close(core::WindowKind::BoardTools); });
    // Turns null when the window is destroyed. After the deletion below, the pointer w may no
    // longer be used, so the check goes through this guard.
    QPointer<BoardToolsWindow> guard(w);
    click(QStringLiteral("cmdEcho"));
    EXPECT_TRUE(tc.scripted.calls().empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

namespace {

// The simulated board behind a journal.
class BoardToolsOnSimulatedBoard : public BoardToolsTest {
  protected:
    // The base is constructed before the members, so the journal does not exist yet when its
    // address is handed over. The base may store the pointer but must not call the reader in its
    // constructor, nor in its destructor, which runs after the members are gone.
    BoardToolsOnSimulatedBoard() : BoardToolsTest(&journal) {}
    // Declared before the journal, which holds on to it: members are constructed in this order and
    // destroyed in reverse.
    simboard::SimulatedBoard board;
    reader::RecordingReader journal{board};
};

}  // namespace

TEST_F(BoardToolsOnSimulatedBoard, ButtonsDecodeTheBoardsOwnAnswers) {
    open();
    for (const char* b : {"cmdGetMCUrevision", "cmdGetIDn", "cmdGetInterfacePinState",
                          "cmdGetDLLrevision", "cmdEcho"})
        click(QLatin1String(b));
    // The board's answers are not scripted here. The identification and the library revision are
    // compared with the board's own configuration, while the firmware revision and the pin state
    // are written out.
    EXPECT_EQ(text(QStringLiteral("txtMCUrevision")), QStringLiteral("1.4.1"));
    EXPECT_EQ(text(QStringLiteral("txtIDn")),
              QString::fromStdString(board.config().identification));
    EXPECT_EQ(pinOptions(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(text(QStringLiteral("txtDLLrevision")),
              QString::fromStdString(board.config().libraryRevision));

    choose(QStringLiteral("cboIso14443AModulationDepth"), QStringLiteral(" 3 : 25% "));
    choose(QStringLiteral("cboIso14443AReceiverGain"), QStringLiteral(" F : 8dB "));
    click(QStringLiteral("cmdISO14443AchangeRegValue"));
    EXPECT_EQ(text(QStringLiteral("txtRegisterValue_Answer")), QStringLiteral("0000"));
    // The end of the path: the "3F" put together from the two lists has arrived as the byte 0x3F
    // in the board's register 0x01.
    EXPECT_EQ(board.transceiver().registers().analog(0x01), 0x3F);
}

TEST_F(BoardToolsOnSimulatedBoard, UnpluggedBoardIsReportedInTheStatusBar) {
    open();
    // Starts from "connected" so that the change to "not connected" can be seen.
    tc.ctx->statusBar().setPanelText(1, QLatin1String(core::kBoardConnectedPhrase));
    board.unplug();
    journal.clearJournal();
    click(QStringLiteral("cmdEcho"));
    // Echo, the reconnect's connect and check, and the one repeat.
    EXPECT_EQ(journal.callsTo(ReaderFunction::Echo).size(), 2u);
    EXPECT_EQ(journal.callsTo(ReaderFunction::UsbHandleCheck).size(), 1u);
    // The repeat failed as well and brought no answer. The box is empty, and the entry is logged
    // all the same, with nothing after "<<< ".
    EXPECT_EQ(text(QStringLiteral("txtEchoAnswer")), QString());
    EXPECT_EQ(lastEntry(), entry("TQ73RNDLL_ECHO", QString()));
    EXPECT_EQ(tc.ctx->statusBar().panelText(1), QLatin1String(core::kBoardNotConnectedPhrase));

    board.replug();
    // One click is enough to come back after the board is plugged in again: it shows the revision
    // and sets the panel to "connected".
    click(QStringLiteral("cmdGetMCUrevision"));
    EXPECT_EQ(text(QStringLiteral("txtMCUrevision")), QStringLiteral("1.4.1"));
    EXPECT_EQ(tc.ctx->statusBar().panelText(1), QLatin1String(core::kBoardConnectedPhrase));
}

namespace {

// Whether a button lets pending events run between its call and its log entry.
class BoardToolsPasses : public BoardToolsTest {
  protected:
    // As in the fixture above, the probe is not constructed yet when its address is passed, so it
    // is set up in the body and not by the base.
    BoardToolsPasses() : BoardToolsTest(&probe) {
        probe.setHealthyDefaults();
        // Reads w when it is called, not now, so it can be set before the window exists; it must
        // not be called before open(). The growth of the log tells the probe when the entry has
        // been written.
        probe.logLength = [this] { return w->windowLogText().size(); };
    }
    testsupport::PassProbe probe;
};

}  // namespace

// One more pass of events unless the board did what was asked: status 0 and an answer
// that begins "00". The library revision passes on a failed status alone, the USB
// buttons never. Every button that passes unless done is tried with status 0 and an
// answer that is not done, which tells its rule from the library revision's.
TEST_F(BoardToolsPasses, OnePassUnlessTheBoardAnsweredDone) {
    open();
    // A row gives the button, its function, the status, the answer and whether a pass is expected.
    // Echo's healthy answer "5500" does not begin with "00" and so brings a pass, while "0055"
    // does not. An empty answer with status 0 counts as not done, and "0000" with status 2 brings
    // a pass for its status alone.
    probe.expectPasses(
        {
            {"cmdEcho", ReaderFunction::Echo, 0, "5500", true},
            {"cmdEcho", ReaderFunction::Echo, 0, "0055", false},
            {"cmdSendIRQPulse", ReaderFunction::SendIrqPulse, 0, "0000", false},
            {"cmdSendIRQPulse", ReaderFunction::SendIrqPulse, 0, "8F00", true},
            {"cmdSendIRQPulse", ReaderFunction::SendIrqPulse, 2, "0000", true},
            {"cmdNegativePulseOn_SPI_NSS", ReaderFunction::SendNssPulse, 0, "8200", true},
            {"cmdFieldOff", ReaderFunction::FieldOff, 0, "0000", false},
            {"cmdFieldOff", ReaderFunction::FieldOff, 0, "", true},
            {"cmdResetSPI", ReaderFunction::ResetSpi, 3, "", true},
            {"cmdResetSPI", ReaderFunction::ResetSpi, 0, "0000", false},
            {"cmdResetSPI", ReaderFunction::ResetSpi, 0, "8F00", true},
            {"cmdPollingReading", ReaderFunction::PollingReading, 0, "0000", false},
            {"cmdPollingReading", ReaderFunction::PollingReading, 0, "8F00", true},
            {"cmdGetIDn", ReaderFunction::Idn, 0, "000F54513733524E2D53494D2D32410000", false},
            {"cmdGetIDn", ReaderFunction::Idn, 0, "8F00", true},
            {"cmdGetInterfacePinState", ReaderFunction::GetInterfacePinState, 0, "000101", false},
            {"cmdGetInterfacePinState", ReaderFunction::GetInterfacePinState, 4, "000101", true},
            {"cmdGetInterfacePinState", ReaderFunction::GetInterfacePinState, 0, "8F00", true},
            {"cmdGetMCUrevision", ReaderFunction::GetMcuRev, 0, "0003010401", false},
            {"cmdGetMCUrevision", ReaderFunction::GetMcuRev, 0, "8F00", true},
            {"cmdGetDLLrevision", ReaderFunction::GetDllRev, 0, "5.1.0", false},
            {"cmdGetDLLrevision", ReaderFunction::GetDllRev, 3, "5.1.0", true},
            {"cmd_USBhandlecheck", ReaderFunction::UsbHandleCheck, 3, "", false},
            {"cmdDEMO_USB_Connect", ReaderFunction::UsbConnect, 3, "", false},
        },
        [this](const QString& button) { click(button); });
}
