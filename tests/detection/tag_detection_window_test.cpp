/*
 * Runs the tag detection window through whole detections and calibrations and checks its controls,
 * its log and the calls that reach the reader. TagDetectionHelpers gives two fixtures the same
 * verbs: one uses a scripted reader with queued answers and exact requests, the other a simulated
 * board with its own tags and detector. The click that starts a run returns when the run is over,
 * so a test that must act in the middle hangs a hook on the reader and queues the action for the
 * run's next event pass. Hooks that refer to test locals are taken off before those locals go.
 */
#include "detection/tag_detection_window.hpp"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "board_fixture.hpp"
#include "core/app_context.hpp"
#include "detection/indicator.hpp"
#include "log_buttons.hpp"
#include "loop_bound.hpp"
#include "paint_record.hpp"
#include "watched_reader.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/log_view.hpp"
#include "window_fixture.hpp"

namespace {

using core::WindowKind;
using detection::TagDetectionWindow;
using detectiontest::callList;
using detectiontest::entryTitles;
using detectiontest::slotBoxName;
using reader::ReaderFunction;
using Calls = std::vector<std::string>;

// Log entries open with this fixed time, which lets a test compare the whole log text at once.
const QString kStamp = QStringLiteral("\r\n03-14-2026 09:26:53\t");
// The frame a window sends with its opening values, without the 01 that stands before the frame in
// a request.
constexpr char kDesignIdle[] = "070E0B21007901180020606000FF3F01";
// The register write that opens every pass of a detection run, and nothing else.
constexpr char kPreIdleWrite[] = "01090460011800";

// Shared helpers of both fixtures.
template <class Base>
class TagDetectionHelpers : public Base {
  protected:
    using Base::Base;

    // The bound needs the window, so it is set up after the opening. It is made anew each time, so
    // a test with many cases does not add up their calls.
    TagDetectionWindow* open() {
        Base::open();
        bound.emplace(this->w, detectiontest::kCallLimit, "calls");
        return this->w;
    }
    // The fixture's reader hook, told of every call.
    void countCall() {
        // The hook is in place from the fixture's constructor on, before a window and its bound
        // exist, hence the test.
        if (bound) bound->pass();
    }
    std::optional<testsupport::LoopBound> bound;

