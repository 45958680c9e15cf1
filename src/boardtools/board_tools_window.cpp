/*
 * Builds the board tools window and runs its buttons: a click makes a call to the board, shows the
 * answer beside the button and adds it to the window's log. The constructor creates the widgets
 * once; load then fits them to the library revision and fills the gain lists from the program's
 * values. Most buttons are rows of one table and share one click handler, while the register write
 * and the raw command have handlers of their own. Each of these handlers opens a RunScope first
 * and gives up if it did not start. Parsing and checking are left to the logic functions, so the
 * handlers only order the steps.
 */
#include "boardtools/board_tools_window.hpp"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <optional>

#include "boardtools/board_tools_logic.hpp"
#include "boardtools/log_edit_box.hpp"
#include "core/app_context.hpp"
#include "core/board_calls.hpp"
#include "core/log_entry.hpp"
#include "core/reconnect.hpp"
#include "core/run_guard.hpp"
#include "core/status_bar.hpp"
#include "transceiver/board_answers.hpp"
#include "transceiver/hex_text.hpp"
#include "widgets/call_button.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/window_builder.hpp"

namespace boardtools {

namespace {

using reader::ReaderFunction;

// Every tool button but the register write first lets the user's queued clicks run.
constexpr int kPausePasses = 1000;

// Row tops inside the tools frame, in a revision-5 layout.
constexpr int kPinStateTop = 3600;
constexpr int kRegisterTop = 4560;
constexpr int kRawCommandTop = 5880;

constexpr int kButtonHeight = 375;
constexpr int kBoxHeight = 315;

// Never makes one call and takes its result. On5 lets callBoard reconnect and repeat the call.
// On5Or1 is worked out in toolClicked itself, because there status 1 leads to a reconnect too.
enum class Retry { Never, On5, On5Or1 };
// What goes into the button's box, and from there into the log: the answer text, or the call's
// status as a decimal number.
enum class Shown { Answer, StatusNumber };
// When the button lets pending events run once more before its log entry.
enum class ExtraPass { UnlessDone, UnlessStatusOk, Never };

using transceiver::fromLatin1;
using widgets::showCallAnswer;

// An option that shows which bus the board reported: the board's answer marks it, the
// user does not. A click, an arrow or Space moves the keys over the options as over any
// (a screen reader reads each, marked or not) but leaves the mark where the answer put
// it: nothing is sent for a choice, so a mark the user set would show a bus the board
// never reported.
class AnswerOption : public QRadioButton {
  public:
    AnswerOption(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {
        // Its circle in the window's colour, not in an input's: it shows an answer, as a
        // read-only box does.
        widgets::drawGroundAs(this, true);
    }

  protected:
    // Every click, by the mouse or a key, and every arrow's move asks this for the option's
    // next state.
    void nextCheckState() override {}
};

}  // namespace

// One table row describes a button completely: its widgets and their place, the function it calls,
// how a failure is retried, what is shown and under which name it is logged. toolClicked and
// toolButton both read it, so a button's behaviour is changed in its row and not in the handler.
struct BoardToolsWindow::ToolSpec {
    widgets::CallButtonNames names;
    ReaderFunction function;
    Retry retry;
    Shown shown;
    ExtraPass pass;
    const char* logName;
    int left, top, buttonWidth, boxLeft, boxWidth;  // twips, inside the tools frame
};

// The rows are found by the number of the Tool value, so they must stand in the same order as the
// enumeration. A row added or moved on one side only would give a button another button's function
// and log name.
const BoardToolsWindow::ToolSpec& BoardToolsWindow::specOf(Tool tool) {
    using F = ReaderFunction;
    static const ToolSpec specs[] = {
        {{"cmdGetMCUrevision", "Get MCU revision", "txtGetMCUrevisionAnswer"},
         F::GetMcuRev,
         Retry::On5Or1,
         Shown::Answer,
         ExtraPass::UnlessDone,
         "TQ73RNDLL_GETMCUREV",
         120,
         360,
         1800,
         2000,
         1500},
        {{"cmdGetDLLrevision", "Get DLL revision", "txtGetDLLrevisionAnswer"},
         F::GetDllRev,
         Retry::Never,
         Shown::Answer,
         ExtraPass::UnlessStatusOk,
         "TQ73RNDLL_GETDLLREV",
         120,
         840,
         1800,
         2000,
         1500},
        {{"cmdFieldOff", "Field Off", "txtFieldOffAnswer"},
         F::FieldOff,
         Retry::On5,
         Shown::Answer,
         ExtraPass::UnlessDone,
         "TQ73RNDLL_FIELDOFF",
         4800,
         360,
         1800,
         6700,
         2460},
        {widgets::kEchoButton, core::kEchoCall.function, Retry::On5, Shown::Answer,
         ExtraPass::UnlessDone, core::kEchoCall.logName, 4800, 840, 1800, 6700, 2460},
        {{"cmdDEMO_USB_Connect", "DEMO-TQ73RN-A USB Connect", "txtUSBConnectStatus"},
         F::UsbConnect,
         Retry::Never,
         Shown::StatusNumber,
         ExtraPass::Never,
         "TQ73RNDLL_USB_CONNECT",
         120,
         1440,
         3300,
         3520,
         900},
        {{"cmd_USBhandlecheck", "DEMO-TQ73RN-A USB Handle Check", "txtUSBHandleCheckStatus"},
         F::UsbHandleCheck,
         Retry::Never,
         Shown::StatusNumber,
         ExtraPass::Never,
         "TQ73RNDLL_USB_HANDLE_CHECK",
         4800,
         1440,
         3600,
         8500,
         700},
        {{"cmdGetIDn", "IDn", "txtIDnAnswer"},
         F::Idn,
         Retry::On5,
         Shown::Answer,
         ExtraPass::UnlessDone,
         "TQ73RNDLL_IDN",
         120,
         2160,
         1800,
         2000,
         4580},
        {{"cmdResetSPI", "Reset SPI", "txtResetSequenceAnswer"},
         F::ResetSpi,
         Retry::On5,
         Shown::Answer,
         ExtraPass::UnlessDone,
         "TQ73RNDLL_RESET_SPI",
         120,
         2640,
         1800,
         2000,
         2420},
        {widgets::kIrqPulseButton, core::kIrqPulseCall.function, Retry::On5, Shown::Answer,
         ExtraPass::UnlessDone, core::kIrqPulseCall.logName, 4800, 2640, 2600, 7500, 1700},
        {{"cmdPollingReading", "Polling + reading", "txtPollingReadingAnswer"},
         F::PollingReading,
         Retry::On5,
         Shown::Answer,
         ExtraPass::UnlessDone,
         "TQ73RNDLL_POLLING_READING",
         120,
         3120,
         1800,
         2000,
         2420},
        {widgets::kNssPulseButton, core::kNssPulseCall.function, Retry::On5, Shown::Answer,
         ExtraPass::UnlessDone, core::kNssPulseCall.logName, 4800, 3120, 2600, 7500, 1700},
        // Placed inside its own group.
        {{"cmdGetInterfacePinState", "Get interface pin state", "txtGetInterfacePinStateAnswer"},
         F::GetInterfacePinState,
         Retry::On5,
         Shown::Answer,
         ExtraPass::UnlessDone,
         "TQ73RNDLL_GET_INTERFACE_PIN_STATE",
         120,
         240,
         2400,
         2640,
         1500},
    };
    return specs[static_cast<int>(tool)];
}

// Positions and sizes in this window are written in twips and turned into pixels here, with the
// window itself as the reference.
int BoardToolsWindow::px(int twips) const { return widgets::twipsToPixels(this, twips); }

// The widgets are made here, before load can run, since load sets their texts, sizes and
// visibility without testing that they exist.
BoardToolsWindow::BoardToolsWindow(core::AppContext& ctx, QWidget* parent)
    : core::ToolWindow(ctx, core::WindowKind::BoardTools, parent), log_(ctx) {
    setObjectName(QStringLiteral("frmTQ73RN_DemoKit_tools"));
    setWindowTitle(QString::fromLatin1(kBoardToolsCaption));
    build();
}

BoardToolsWindow::~BoardToolsWindow() = default;

// Takes the height from the same revision and layout as load does, so the hint and the geometry
// set there agree: 9930 twips from revision 5 on, 9450 below it.
QSize BoardToolsWindow::sizeHint() const {
    return {px(9735), px(boardtools::layoutFor(ctx().values.DllRevisionNumber).windowHeight)};
}

QPushButton* BoardToolsWindow::toolButton(QWidget* parent, Tool tool) {
    const ToolSpec& s = specOf(tool);
    widgets::CallButtonPlace place;
    place.left = s.left;
    place.top = s.top;
    place.buttonWidth = s.buttonWidth;
    place.boxLeft = s.boxLeft;
    place.boxWidth = s.boxWidth;
    const widgets::CallButton made =
        widgets::makeCallButton(widgets::WindowBuilder(this), parent, s.names, place);
    // The button and its answer box are kept under the tool's number, the same one specOf uses,
    // which is how load and toolClicked find them again.
    const int i = static_cast<int>(tool);
    buttons_[i] = made.button;
    answers_[i] = made.answer;
    // The tool is captured by value because the click comes long after this call has returned.
    connect(made.button, &QPushButton::clicked, this, [this, tool] { toolClicked(tool); });
    return made.button;
}

// Creates each widget at its place in the revision-5 layout; load moves the lower rows and hides
// what a lower revision lacks. Widgets from the pin-state group down must also be entered in
// lowerRows_, or they would stay behind when the rows above them close up.
void BoardToolsWindow::build() {
    const widgets::WindowBuilder b(this);
    auto place = [&b](QWidget* w, const char* name, int left, int top, int width, int height) {
        b.place(w, QLatin1String(name), left, top, width, height);
    };
    auto display = [&b](QWidget* parent, const char* name, int left, int top, int width) {
        return b.display(parent, QLatin1String(name), left, top, width, kBoxHeight);
    };

    fraTools_ = new QGroupBox(this);
    place(fraTools_, "FraDemokitTools", 120, 0, 9375, 6375);
    // The pin-state tool is missing from this list because its button is made further down, inside
    // its own group box, and its table position counts from that box.
    for (Tool t : {Tool::McuRevision, Tool::DllRevision, Tool::FieldOff, Tool::Echo,
                   Tool::UsbConnect, Tool::UsbHandleCheck, Tool::Idn, Tool::ResetSpi,
                   Tool::IrqPulse, Tool::PollingReading, Tool::NssPulse}) {
        toolButton(fraTools_, t);
    }
    // These three boxes hold text decoded from an answer, or the revision itself, while the box
    // made with each button holds the answer as it came.
    txtMCUrevision_ = display(fraTools_, "txtMCUrevision", 3580, 390, 1000);
    txtDLLrevision_ = display(fraTools_, "txtDLLrevision", 3580, 870, 1000);
    txtIDn_ = display(fraTools_, "txtIDn", 6700, 2190, 2460);
    // Beside the answer box of their button, what each shows of the answer.
    txtMCUrevision_->setAccessibleName(QStringLiteral("MCU revision"));
    txtDLLrevision_->setAccessibleName(QStringLiteral("DLL revision"));
    txtIDn_->setAccessibleName(QStringLiteral("IDn text"));

    fraPinState_ = new QGroupBox(fraTools_);
    place(fraPinState_, "FraGetInterfacePinState", 120, kPinStateTop, 9135, 855);
    toolButton(fraPinState_, Tool::PinState);
    // The button ids 0, 1 and 2 follow the captions, and the same numbers are what pinStateOption
    // returns, so the order of the captions must not change on its own.
    pinGroup_ = new QButtonGroup(this);
    static const char* const kPinCaptions[] = {"UART bus", "SPI bus", "TWI"};
    for (int i = 0; i < 3; ++i) {
        auto* o = new AnswerOption(QString::fromLatin1(kPinCaptions[i]), fraPinState_);
        o->setObjectName(QStringLiteral("OptPinState_%1").arg(i));
        // The options stand 250 twips apart at 60, 310 and 560; the last ends at 800, within the
        // group's height of 855.
        o->setGeometry(px(4400), px(60 + 250 * i), px(2000), px(240));
        pinGroup_->addButton(o, i);
        optPinState_[i] = o;
    }
    // The top kept here is the unshifted one in twips, which placeRows needs to work out the
    // position afresh.
    lowerRows_.emplace_back(fraPinState_, kPinStateTop);

    fraRegister_ = new QGroupBox(fraTools_);
    place(fraRegister_, "FraIso14443AregisterValue", 120, kRegisterTop, 9135, 1215);
    cmdRegister_ = new QPushButton(
        QStringLiteral("Change Modulation depth and Receiver Gain for ISO14443-A"), fraRegister_);
    place(cmdRegister_, "cmdISO14443AchangeRegValue", 120, 120, 5900, kButtonHeight);
    txtRegisterAnswer_ = display(fraRegister_, "txtRegisterValue_Answer", 6140, 150, 2860);
    cboDepth_ = new QComboBox(fraRegister_);
    place(cboDepth_, "cboIso14443AModulationDepth", 120, 570, 1500, kBoxHeight);
    cboGain_ = new QComboBox(fraRegister_);
    place(cboGain_, "cboIso14443AReceiverGain", 1740, 570, 1500, kBoxHeight);
    txtGain_ = display(fraRegister_, "txtISO14443AModDepthReceiverGain", 3360, 570, 500);
    // A setting is one digit from each list, so the box never needs more than two characters.
    txtGain_->setMaxLength(2);
    // No caption stands by them but the button over the row, whose caption names both.
    cboDepth_->setAccessibleName(QStringLiteral("Modulation depth"));
    cboGain_->setAccessibleName(QStringLiteral("Receiver Gain"));
    txtGain_->setAccessibleName(QStringLiteral("Modulation depth and Receiver Gain value"));
    auto* warning =
        new QLabel(QStringLiteral("This value will be applied to all ISO14443-A protocol select."),
                   fraRegister_);
    place(warning, "labelIso14443Awarning", 120, 930, 8880, 240);
    lowerRows_.emplace_back(fraRegister_, kRegisterTop);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // filling the lists in load does not overwrite the setting shown in the text box.
    connect(cboDepth_, &QComboBox::activated, this, [this] { gainChosen(); });
    connect(cboGain_, &QComboBox::activated, this, [this] { gainChosen(); });
    connect(cmdRegister_, &QPushButton::clicked, this, [this] { changeRegisterValue(); });

    cmdAnyKvCmd_ = new QPushButton(QStringLiteral("Send any KV_Cmd request"), fraTools_);
    place(cmdAnyKvCmd_, "cmdSendAnyKVCmdRequest", 120, kRawCommandTop, 2700, kButtonHeight);
    txtAnyKvCmdRequest_ =
        new widgets::HexEntryBox(ctx(), widgets::HexEntryBox::Kind::Request, fraTools_);
    place(txtAnyKvCmdRequest_, "txtAnyKVCmdRequest", 2940, kRawCommandTop + 30, 3060, kBoxHeight);
    // A command copied from a log comes with blanks between its bytes; the Send button
    // takes them out. Red is what it would refuse.
    txtAnyKvCmdRequest_->takePastedBlanks();
    // Uses the same check as sendAnyKvCmd, so the colour and the refusal cannot disagree. The
    // empty text counts as refused here too, since its verdict is Empty.
    txtAnyKvCmdRequest_->setRefusedWhen([](const QString& text) {
        return boardtools::checkRawCommand(text).verdict != boardtools::RawCommand::Verdict::Send;
    });
    txtAnyKvCmdAnswer_ = display(fraTools_, "txtAnyKVCmdAnswer", 6120, kRawCommandTop + 30, 3120);
    // These three sit directly in the tools frame with no group box around them, so each has to be
    // entered for the shift by itself.
    lowerRows_.emplace_back(cmdAnyKvCmd_, kRawCommandTop);
    lowerRows_.emplace_back(txtAnyKvCmdRequest_, kRawCommandTop + 30);
    lowerRows_.emplace_back(txtAnyKvCmdAnswer_, kRawCommandTop + 30);
    connect(cmdAnyKvCmd_, &QPushButton::clicked, this, [this] { sendAnyKvCmd(); });

    fraLog_ = new QGroupBox(this);
    place(fraLog_, "FraDemoKitToolsLog", 120, 6360, 9375, 3135);
    logBox_ = new LogEditBox(ctx().ui(), fraLog_);
    place(logBox_, "rtfTQ73RNDemoKitToolsEdit", 120, 200, 7080, 2800);
    // Narrow tab stops keep an answer on its own line next to its indent.
    logBox_->setTabStopDistance(px(600));
    auto* save = new QPushButton(QStringLiteral("Save Log"), fraLog_);
    place(save, "cmdSaveLog", 7320, 600, 1900, kButtonHeight);
    auto* clear = new QPushButton(QStringLiteral("Clear Log"), fraLog_);
    place(clear, "cmdClearLog", 7320, 1200, 1900, kButtonHeight);
    // Saving and clearing go straight to the log: they call no board function and open no RunScope
    // here.
    connect(save, &QPushButton::clicked, this, [this] { log_.save(); });
    connect(clear, &QPushButton::clicked, this, [this] { log_.clear(); });
}

// Each position is worked out from the stored top and not from where the widget stands, so calling
// this again does not add up shifts. With a shift of 480 the pin-state group goes from 3600 to
// 3120, the row that the hidden polling and NSS-pulse buttons leave free.
void BoardToolsWindow::placeRows(int lowerRowsShift) {
    for (auto& [w, top] : lowerRows_) w->move(w->x(), px(top - lowerRowsShift));
}

// Brings the window in line with the program's values: first the layout for the library revision,
// then the gain setting and its two lists, and last the log's edit box. It sets everything afresh,
// so it does not depend on what the window showed before.
void BoardToolsWindow::load() {
    core::ProgramValues& v = ctx().values;
    const boardtools::Layout layout = boardtools::layoutFor(v.DllRevisionNumber);
    setGeometry(px(100), px(100), px(9735), px(layout.windowHeight));
    // The USB connect button shares its row with the handle check, which stays, so hiding it
    // closes no row; only the row of the other two is taken up by the shift.
    for (Tool t : {Tool::PollingReading, Tool::NssPulse, Tool::UsbConnect}) {
        const int i = static_cast<int>(t);
        buttons_[i]->setVisible(layout.revision5Controls);
        answers_[i]->setVisible(layout.revision5Controls);
    }
    // The frame's height, the log's top and the lower rows come from one layout and have to change
    // together, or the log would cover the raw command row or leave a gap below it.
    fraTools_->resize(fraTools_->width(), px(layout.toolsFrameHeight));
    fraLog_->move(fraLog_->x(), px(layout.logFrameTop));
    placeRows(layout.lowerRowsShift);

    const QString gain = v.DemodGainValue;
    txtGain_->setText(gain);
    // A setting shorter than two characters gives a null digit here. itemWithDigit answers -1 to
    // it, and setCurrentIndex(-1) leaves the list without a choice instead of showing a value that
    // was never set.
    const QChar depthDigit = gain.size() >= 1 ? gain[0] : QChar();
    const QChar gainDigit = gain.size() >= 2 ? gain[1] : QChar();
    // Emptied first, so that loading again does not add the items a second time.
    cboDepth_->clear();
    cboDepth_->addItems(boardtools::modulationDepthItems());
    cboDepth_->setCurrentIndex(
        boardtools::itemWithDigit(boardtools::modulationDepthItems(), depthDigit));
    cboGain_->clear();
    cboGain_->addItems(boardtools::receiverGainItems());
    cboGain_->setCurrentIndex(
        boardtools::itemWithDigit(boardtools::receiverGainItems(), gainDigit));

    log_.attach(logBox_, true);
}

reader::LibraryStatus BoardToolsWindow::DEMO_TQ73RN_A_reconnect_Demokit_tools() {
    return core::DEMO_TQ73RN_A_reconnect(ctx());
}

// Runs one table button from click to log entry: clear, pause, call, show, decode, log. Whenever
// pumpEnds answers true the handler returns at once, touching no more widgets and adding no log
// entry.
void BoardToolsWindow::toolClicked(Tool tool) {
    const ToolSpec& spec = specOf(tool);
    core::RunScope run(*this);
    if (!run.started()) return;
    // Cleared before the pause and the call, because the decoded text is set again only when the
    // call is done; after a failure the box stays empty instead of showing the board's earlier
    // reply.
    if (tool == Tool::McuRevision) txtMCUrevision_->clear();
    if (tool == Tool::Idn) txtIDn_->clear();
    // Another button clicked meanwhile runs to its end inside this pause.
    if (run.pumpEnds(kPausePasses)) return;

    core::BoardCallResult result;
    // callBoard is told to do nothing about an unreachable board here, so that this branch can
    // treat both statuses alike and reconnect only once.
    if (spec.retry == Retry::On5Or1) {
        // This call reports a lost link with 1 as well as 5, so both lead to a reconnect.
        result = core::callBoard(ctx(), spec.function, core::OnUnreachable::Nothing);
        if (result.status == reader::kStatusOk) {
            core::StatusBarService& bar = ctx().statusBar();
            // Only the phrase inside the panel is exchanged, so other text in it is kept; a panel
            // without the phrase is written back as it was.
            QString panel = bar.panelText(1);
            panel.replace(QLatin1String(core::kBoardNotConnectedPhrase),
                          QLatin1String(core::kBoardConnectedPhrase));
            bar.setPanelText(1, panel);
        } else if (result.status == reader::kStatusUnreachable || result.status == 1) {
            DEMO_TQ73RN_A_reconnect_Demokit_tools();
            // The second call is the last one: its result is shown and logged whatever it is, so a
            // board that stays away cannot hold the handler in a loop of reconnects.
            result = core::callBoard(ctx(), spec.function, core::OnUnreachable::Nothing);
        } else if (run.pumpEnds(1)) {
            return;
        }
    } else {
        // With On5 the reconnect and the repeat happen inside callBoard, and the result here is
        // what it finally gives back.
        result = core::callBoard(ctx(), spec.function,
                                 spec.retry == Retry::On5 ? core::OnUnreachable::ReconnectAndRepeat
                                                          : core::OnUnreachable::Nothing);
    }

    QLineEdit* box = answers_[static_cast<int>(tool)];
    const QString& answer = result.answer;
    widgets::showCallAnswer(
        box, spec.shown == Shown::StatusNumber ? QString::number(result.status) : answer);
    const bool done = result.done();
    switch (tool) {
        case Tool::McuRevision:
            if (done) txtMCUrevision_->setText(transceiver::decodeMcuRevisionText(answer));
            break;
        case Tool::DllRevision:
            // The library revision goes by the status alone, unlike the decoded texts of the other
            // tools, which need done(). This matches its table row, whose extra pass is also tied
            // to the status.
            if (result.status == reader::kStatusOk) txtDLLrevision_->setText(answer);
            break;
        case Tool::Idn:
            if (done) txtIDn_->setText(boardtools::identificationText(answer));
            break;
        case Tool::PinState:
            // A call that is not done and an answer with no known bus both become -1, which clears
            // all three marks, so an earlier mark does not outlive a failed query.
            showPinState(done ? boardtools::pinStateOption(answer).value_or(-1) : -1);
            break;
        default:
            break;
    }
    // For a call that failed by the row's own measure, pending events run once more before the
    // entry is written. Rows with ExtraPass::Never go straight to the log.
    const bool extraPass =
        (spec.pass == ExtraPass::UnlessDone && !done) ||
        (spec.pass == ExtraPass::UnlessStatusOk && result.status != reader::kStatusOk);
    if (extraPass && run.pumpEnds(1)) return;
    // The entry takes the box's text and not the answer, so the log says what the user saw: for
    // the two USB buttons that is the status number.
    log_.appendBoardTools(QLatin1String(spec.logName), box->text());
}

void BoardToolsWindow::showPinState(int option) {
    // An exclusive group cannot show "none chosen" on its own.
    pinGroup_->setExclusive(false);
    // Option 1 marks the SPI bus and unmarks the others; -1 equals no index and so unmarks them
    // all.
    for (int i = 0; i < 3; ++i) optPinState_[i]->setChecked(i == option);
    pinGroup_->setExclusive(true);
}

// Only the text box changes: nothing is sent or stored until the button is pressed. While one list
// has no choice the text is a single digit, which changeRegisterValue turns away.
void BoardToolsWindow::gainChosen() {
    txtGain_->setText(boardtools::gainFromItems(cboDepth_->currentText(), cboGain_->currentText()));
}

// Sends the chosen setting at once and keeps it for later. There is no pause for queued clicks
// before the write, and a text that is not a full setting ends the handler with no call and no log
// entry.
void BoardToolsWindow::changeRegisterValue() {
    core::RunScope run(*this);
    if (!run.started()) return;
    const QString gain = txtGain_->text();
    // Half a setting would reach every later ISO14443-A set-up as a broken register write.
    if (!boardtools::isGainSetting(gain)) return;
    // Stored before the call and whatever the board answers, so load shows this setting again even
    // after a write that failed.
    ctx().values.DemodGainValue = gain;
    reader::AnswerBuffer buffer;
    ctx().reader().kvCmd(boardtools::registerWriteRequest(gain), buffer);
    showCallAnswer(txtRegisterAnswer_, fromLatin1(buffer.text()));
    // The gain is the copy taken at the start, the same one that was stored and sent, so the entry
    // matches the write.
    log_.append(
        boardtools::registerLogEntry(ctx().clock().now(), gain, txtRegisterAnswer_->text()));
}

// Checks the typed command, then sends it or logs why not. A refused command makes no call and
// leaves the answer box as it was.
void BoardToolsWindow::sendAnyKvCmd() {
    core::RunScope run(*this);
    if (!run.started() || run.pumpEnds(kPausePasses)) return;
    // Read after the pause, so what counts is the text in the box at this moment, including a
    // change made while queued events ran.
    const boardtools::RawCommand command = boardtools::checkRawCommand(txtAnyKvCmdRequest_->text());
    const QString logName = QLatin1String(core::kLogKvCmdRaw);
    if (command.verdict != boardtools::RawCommand::Verdict::Send) {
        log_.appendBoardTools(logName, command.refusal());
        return;
    }
    // The answer of the command before never stands beside this one while the board works.
    txtAnyKvCmdAnswer_->clear();
    reader::AnswerBuffer buffer;
    ctx().reader().kvCmd(command.request, buffer);
    showCallAnswer(txtAnyKvCmdAnswer_, fromLatin1(buffer.text()));
    // The request is logged as sent, with its "01" in front and the blanks gone: "01 00 " typed in
    // the box appears as 010100 after the log name.
    log_.appendBoardTools(logName + fromLatin1(command.request), txtAnyKvCmdAnswer_->text());
}

}  // namespace boardtools