    // Base is a template parameter, so this-> puts the lookup off until Base is known, and the
    // word template tells the parser that the bracket after get opens template arguments.
    QString text(const QString& name) { return this->template get<QLineEdit>(name)->text(); }
    void setBox(const char* name, const QString& value) {
        this->template get<QLineEdit>(QString::fromLatin1(name))->setText(value);
    }
    QString verdict() {
        return this->template get<QLabel>(QStringLiteral("lblTagDetected"))->text();
    }
    QString caption() {
        return this->template get<QLabel>(QStringLiteral("lblTagDetection_result"))->text();
    }
    // setChecked changes the box without a click. The two loop boxes, which act on each other, are
    // clicked instead.
    void tick(int protocol, bool on) {
        this->template get<QCheckBox>(QStringLiteral("chkTagDetSelectProtocols_%1").arg(protocol))
            ->setChecked(on);
    }
    void tickAll(bool on) {
        for (int i = 0; i < 5; ++i) tick(i, on);
    }
    // Returns when the run is over. The window handles events itself while it runs, and that is
    // when queued actions get their turn.
    void launch() { this->click(QStringLiteral("cmd_TagDetection_Detection")); }
    void calibrate() { this->click(QStringLiteral("cmd_TagDetection_calibration")); }
};

// On a scripted reader: exact requests, statuses and answers.
using ScriptedFixture =
    TagDetectionHelpers<testsupport::WindowFixture<TagDetectionWindow, WindowKind::TagDetection>>;
// Bases are built in the order written, so watched exists before the fixture base is given its
// address; swapping them would hand out a pointer to an object not yet built. The inner reader and
// the hook are attached in the body, when both bases are complete.
class TagDetectionScripted : public testsupport::WatchedReaderHolder, public ScriptedFixture {
  protected:
    TagDetectionScripted() : ScriptedFixture(&watched) {
        watched.inner = &tc.scripted;
        watched.watch = [this](ReaderFunction, std::string_view) { countCall(); };
        tc.values().DemodGainValue = QStringLiteral("D1");
    }
};

// The identification is read as the window opens, so it is set beforehand. TQ73RN-SIM-0A has a 0
// as its 18th character: the register read is ticked and its box hidden, which leaves the user no
// way to untick it.
TEST_F(TagDetectionScripted, OpensAsDesignedWithReadRegFromTheIdentification) {
    const struct {
        const char* idn;
        bool ticked;
        bool visible;
    } cases[] = {
        {"", false, true},
        {"IDN = TQ73RN", false, true},
        {"IDN = TQ73RN-SIM-2A", false, true},
        {"IDN = TQ73RN-SIM-0A", true, false},
    };
    for (const auto& c : cases) {
        tc.values().ReaderIdnText = QString::fromLatin1(c.idn);
        open();
        auto* box = get<QCheckBox>(QStringLiteral("chkWithReadRg"));
        EXPECT_EQ(box->isChecked(), c.ticked) << c.idn;
        EXPECT_EQ(box->isVisibleTo(w), c.visible) << c.idn;
        tc.ctx->windows().close(WindowKind::TagDetection);
        // The closed window goes by a deferred delete, which normally waits for an event loop. No
        // loop runs between the cases, so the event is delivered by hand before the next window
        // opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    open();
    EXPECT_EQ(w->windowTitle(), "   Tag Detection  user interface  ");
    EXPECT_EQ(text("txtWUPeriod"), "20");
    EXPECT_EQ(text("txt_TagDetection_DacDataH_value"), "FF");
    for (const char* hidden :
         {"cmdISO15693_AntiCollision", "cmdISO14443A_AntiCollision", "cmdISO14443B_AntiCollision",
          "cmdFelica_AntiCollision", "txt_TagDetection_request", "txt_TagDetection_answer",
          "txt_TagDetection_Calibr_WUflags", "shapCalibration_WuReason", "ShapTagDetected_0",
          "lblTagDetected", "txt_TagDetection_AInitIdx_value", "pot_TagDetection_AWuCycleEnd_0"}) {
        // isVisibleTo asks whether the control would show if the window did, so the answer does
        // not depend on the window being on screen.
        EXPECT_FALSE(get<QWidget>(QString::fromLatin1(hidden))->isVisibleTo(w)) << hidden;
    }
}

TEST_F(TagDetectionScripted, APassWithoutTagLogsItsThreeRawExchanges) {
    open();
    get<QCheckBox>(QStringLiteral("chkWithReadRg"))->setChecked(true);
    // KvCmd answers are handed out in the order queued: the pre-idle write takes 0000, the idle
    // command the first 000101, the register read the second. Nothing is queued for the echo,
    // which gets the reader's default, 5500.
    tc.scripted.queue(ReaderFunction::KvCmd, 0, "0000");
    tc.scripted.queue(ReaderFunction::KvCmd, 0, "000101");
    tc.scripted.queue(ReaderFunction::KvCmd, 0, "000101");
    launch();

    // Flags 01 mean the time-out, so no probe follows and the register read is the last call.
    EXPECT_EQ(callList(tc.scripted),
              (Calls{"Echo", "KvCmd 01090460011800", std::string("KvCmd 01") + kDesignIdle,
                     "KvCmd 010803620100"}));
    EXPECT_EQ(w->logText(), kStamp + ">>> TQ73RNDLL_ECHO\r\n\t\t\t<<< 5500" + kStamp +
                                ">>> TQ73RNDll_KVCmd, 01 090460011800\r\n\t\t\t<<< 0000" + kStamp +
                                ">>> TQ73RNDll_KVCmd, 01 " + kDesignIdle + "\r\n\t\t\t<<< 000101" +
                                kStamp + ">>> TQ73RNDll_KVCmd, 01 0803620100\r\n\t\t\t<<< 000101");
    EXPECT_EQ(verdict(), "No Detected Tag");
    EXPECT_EQ(text("txt_TagDetection_request"), "01 0803620100");
    EXPECT_EQ(text("txt_TagDetection_WUflags"), "01");
    EXPECT_TRUE(get<QPushButton>(QStringLiteral("cmd_TagDetection_Detection"))->isEnabled());
}

TEST_F(TagDetectionScripted, IdleBoxesEnterTheFrameAsTheyStand) {
    open();
    // 7 and fe are set without leaving the box, which would tidy them, and still reach the frame
    // as 07 and FE. The radio button turns the third frame byte from 0B into 0A; the untouched Dac
    // Start stays 60. Request 0 is the pre-idle write, hence at(1) below.
    setBox("txtWUPeriod", QStringLiteral("7"));
    setBox("txtOscStart", QStringLiteral("fe"));
    get<QRadioButton>(QStringLiteral("pot_TagDetection_AWuCycleEnd_1"))->setChecked(true);
    launch();
    EXPECT_EQ(tc.scripted.requestsTo(ReaderFunction::KvCmd).at(1),
              "01070E0A210079011800"
              "07FE60"
              "00FF3F01");
}

TEST_F(TagDetectionScripted, StatusFiveOnARawExchangeReconnectsOnceWithoutResending) {
    open();
    // The panel text is put in first so that its change can be seen: with UsbHandleCheck answering
    // 1 it turns to NOT CONNECTED.
    tc.ctx->statusBar().setPanelText(1, QStringLiteral(" DEMO-TQ73RN-A BOARD CONNECTED"));
    tc.scripted.queue(ReaderFunction::KvCmd, 0, "0000");
    // The answer buffer stays as the caller prepared it, 256 spaces, and the answer box shows just
    // that. The idle frame appears once in the calls, since it is given up after the reconnect;
    // without flags the verdict is no tag.
    tc.scripted.queueUntouched(ReaderFunction::KvCmd, reader::kStatusUnreachable);
    tc.scripted.queue(ReaderFunction::UsbHandleCheck, 1);
    launch();
    EXPECT_EQ(callList(tc.scripted),
              (Calls{"Echo", "KvCmd 01090460011800", std::string("KvCmd 01") + kDesignIdle,
                     "UsbConnect", "UsbHandleCheck"}));
    // No NUL in the buffer: no answer, so the log line ends with its marker.
    EXPECT_TRUE(w->logText().endsWith(QStringLiteral("\r\n\t\t\t<<< ")));
    EXPECT_EQ(text("txt_TagDetection_answer"), QString(256, QLatin1Char(' ')));
    EXPECT_EQ(verdict(), "No Detected Tag");
    EXPECT_EQ(tc.ctx->statusBar().panelText(1), " DEMO-TQ73RN-A BOARD NOT CONNECTED");
}

TEST_F(TagDetectionScripted, EchoHandshakeGivesOneOrTwoEntries) {
    const struct {
        // A negative status is the test's own sign for one that stays: -5 makes 5 the default
        // answer to an echo, while a plain 5 is queued for the first echo and the second meets a
        // healthy reader.
        int status;
        const char* answer;
        int echoes;
        // The calls expected right after the first echo. In these rows a second echo follows
        // unless the first gives status 0 with 5500, and status 5 puts a reconnect before it.
        Calls between;
    } cases[] = {
        {0, "5500", 1, {}},
        {0, "5501", 2, {}},
        {1, "", 2, {}},
        {5, "", 2, {"UsbConnect", "UsbHandleCheck"}},
        // A board that stays out of reach: each echo reconnects once and is not sent again.
        {-5, "", 2, {"UsbConnect", "UsbHandleCheck", "Echo", "UsbConnect", "UsbHandleCheck"}},
    };
    // Both runs begin with the handshake: the detection and the calibration.
    for (const bool calibration : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(calibration ? "calibration" : "detection");
            open();
            if (c.status < 0) {
                tc.scripted.setDefault(ReaderFunction::Echo, -c.status);
            } else {
                tc.scripted.queue(ReaderFunction::Echo, c.status, c.answer);
            }
            if (calibration) {
                calibrate();
            } else {
                launch();
            }
            EXPECT_EQ(w->logText().count(QStringLiteral(">>> TQ73RNDLL_ECHO")), c.echoes)
                << c.answer;
            const Calls calls = callList(tc.scripted);
            EXPECT_EQ(Calls(calls.begin() + 1, calls.begin() + 1 + c.between.size()), c.between);
            tc.ctx->windows().close(WindowKind::TagDetection);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Takes back the standing echo status, which would otherwise carry over into the next
            // round.
            tc.scripted.setHealthyDefaults();
        }
}

TEST_F(TagDetectionScripted, AWakeUpByTheDetectorProbesTheTickedProtocols) {
    open();
    tickAll(false);
    tick(0, true);
    tick(4, true);
    tc.scripted.queue(ReaderFunction::KvCmd, 0, "0000");
    tc.scripted.queue(ReaderFunction::KvCmd, 0, "000102");
    // The UID comes lowest byte first: after 80, the count 0D and two more bytes, 08 07 06 05 04
    // 03 02 E0 is shown as E002030405060708.
    tc.scripted.queue(ReaderFunction::SendReceive, 0, "800D000008070605040302E044FE00");
    tc.scripted.queue(ReaderFunction::SendReceive, 0,
                      "8015"
                      "1201"
                      "0102030405060708"
                      "1112131415161718"
                      "ABCD00");
    launch();
    EXPECT_EQ(caption(), "1 ISO15693 1 FELICA");
    EXPECT_EQ(verdict(), "Detected Tag");
    EXPECT_TRUE(get<QWidget>(QStringLiteral("ShapTagDetected_1"))->isVisibleTo(w));
    EXPECT_EQ(text("txtISO15693DetectTags"), "UID = E002030405060708");
    // Each ticked protocol is set up and probed before the next has its turn, in the order of the
    // boxes. FeliCa takes three configuration entries before its REQC.
    EXPECT_EQ(
        entryTitles(w->logText()),
        (QStringList{"TQ73RN CONFIGURATION : ISO15693 High Datarate One Subcarrier", "INVENTORY",
                     "TQ73RN CONFIGURATION : FELICA mode", "TQ73RN CONFIGURATION : IndexMod & Gain",
                     "TQ73RN CONFIGURATION : Auto FDet", "REQC"}));
}

// With no box ticked there is nothing to probe: 02 alone makes the tag, and the caption, which
// lists probe hits, stays empty.
TEST_F(TagDetectionScripted, WithoutProtocolsTheWakeUpIsTheTag) {
    open();
    tickAll(false);
    tc.scripted.queue(ReaderFunction::KvCmd, 0, "0000");
    tc.scripted.queue(ReaderFunction::KvCmd, 0, "000102");
    launch();
    EXPECT_EQ(verdict(), "Detected Tag");
    EXPECT_EQ(caption(), "");
    EXPECT_EQ(tc.scripted.countOf(ReaderFunction::SendReceive), 0);
}

// The verdict's words and grey lamp are on screen after every run, whatever its pass
// found; the blue lamp only after a pass that found a tag. Each window makes two runs.
TEST_F(TagDetectionScripted, TheVerdictIsOnScreenAfterAPassWithOrWithoutATag) {
    const char* felicaCard =
        "8015"
        "1201"
        "0102030405060708"
        "1112131415161718"
        "ABCD00";
    struct Run {
        const char* idleAnswer;  // the wake-up flags are its third byte
        const char* reqcAnswer;  // nullptr: no FeliCa card answers
        bool found;
    };
    const struct {
        const char* what;
        bool felicaTicked;  // otherwise no protocol: the detector's wake-up is the tag
        Run runs[2];
    } cases[] = {
        {"woken by the detector, then by the time-out",
         false,
         {{"000102", nullptr, true}, {"000101", nullptr, false}}},
        {"woken by the time-out, then by the detector",
         false,
         {{"000101", nullptr, false}, {"000102", nullptr, true}}},
        {"woken with no card answering, then a card answers",
         true,
         {{"000102", nullptr, false}, {"000102", felicaCard, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        // isVisible is true only when the parents are shown too, so the lamp checks below mean
        // something only in a window that is on screen.
        ASSERT_TRUE(w->isVisible());
        tickAll(false);
        tick(4, c.felicaTicked);
        for (const Run& r : c.runs) {
            tc.scripted.queue(ReaderFunction::KvCmd, 0, "0000");
            tc.scripted.queue(ReaderFunction::KvCmd, 0, r.idleAnswer);
            // With nothing queued the poll gets the reader's default answer, which counts as no
            // card.
            if (r.reqcAnswer) tc.scripted.queue(ReaderFunction::SendReceive, 0, r.reqcAnswer);
            launch();
            EXPECT_TRUE(get<QLabel>(QStringLiteral("lblTagDetected"))->isVisible()) << r.found;
            EXPECT_EQ(verdict(), QString::fromLatin1(r.found ? "Detected Tag" : "No Detected Tag"));
            EXPECT_TRUE(get<QWidget>(QStringLiteral("ShapTagDetected_0"))->isVisible()) << r.found;
            EXPECT_EQ(get<QWidget>(QStringLiteral("ShapTagDetected_1"))->isVisible(), r.found);
        }
        // One REQC in each of the two runs, whether a card answers or not.
        EXPECT_EQ(tc.scripted.countOf(ReaderFunction::SendReceive), c.felicaTicked ? 2 : 0);
        tc.ctx->windows().close(WindowKind::TagDetection);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TagDetectionScripted, ABoxWithoutValueStopsTheStartWithAMessage) {
    const struct {
        const char* box;
        QString text;
        // Picks the button that starts the run. The two DAC boxes are tried with the detection,
        // because a calibration puts its own values in those places of the frame.
        bool calibration;
        const char* message;
    } cases[] = {
        // Every box a message can name, named as the Tab order names it (the calibration
        // results beside have the DAC boxes' captions).
        {"txtWUPeriod", QStringLiteral("g"), false,
         "The box \"WU Period\" holds no hexadecimal value."},
        {"txtOscStart", QString(), true, "The box \"Osc Start\" holds no hexadecimal value."},
        {"txtDacStart", QStringLiteral("x"), false,
         "The box \"Dac Start\" holds no hexadecimal value."},
        {"txtSwingsCnt", QString(), true, "The box \"Swings Cnt\" holds no hexadecimal value."},
        {"txtTimeOut", QStringLiteral("x1"), true,
         "The box \"Max Sleep\" holds no hexadecimal value."},
        {"txt_TagDetection_DacDataL_value", QStringLiteral("z"), false,
         "The box \"DacDataL value\" holds no hexadecimal value."},
        {"txt_TagDetection_DacDataH_value", QString(), false,
         "The box \"DacDataH value\" holds no hexadecimal value."},
    };
    for (const auto& c : cases) {
        open();
        setBox(c.box, c.text);
        // The message list goes on growing over the cases, so each case looks for one more than it
        // found.
        const std::size_t before = tc.ui.messages().size();
        tc.ui.expectMessage();
        if (c.calibration) {
            calibrate();
        } else {
            launch();
        }
        ASSERT_EQ(tc.ui.messages().size(), before + 1) << c.box;
        EXPECT_EQ(tc.ui.messages().back().text, c.message);
        EXPECT_EQ(tc.ui.messages().back().title, "   Tag Detection  user interface  ");
        EXPECT_EQ(tc.ui.messages().back().icon, core::MsgIcon::Exclamation);
        // The boxes are checked ahead of the handshake, so not even an echo has gone out.
        EXPECT_TRUE(tc.scripted.calls().empty()) << c.box;
        EXPECT_TRUE(get<QPushButton>(QStringLiteral("cmd_TagDetection_Detection"))->isEnabled());
        tc.ctx->windows().close(WindowKind::TagDetection);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A DAC box the calibration does not read does not stop it.
    open();
    setBox("txt_TagDetection_DacDataL_value", QString());
    calibrate();
    EXPECT_FALSE(tc.scripted.calls().empty());
}

TEST_F(TagDetectionScripted, StepButtonsLoopBoxesAndKeys) {
    open();
    // A step stops silently at 00 and FF. An empty box stays empty and beeps once, as there is no
    // value to step from. 0F and 10 check the carry between the two digits.
    const struct {
        const char* start;
        const char* button;
        const char* after;
        int beeps;
    } steps[] = {
        {"00", "cmdDacDataL_minus", "00", 0}, {"0F", "cmdDacDataL_plus", "10", 0},
        {"10", "cmdDacDataL_minus", "0F", 0}, {"FF", "cmdDacDataL_plus", "FF", 0},
        {"", "cmdDacDataL_plus", "", 1},      {"", "cmdDacDataL_minus", "", 1},
    };
    for (const auto& s : steps) {
        setBox("txt_TagDetection_DacDataL_value", QString::fromLatin1(s.start));
        const int before = tc.ui.beeps();
        click(QString::fromLatin1(s.button));
        EXPECT_EQ(text("txt_TagDetection_DacDataL_value"), s.after) << s.start << s.button;
        EXPECT_EQ(tc.ui.beeps() - before, s.beeps) << s.start << s.button;
    }
    setBox("txt_TagDetection_DacDataH_value", QStringLiteral("FF"));
    click(QStringLiteral("cmdDacDataH_minus"));
    EXPECT_EQ(text("txt_TagDetection_DacDataH_value"), "FE");

    auto* loop = get<QCheckBox>(QStringLiteral("chkLoop"));
    auto* untilTag = get<QCheckBox>(QStringLiteral("chkLoop_While_detection"));
    // Ticking one box unticks the other, and the loop the next run makes follows both ways.
    const struct {
        // The rows run in order on the same two boxes, each from the state the row before left. A
        // click on an unticked box clears the other; a click on a ticked one leaves both clear.
        QCheckBox* clicked;
        bool loopTicked;
        bool untilTicked;
    } clicks[] = {
        {loop, true, false},  {untilTag, false, true}, {loop, true, false},
        {loop, false, false}, {untilTag, false, true}, {untilTag, false, false},
    };
    for (const auto& c : clicks) {
        c.clicked->click();
        SCOPED_TRACE(c.clicked->objectName().toStdString());
        EXPECT_EQ(loop->isChecked(), c.loopTicked);
        EXPECT_EQ(untilTag->isChecked(), c.untilTicked);
        EXPECT_EQ(w->loopForever(), c.loopTicked);
        EXPECT_EQ(w->loopUntilTag(), c.untilTicked);
    }

    // Keys and leaving a box.
    auto* box = get<widgets::HexEntryBox>(QStringLiteral("txtDacStart"));
    // A key that is no hex digit is refused with one beep, and committing the box while it is
    // empty adds no second one. Padding and capitals come at the commit, not while typing: b stays
    // b until then and becomes 0B.
    const struct {
        const char* typed;
        const char* shown;
        const char* left;
        int beeps;
    } keys[] = {{"g", "", "", 1},    {"G", "", "", 1},    {"x", "", "", 1},
                {"b", "b", "0B", 0}, {"7", "7", "07", 0}, {"ff", "ff", "FF", 0}};
    for (const auto& k : keys) {
        box->clear();
        const int before = tc.ui.beeps();
        for (const char ch : std::string(k.typed)) {
            // The event has key code 0 and carries only its text, so the box has to judge by the
            // text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(ch)));
            QCoreApplication::sendEvent(box, &press);
        }
        EXPECT_EQ(box->text(), k.shown) << k.typed;
        box->commit();
        EXPECT_EQ(box->text(), k.left) << k.typed;
        EXPECT_EQ(tc.ui.beeps() - before, k.beeps) << k.typed;
    }
}

TEST_F(TagDetectionScripted, ACalibrationStepWithoutFlagsStopsWithARedCircle) {
    open();
    // Old results are put in so that their emptying can be told from boxes that were empty all
    // along.
    setBox("txt_Calibration_DacDataL_result", QStringLiteral("11"));
    setBox("txt_Calibration_DacDataH_result", QStringLiteral("22"));
    const QString dacH = text("txt_TagDetection_DacDataH_value");
    // A calibration step takes one KvCmd here, without the pre-idle write of a detection, so the
    // four answers belong to steps 1 to 4. 8200 ends before the place of the flags: the indicator
    // turns red and the run stops.
    tc.scripted.queue(ReaderFunction::KvCmd, 0, "000102");  // step 1: a tag at 00
    tc.scripted.queue(ReaderFunction::KvCmd, 0, "000101");  // step 2: none at FC
    tc.scripted.queue(ReaderFunction::KvCmd, 0, "000102");  // step 3
    tc.scripted.queue(ReaderFunction::KvCmd, 0, "8200");    // step 4: an error answer
    calibrate();

    EXPECT_EQ(tc.scripted.countOf(ReaderFunction::KvCmd), 4);
    EXPECT_EQ(get<detection::Indicator>(QStringLiteral("shapCalibration_WuReason"))->fill(),
              QColor(255, 0, 0));
    EXPECT_EQ(text("txt_TagDetection_Calibr_WUflags"), "");
    EXPECT_TRUE(w->logText().endsWith(
        "\t>>> -> Calibration process stopped : read register value problem"));
    EXPECT_EQ(text("txt_Calibration_DacDataL_result"), "") << "emptied once both checks passed";
    EXPECT_EQ(text("txt_Calibration_DacDataH_result"), "") << "emptied once both checks passed";
    EXPECT_EQ(get<QLabel>(QStringLiteral("lblDacDataL_result"))->text(), "DacDataL");
    EXPECT_EQ(get<QLabel>(QStringLiteral("lblDacDataH_result"))->text(), "DacDataH");
    // A finished calibration writes its result into the detection's box; a stopped one leaves the
    // box as it was.
    EXPECT_EQ(text("txt_TagDetection_DacDataH_value"), dacH);
    EXPECT_TRUE(get<QPushButton>(QStringLiteral("cmd_TagDetection_calibration"))->isEnabled());
}

TEST_F(TagDetectionScripted, ProbeButtonHandlersProbeWithoutSetUp) {
    open();
    // The probe buttons are hidden, so their handlers are called directly. Unlike a probe within a
    // pass they send no configuration first: the reader sees a single SendReceive each time.
    w->probeButtonClicked(detection::Iso14443AButton);
    EXPECT_EQ(callList(tc.scripted), (Calls{"SendReceive 2607"}));
    tc.scripted.clearCalls();
    w->probeButtonClicked(detection::FelicaButton);
    EXPECT_EQ(callList(tc.scripted), (Calls{"SendReceive 00FFFF0000"}));
    EXPECT_EQ(entryTitles(w->logText()), (QStringList{"ISO14443-A REQA", "REQC"}));
}

TEST_F(TagDetectionScripted, SaveLogWritesTheLogAndClearLogEmptiesIt) {
    open();
    launch();
    // The lambda reads the log when it is called, so it gives the present text and not a copy
    // taken before the clearing.
    testsupport::expectSaveAndClearLog(tc, w, [this] { return w->logText(); },
                                       {QStringLiteral("rtfTagDetectionLogEdit")});
}

// On the simulated board: the tag detector behind it.
class TagDetectionOnBoard
    : public detectiontest::SimulatedBoardHolder,
      public TagDetectionHelpers<
          testsupport::WindowFixture<TagDetectionWindow, WindowKind::TagDetection>> {
  protected:
    // reader comes from the first base and is built before the fixture base is given its address.
    // watch serves the call bound; the tests put their own hooks in after.
    TagDetectionOnBoard() : TagDetectionHelpers(&reader) {
        tc.values().DemodGainValue = QStringLiteral("D1");
        reader.watch = [this](const reader::JournalEntry&) { countCall(); };
    }
    static bool isIdle(const reader::JournalEntry& e) {
        // rfind with position 0 can match at the start alone, so this is a prefix test. The prefix
        // ends inside the third frame byte and so covers 0A and 0B of a detection and 03 of a
        // calibration, while the register requests, 0108 and 0109, do not match.
        return e.function == ReaderFunction::KvCmd && e.request.rfind("01070E0", 0) == 0;
    }
    // Counted afresh from the journal, so clearJournal() sets it back to 0. A pass counts from its
    // idle command on: a hook that runs after the first one reads 1.
    int passes() const {
        int n = 0;
        for (const auto& e : reader.journal()) n += isIdle(e) ? 1 : 0;
        return n;
    }
    // The empty antenna's window: a tag on the detector wakes the transceiver.
    void useCalibratedWindow() {
        // These are the limits a calibration finds on the empty antenna, indexes 0x26 and 0x2A
        // times four. The opening values 00 and FF span the whole range instead.
        setBox("txt_TagDetection_DacDataL_value", QStringLiteral("98"));
        setBox("txt_TagDetection_DacDataH_value", QStringLiteral("A8"));
    }
    void closeWindow() {
        tc.ctx->windows().close(WindowKind::TagDetection);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QColor verdictColour() {
        return get<QLabel>(QStringLiteral("lblTagDetected"))->palette().color(QPalette::WindowText);
    }
    bool blueLampShown() {
        return get<QWidget>(QStringLiteral("ShapTagDetected_1"))->isVisibleTo(w);
    }
    // Runs `fn` at the first event pass after the idle command of pass `pass`.
    void duringPass(int pass, std::function<void()> fn) {
        // Replaces a hook set before and stays until the test takes it off. pass and fn are held
        // by value, because the hook outlives this call.
        reader.after = [this, pass, fn](const reader::JournalEntry& e) {
            if (e.function == ReaderFunction::KvCmd && e.request.rfind("01070E0", 0) == 0 &&
                passes() == pass) {
                // The hook runs inside the window's own reader call. Queueing puts fn off until
                // the run next handles events, which is where a user's click would arrive.
                QMetaObject::invokeMethod(w, fn, Qt::QueuedConnection);
            }
        };
    }
};

TEST_F(TagDetectionOnBoard, CalibrationFindsTheEmptyAntennasThresholdAndSetsTheDetection) {
    useTags({});
    open();
    calibrate();
    // The limits are indexes 0x26 and 0x2A, times four 98 and A8. They go into the result boxes
    // and into the detection's boxes as well, so the next launch uses them without more input.
    EXPECT_EQ(text("txt_Calibration_DacDataL_result"), "98");
    EXPECT_EQ(text("txt_Calibration_DacDataH_result"), "A8");
    EXPECT_EQ(text("txt_TagDetection_DacDataL_value"), "98");
    EXPECT_EQ(text("txt_TagDetection_DacDataH_value"), "A8");
    EXPECT_EQ(get<QLabel>(QStringLiteral("lblDacDataL_result"))->text(), "DacDataL = 0x26");
    EXPECT_EQ(get<QLabel>(QStringLiteral("lblDacDataH_result"))->text(), "DacDataH = 0x2A");
    EXPECT_TRUE(get<QWidget>(QStringLiteral("txt_TagDetection_Calibr_WUflags"))->isVisibleTo(w));
    EXPECT_EQ(text("txt_TagDetection_Calibr_WUflags"), "02");
    EXPECT_EQ(get<detection::Indicator>(QStringLiteral("shapCalibration_WuReason"))->fill(),
              QColor(0, 192, 0));
    EXPECT_TRUE(w->logText().contains(
        QStringLiteral("\t>>>  ---> Calibration result : DacDataL = 0x26 / DacDataH = 0x2A\r\n")));

    // Calibrated, the empty antenna stays inside the window; a tag falls below it.
    reader.clearJournal();
    launch();
    EXPECT_EQ(verdict(), "No Detected Tag");
    EXPECT_EQ(reader.countOf(ReaderFunction::SendReceive, "260100"), 0) << "no probe";

    // The default antenna's tags: the detector sees them as the probes do.
    useDefaultAntenna();
    launch();
    EXPECT_EQ(verdict(), "Detected Tag");
    EXPECT_EQ(caption(), "1 ISO15693 1 ISO14443-A 1 ISO14443-B 1 ISO14443-B 1 FELICA");
    // The box numbers run one behind the slots here: box 6 belongs to slot 7, where the chip ID
    // ending in 7 answers, and box 9 to slot 10.
    EXPECT_EQ(text("txt_ISO14443B_anticollision_result_6"), "7 : Chip ID = 37");
    EXPECT_EQ(text("txt_ISO14443B_anticollision_result_9"), "10 :");
}

TEST_F(TagDetectionOnBoard, TheRegisterTellsTheReasonWhenTheIdleAnswerDoesNot) {
    simboard::BoardConfig c = board.config();
    // The board wakes but says 00 in its idle answer, so a pass sees no tag unless it reads the
    // register afterwards. No protocol is ticked, which leaves the verdict to the flags alone.
    c.idleAnswerCarriesReason = false;
    c.detector.tagPresent = true;
    board.applyConfig(c);
    open();
    setBox("txt_TagDetection_DacDataL_value", QStringLiteral("98"));
    setBox("txt_TagDetection_DacDataH_value", QStringLiteral("A8"));
    tickAll(false);
    launch();
    EXPECT_EQ(verdict(), "No Detected Tag") << "without the register, the idle answer says 00";
    get<QCheckBox>(QStringLiteral("chkWithReadRg"))->setChecked(true);
    launch();
    EXPECT_EQ(verdict(), "Detected Tag");
    EXPECT_EQ(text("txt_TagDetection_WUflags"), "02");

    // The calibration reads its flags from the register too.
    c.detector.tagPresent = false;
    board.applyConfig(c);
    calibrate();
    EXPECT_EQ(text("txt_Calibration_DacDataH_result"), "A8");
}

TEST_F(TagDetectionOnBoard, LoopBoxesDecideAnotherPassAtItsEnd) {
    const struct {
        const char* what;
        bool loop;
        bool untilTag;
        int tagFromPass;   // 0: never
        int untickAtPass;  // the ticked loop box is unticked during that pass
        // A plain loop goes on past a tag until it is unticked, while a loop until a tag ends with
        // the pass that finds one: with a tag from pass 3 on it makes 3.
        int passes;
    } cases[] = {
        {"no loop, no tag", false, false, 0, 0, 1},
        {"no loop, tag", false, false, 1, 0, 1},
        {"loop until unticked", true, false, 1, 3, 3},
        {"until a tag: no tag, then a tag", false, true, 3, 0, 3},
        {"until a tag: a tag at once", false, true, 1, 0, 1},
        {"until a tag, unticked while none comes", false, true, 0, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        board.setTagPresentForDetector(c.tagFromPass == 1);
        open();
        reader.clearJournal();
        setBox("txt_TagDetection_DacDataL_value", QStringLiteral("98"));
        setBox("txt_TagDetection_DacDataH_value", QStringLiteral("A8"));
        tickAll(false);
        if (c.loop) click(QStringLiteral("chkLoop"));
        if (c.untilTag) click(QStringLiteral("chkLoop_While_detection"));
        reader.after = [&](const reader::JournalEntry& e) {
            if (e.function != ReaderFunction::KvCmd || e.request.rfind("01070E0", 0) != 0) return;
            const int pass = passes();
            // The hook runs after a pass's idle command, too late for that pass, so the tag is put
            // on one pass ahead: for 3 it is set during pass 2. For 1 it is there before the
            // window opens.
            if (c.tagFromPass && pass + 1 >= c.tagFromPass) board.setTagPresentForDetector(true);
            // The queued click takes effect before the pass ends, when the loop boxes are read for
            // the decision. 0 never matches, as passes count from 1 here.
            if (pass == c.untickAtPass) {
                QMetaObject::invokeMethod(
                    w,
                    [&] {
                        click(QString::fromLatin1(c.loop ? "chkLoop" : "chkLoop_While_detection"));
                    },
                    Qt::QueuedConnection);
            }
        };
        launch();
        // The hook refers to c and to this function's locals, so it comes off before the window
        // closes and the case ends.
        reader.after = nullptr;
        EXPECT_EQ(passes(), c.passes);
        tc.ctx->windows().close(WindowKind::TagDetection);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// At a real board's pace the loop until a tag goes at the transceiver's wake-up timer: a
// pass without a tag sleeps both wake-up periods of Max Sleep 01 (272 ms each at WU Period
// 20) to the time-out, and a tag that comes during a sleep ends the run at the next
// wake-up.
TEST_F(TagDetectionOnBoard, LoopUntilATagGoesAtTheWakeUpTimersPaceAndEndsWhenOneComes) {
    // The board's waits, recorded instead of slept; a tag comes during the fifth wake-up
    // period, the first of the third pass.
    struct Pacer final : simboard::Pacer {
        void wait(simboard::Duration d) override {
            // The wake-up period's wait is the one that counts; waits of other lengths return at
            // once and leave no trace.
            if (d != std::chrono::milliseconds(272)) return;
            if (++periods == 5) onTag();
        }
        int periods = 0;
        std::function<void()> onTag;
    } pacer;
    pacer.onTag = [this] { board.setTagPresentForDetector(true); };
    simboard::BoardConfig c = board.config();
    c.pace = simboard::Pace::Real;
    c.detector.tagPresent = false;
    board.applyConfig(c);
    board.setPacer(pacer);
    open();
    useCalibratedWindow();
    tickAll(false);
    click(QStringLiteral("chkLoop_While_detection"));
    launch();
    // Passes 1 and 2 sleep two periods each, and the tag ends pass 3 in its first: 2 + 2 + 1
    // periods make 5.
    EXPECT_EQ(passes(), 3);
    EXPECT_EQ(pacer.periods, 5);
    EXPECT_EQ(verdict(), "Detected Tag");
    EXPECT_EQ(text("txt_TagDetection_WUflags"), "02");
    // The pacer is a local of this test, so the board is given another one before the test
    // returns.
    board.setPacer(simboard::sleepingPacer());
    c.pace = simboard::Pace::None;
    board.applyConfig(c);
}

// A looping run lets events run once a pass has shown its caption, before the next pass
// empties it: what each pass found is on screen for a moment, not only the last pass's.
TEST_F(TagDetectionOnBoard, EachPassOfALoopShowsItsCaptionWhileEventsRun) {
    board.setTagPresentForDetector(true);
    open();
    useCalibratedWindow();
    tickAll(true);
    click(QStringLiteral("chkLoop"));
    // The box is ticked by then, so this click unticks it while pass 3 is under way and makes that
    // pass the last.
    duringPass(3, [this] { click(QStringLiteral("chkLoop")); });
    std::set<int> shownInPass;
    QTimer watch;
    // An interval of 0 lets the timer fire whenever events are handled, so it samples the caption
    // each time the run lets them through.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!get<QLabel>(QStringLiteral("lblTagDetection_result"))->text().isEmpty())
            shownInPass.insert(passes());
    });
    watch.start();
    launch();
    watch.stop();
    reader.after = nullptr;
    EXPECT_EQ(passes(), 3);
    // The pass number stays the same until the next idle command, so a caption still on screen
    // after pass 1 is noted under 1.
    EXPECT_EQ(shownInPass, (std::set<int>{1, 2, 3}));
}

TEST_F(TagDetectionOnBoard, BoxesChangedDuringARunCountFromTheirNextReading) {
    open();
    tickAll(false);
    click(QStringLiteral("chkLoop"));
    duringPass(1, [this] { setBox("txt_TagDetection_DacDataH_value", QStringLiteral("A8")); });
    // The hook that duringPass has just set is copied into the new one before the assignment
    // replaces it, so both run after each call. The order of these two statements matters.
    reader.after = [this, inner = reader.after](const reader::JournalEntry& e) {
        inner(e);
        const int pass = passes();
        if (e.request.rfind("01070E0", 0) != 0) return;
        // The box is emptied after pass 2 has sent A8, so pass 3 is the first to find it empty.
        if (pass == 2) {
            QMetaObject::invokeMethod(
                w, [this] { setBox("txt_TagDetection_DacDataH_value", QString()); },
                Qt::QueuedConnection);
        }
        if (pass == 3) {
            QMetaObject::invokeMethod(
                w, [this] { click(QStringLiteral("chkLoop")); }, Qt::QueuedConnection);
        }
    };
    launch();
    reader.after = nullptr;
    std::vector<std::string> dacH;
    for (const auto& e : reader.journal()) {
        // A request is 01 and the frame in hex. 13 bytes, or 26 characters, come before DacDataL,
        // so that one stands at 26 and DacDataH at 28.
        if (e.request.rfind("01070E0", 0) == 0) dacH.push_back(e.request.substr(28, 2));
    }
    // Pass 2 reads the new value; an empty box in pass 3 sends the value sent last.
    EXPECT_EQ(dacH, (std::vector<std::string>{"FF", "A8", "A8"}));
}

// A box emptied before the run has sent anything from it sends what the start checked, not
// the box's opening text nor another box's value.
TEST_F(TagDetectionOnBoard, ABoxEmptiedBeforeItsFirstSendingSendsTheValueCheckedAtTheStart) {
    open();
    tickAll(false);
    setBox("txt_TagDetection_DacDataL_value", QStringLiteral("5A"));
    reader.after = [this](const reader::JournalEntry& e) {
        // passes() is 0 until the idle command goes out, so this catches the pre-idle write: the
        // box is emptied after the start has checked it and before a frame has carried 5A.
        if (passes() == 0 && e.request.find("60011800") != std::string::npos) {
            QMetaObject::invokeMethod(
                w, [this] { setBox("txt_TagDetection_DacDataL_value", QString()); },
                Qt::QueuedConnection);
        }
    };
    launch();
    reader.after = nullptr;
    EXPECT_EQ(text("txt_TagDetection_DacDataL_value"), "") << "emptied during the run";
    std::vector<std::string> dacL;
    for (const auto& e : reader.journal()) {
        if (e.request.rfind("01070E0", 0) == 0) dacL.push_back(e.request.substr(26, 2));
    }
    EXPECT_EQ(dacL, (std::vector<std::string>{"5A"}));
}

// Closed, or the program quitting, after any call of a calibration or of a looping
// detection's pass (with the register read, every probe answering), the run ends at the
// pump that ran the close: nothing more reaches the board, nothing more reaches the log.
TEST_F(TagDetectionOnBoard, ClosingOrQuittingAnywhereInARunSendsNothingMore) {
    const struct {
        const char* what;
        bool calibration;
        bool quit;
    } runs[] = {{"calibration, closed", true, false},
                {"detection, closed", false, false},
                {"detection, quitting", false, true}};
    for (const auto& r : runs) {
        if (r.calibration) {
            useTags({});
            board.setTagPresentForDetector(std::nullopt);
        } else {
            useDefaultAntenna();
            board.setTagPresentForDetector(true);
        }
        // Opens the window ready to run; a detection loops when `loop` says so.
        const auto ready = [&](bool loop) {
            open();
            // Drops calls made while opening, so that positions in the journal count from the
            // run's first call.
            reader.clearJournal();
            get<QCheckBox>(QStringLiteral("chkWithReadRg"))->setChecked(true);
            if (r.calibration) return;
            useCalibratedWindow();
            if (loop) click(QStringLiteral("chkLoop"));
        };
        const auto run = [&] {
            if (r.calibration) {
                calibrate();
            } else {
                launch();
            }
        };
        // The calls of a whole calibration, or of one detection pass, undisturbed.
        ready(false);
        run();
        const std::size_t calls = reader.journal().size();
        // Guards against a short run, which would leave places untried below. With the register
        // read, a calibration's eight measures take two exchanges each and the echo comes on top:
        // 17 calls.
        ASSERT_GT(calls, r.calibration ? 16u : 30u) << r.what;
        closeWindow();

        for (std::size_t at = 1; at <= calls; ++at) {
            SCOPED_TRACE(std::string(r.what) + ", after call " + std::to_string(at));
            std::optional<std::size_t> callsAtClose;
            QString logAtClose;
            reader.after = [&](const reader::JournalEntry&) {
                if (reader.journal().size() != at) return;
                QMetaObject::invokeMethod(
                    w,
                    [&] {
                        // Taken when the close runs, not when it was queued: the event pass may
                        // come some calls after call number `at`, and only what follows the close
                        // is forbidden.
                        callsAtClose = reader.journal().size();
                        logAtClose = w->logText();
                        if (r.quit) {
                            tc.ctx->setQuitting(true);
                        } else {
                            tc.ctx->windows().close(WindowKind::TagDetection);
                        }
                    },
                    Qt::QueuedConnection);
            };
            // The detection loops this time, so it would go on past the calls counted above if the
            // close did not end it.
            ready(true);
            tc.values().StopRequested = false;
            // The pointer turns null when the window is deleted. The run executes the window's own
            // code, so the window has to outlive it: it is still there after run() and gone once
            // the deferred delete has been delivered.
            QPointer<TagDetectionWindow> window = w;
            run();
            reader.after = nullptr;
            ASSERT_TRUE(callsAtClose) << "no pump after the call";
            EXPECT_EQ(reader.journal().size(), *callsAtClose) << reader.calls().back();
            EXPECT_EQ(tc.values().StopRequested, !r.quit) << "set by the unload alone";
            ASSERT_FALSE(window.isNull());
            EXPECT_EQ(window->logText(), logAtClose);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(window.isNull(), !r.quit) << "deleted once the run returned";
            // Quitting ends the run but leaves the window open, so the flag is put back and the
            // window closed by hand before the next round.
            tc.ctx->setQuitting(false);
            closeWindow();
        }
    }
}

// A calibration or a detection switches off Calibration, Launch and the two probe
// buttons the window lists, and nothing else: the log buttons work in the middle of it.
TEST_F(TagDetectionOnBoard, ARunSwitchesOffItsFourCommandButtonsOnly) {
    const QStringList locked{"cmd_TagDetection_calibration", "cmd_TagDetection_Detection",
                             "cmdISO14443B_AntiCollision", "cmdISO15693_AntiCollision"};
    for (const bool calibration : {true, false}) {
        SCOPED_TRACE(calibration ? "calibration" : "detection");
        open();
        bool checked = false;
        reader.after = [&](const reader::JournalEntry& e) {
            // Looks once, at the first idle command; isIdle matches those of a calibration as well
            // as those of a detection.
            if (checked || !isIdle(e)) return;
            checked = true;
            QMetaObject::invokeMethod(
                w,
                [&] {
                    int controls = 0;
                    // Check boxes and radio buttons are QAbstractButtons too, so a run has to
                    // leave them enabled. The loop boxes depend on it, since a click on them is
                    // what ends a loop.
                    for (QWidget* c : w->findChildren<QWidget*>()) {
                        if (!qobject_cast<QAbstractButton*>(c) && !qobject_cast<QLineEdit*>(c))
                            continue;
                        ++controls;
                        EXPECT_EQ(c->isEnabled(), !locked.contains(c->objectName()))
                            << c->objectName().toStdString();
                    }
                    // Keeps the check from passing on a window in which hardly a control was
                    // found.
                    EXPECT_GT(controls, 40);
                    click(QStringLiteral("cmdClearLog"));
                },
                Qt::QueuedConnection);
        };
        if (calibration) {
            calibrate();
        } else {
            launch();
        }
        reader.after = nullptr;
        EXPECT_TRUE(checked);
        // The echo is logged at the start of a run, before the clearing, so its absence shows that
        // the click took effect while the run was on.
        EXPECT_FALSE(w->logText().contains(QStringLiteral("TQ73RNDLL_ECHO"))) << "cleared mid-run";
        // The view's text has bare line feeds where the log text has carriage returns too.
        // remove() changes the string it is called on, so it works on a copy.
        EXPECT_EQ(get<widgets::LogView>(QStringLiteral("rtfTagDetectionLogEdit"))->toPlainText(),
                  QString(w->logText()).remove(QLatin1Char('\r')));
        for (const QString& name : locked)
            EXPECT_TRUE(get<QWidget>(name)->isEnabled()) << name.toStdString();
        closeWindow();
    }
}

// Each pass starts from empty UID boxes and slots; a pass that finds no tag after one
// that found tags turns the blue lamp and the blue "Detected Tag" off. The REQB and
// FeliCa boxes change only when their probes run.
TEST_F(TagDetectionOnBoard, APassWithoutATagShowsNothingOfThePassBefore) {
    const struct {
        const char* what;
        bool wokenByTag;  // the second pass: woken by the detector on an empty antenna
    } cases[] = {{"second pass woken by the time-out", false},
                 {"second pass woken, no tag answers", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The added tag with chip ID 40 answers in slot 0, so that this slot also has a text for
        // the second pass to empty.
        useDefaultAntennaAnd({{"sola", {{"chipid", "40"}}}});
        board.setTagPresentForDetector(true);
        open();
        reader.clearJournal();
        useCalibratedWindow();
        click(QStringLiteral("chkLoop"));
        QString reqbOfFirstPass;
        QString felicaOfFirstPass;
        QString slot0OfFirstPass;
        int preIdleWrites = 0;
        reader.after = [&](const reader::JournalEntry& e) {
            // The memory tags were probed just before.
            if (e.request == "00FFFF0000" && preIdleWrites == 1)
                slot0OfFirstPass = text(slotBoxName(0));
            // The increment is reached only for a pre-idle write, so it counts the passes begun.
            // At the second one the first pass is complete and the next idle command is still to
            // come, so a change to the tags or the detector here shapes the second pass.
            if (e.request != kPreIdleWrite || ++preIdleWrites != 2) return;
            if (c.wokenByTag) {
                useTags({});
            } else {
                board.setTagPresentForDetector(false);
            }
            QMetaObject::invokeMethod(
                w,
                [&] {
                    // The first pass's verdict stands; its UIDs and chip IDs are gone.
                    EXPECT_EQ(verdict(), "Detected Tag");
                    EXPECT_EQ(verdictColour(), QColor(0, 0, 255));
                    EXPECT_TRUE(blueLampShown());
                    EXPECT_EQ(caption(), "");
                    EXPECT_EQ(text("txtISO15693DetectTags"), "");
                    EXPECT_EQ(text("txtISO14443ADetectTags"), "");
                    EXPECT_EQ(text("txt_ISO14443B_anticollision_result_6"), "7 : ");
                    EXPECT_EQ(text(slotBoxName(0)), "0 : ");
                    // Kept for the comparison after the run: these two boxes still hold the first
                    // pass's text, because their probes have not run again yet.
                    reqbOfFirstPass = text("txt_ISO14443B_REQB_result");
                    felicaOfFirstPass = text("txtFelicaDetectTags");
                    click(QStringLiteral("chkLoop"));
                },
                Qt::QueuedConnection);
        };
        launch();
        reader.after = nullptr;

        EXPECT_EQ(passes(), 2);
        EXPECT_EQ(verdict(), "No Detected Tag");
        // Without a tag the label has no colour of its own and takes the one around it, so it is
        // compared with its parent's palette and not with a fixed colour.
        EXPECT_EQ(verdictColour(), get<QLabel>(QStringLiteral("lblTagDetected"))
                                       ->parentWidget()
                                       ->palette()
                                       .color(QPalette::WindowText));
        EXPECT_FALSE(blueLampShown());
        EXPECT_TRUE(get<QWidget>(QStringLiteral("ShapTagDetected_0"))->isVisibleTo(w));
        EXPECT_EQ(caption(), "");
        EXPECT_EQ(text("txtISO15693DetectTags"), "");
        EXPECT_EQ(text("txtISO14443ADetectTags"), "");
        for (int slot = 0; slot < detection::kSlotBoxes; ++slot) {
            // An empty slot box holds the number and the colon, cut to four characters: a
            // one-digit slot keeps the blank at the end, slot 10 loses it.
            EXPECT_EQ(text(slotBoxName(slot)), QStringLiteral("%1 : ").arg(slot).left(4));
        }
        EXPECT_EQ(slot0OfFirstPass, "0 : Chip ID = 40");
        EXPECT_FALSE(reqbOfFirstPass.isEmpty());
        EXPECT_FALSE(felicaOfFirstPass.isEmpty());
        // Woken by the detector, the second pass probes an empty antenna and both boxes end up
        // empty. After a time-out no probe runs and the first pass's texts stay.
        EXPECT_EQ(text("txt_ISO14443B_REQB_result"), c.wokenByTag ? "" : reqbOfFirstPass);
        EXPECT_EQ(text("txtFelicaDetectTags"), c.wokenByTag ? "" : felicaOfFirstPass);
        closeWindow();
    }
}

// A memory tag whose chip ID ends in 0 answers in slot 0 and is counted like the others.
TEST_F(TagDetectionOnBoard, MemoryTagsAreCountedFromSlotZeroOn) {
    const struct {
        const char* what;
        std::vector<simboard::TagSpec> tags;
        const char* caption;
        std::vector<std::pair<int, const char*>> boxes;  // slot, what its box shows
    } cases[] = {
        {"slot 0 alone",
         {{"sola", {{"chipid", "40"}}}},
         "1 ISO14443-B ",
         {{0, "0 : Chip ID = 40"}}},
        {"slots 0 and 7",
         {{"sola", {{"chipid", "40"}}}, {"sola", {{"chipid", "37"}}}},
         "2 ISO14443-B ",
         {{0, "0 : Chip ID = 40"}, {7, "7 : Chip ID = 37"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useTags(c.tags);
        open();
        useCalibratedWindow();
        tickAll(false);
        // Box 3 is the probe that counts memory tags. Ticked alone, it keeps a plain ISO14443-B
        // hit, which has the same caption wording, out of the result.
        tick(3, true);
        launch();
        EXPECT_EQ(verdict(), "Detected Tag");
        EXPECT_EQ(caption(), c.caption);
        for (const auto& [slot, shown] : c.boxes) EXPECT_EQ(text(slotBoxName(slot)), shown);
        closeWindow();
    }
}

// The protocol boxes count where a pass probes; how many were ticked counts as the run
// found them when it started (none: the wake-up alone is the tag).
TEST_F(TagDetectionOnBoard, ProtocolBoxesChangedDuringARun) {
    enum When { Never, DuringTheEcho, DuringThePass };
    const struct {
        const char* what;
        bool tickedAtStart;  // "iso18092" alone, or no box
        When toggled;
        // The REQC requests sent. With no box at the start, one ticked later is polled, yet the
        // caption stays empty and the wake-up makes the tag. One unticked during the pass is not
        // polled, but it counted at the start, so the wake-up alone is not enough.
        int polls;
        const char* caption;
        const char* verdict;
    } cases[] = {
        {"iso18092 ticked throughout", true, Never, 1, "1 FELICA", "Detected Tag"},
        {"none at the start, iso18092 ticked during the echo", false, DuringTheEcho, 1, "",
         "Detected Tag"},
        {"none at the start, iso18092 ticked during the pass", false, DuringThePass, 1, "",
         "Detected Tag"},
        {"iso18092 unticked during the pass", true, DuringThePass, 0, "", "No Detected Tag"},
    };
    board.setTagPresentForDetector(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        reader.clearJournal();
        useCalibratedWindow();
        tickAll(false);
        tick(4, c.tickedAtStart);
        bool toggled = false;
        reader.after = [&](const reader::JournalEntry& e) {
            // With Never both comparisons fail, so the first case changes nothing. The toggled
            // flag below keeps the change to one per run.
            const bool at = c.toggled == DuringTheEcho ? e.function == ReaderFunction::Echo
                                                       : c.toggled == DuringThePass && isIdle(e);
            if (toggled || !at) return;
            toggled = true;
            QMetaObject::invokeMethod(
                w, [&] { tick(4, !c.tickedAtStart); }, Qt::QueuedConnection);
        };
        launch();
        reader.after = nullptr;
        EXPECT_EQ(reader.countOf(ReaderFunction::SendReceive, "00FFFF0000"), c.polls);
        EXPECT_EQ(caption(), c.caption);
        EXPECT_EQ(verdict(), c.verdict);
        EXPECT_EQ(blueLampShown(), std::string(c.verdict) == "Detected Tag");
        closeWindow();
    }
}

// A loop until a tag comes, with none coming, passes faster than the screen is drawn: what
// it draws is the log, the wake-up flags and the caption, which each pass empties and fills
// again, and nothing of the result boxes and slots, which stay empty pass after pass.
TEST_F(TagDetectionOnBoard, ALoopWithoutATagDrawsOnlyWhatEachPassChanges) {
    board.setTagPresentForDetector(false);
    open();
    useCalibratedWindow();
    tickAll(true);
    click(QStringLiteral("chkLoop_While_detection"));
    // Lets out the paints still due from opening the window and ticking its boxes, so that they do
    // not mix with those of the loop.
    testsupport::letTheScreenCatchUp();
    testsupport::PaintRecord record(w->window());
    QElapsedTimer watched;
    reader.after = [&](const reader::JournalEntry& e) {
        if (!isIdle(e)) return;
        QThread::msleep(1);  // the board's time for the idle command
        // Past the first passes, whose changes to the boxes are on the screen by then, a
        // few repaint intervals.
        if (passes() == 5) {
            testsupport::letTheScreenCatchUp();
            record.recording = true;
            watched.start();
        }
        // Recording stops before the loop box is unticked, so the repaint of that box and of the
        // controls at the end of the run is not taken for a stray. The timer is read only while
        // recording, and by then it has been started.
        if (record.recording && watched.elapsed() > 5 * core::ToolWindow::kRepaintIntervalMs) {
            record.recording = false;
            QMetaObject::invokeMethod(
                w, [this] { click(QStringLiteral("chkLoop_While_detection")); },
                Qt::QueuedConnection);
        }
    };
    launch();
    reader.after = nullptr;

    QRegion changing;
    for (const char* name :
         {"rtfTagDetectionLogEdit", "txt_TagDetection_WUflags", "lblTagDetection_result"}) {
        // Each control's rectangle is mapped to the top-level window, so that controls with
        // different parents can be joined into one region.
        auto* control = get<QWidget>(QString::fromLatin1(name));
        changing += QRect(control->mapTo(w->window(), QPoint(0, 0)), control->size());
    }
    bool logDrawn = false;
    std::map<std::string, int> strays;
    for (const testsupport::PaintRecord::Paint& p : record.paints) {
        // A text view paints on its viewport, a child widget, so the log is recognised by the name
        // of the painted widget's parent.
        logDrawn = logDrawn || (p.widget && p.widget->parentWidget() &&
                                p.widget->parentWidget()->objectName() ==
                                    QLatin1String("rtfTagDetectionLogEdit"));
        if (!p.region.subtracted(changing).isEmpty()) ++strays[p.name];
    }
    // Without this check an empty list of strays could also mean that no paint was recorded at
    // all.
    EXPECT_TRUE(logDrawn);
    // Comparing whole maps makes a failure print each stray widget with the number of its paints.
    EXPECT_EQ(strays, (std::map<std::string, int>{}));
}

}  // namespace
