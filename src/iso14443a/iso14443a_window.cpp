/*
 * Builds the window that talks to ISO14443 type A and TOPAZ tags and runs its frame commands.
 * build() creates the controls of both modes once; load() resets shared program values, sets the
 * board up and has applyMode() show the set for the selected product. A command opens a RunScope,
 * writes its flag, empties the old results, sends its request through ExchangeFrame and hands the
 * answer to one of two analysis methods; a raw frame is just sent and its answer shown. The
 * anticollision process chains the same steps, REQA and then ANTICOL and SELECT for each cascade
 * level, passing the UID part from one to the next.
 */
#include "iso14443a/iso14443a_window.hpp"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/app_context.hpp"
#include "core/echo_handshake.hpp"
#include "core/hex_checks.hpp"
#include "core/reading_order.hpp"
#include "core/reconnect.hpp"
#include "core/run_guard.hpp"
#include "iso14443a/analysis_panel.hpp"
#include "iso14443a/answers.hpp"
#include "iso14443a/anticollision_panel.hpp"
#include "iso14443a/flag_editor.hpp"
#include "iso14443a/memory_panel.hpp"
#include "transceiver/hex_text.hpp"
#include "transceiver/iso14443a_answers.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/log_view.hpp"
#include "widgets/memory_view.hpp"
#include "widgets/page_write_panel.hpp"
#include "widgets/window_builder.hpp"

namespace iso14443a {

namespace {

using core::BoardSetup;
using transceiver::fromLatin1;
using transceiver::toLatin1;
using widgets::HexEntryBox;
using widgets::WindowBuilder;

// All positions and sizes here are layout units, not pixels: WindowBuilder::px turns them into
// pixels for this window. A number given straight to Qt without px would be on another scale.
constexpr int kWindowLeft = 100;
constexpr int kWindowTop = 100;
constexpr int kWindowWidth = 13695;
constexpr int kWindowHeight = 10350;

constexpr int kButtonWidth = 1200;
constexpr int kButtonHeight = 375;
// The columns follow from the margins: the left one ends at 120 + 7000 = 7120, the right one
// starts 120 further at 7240 and ends at 7240 + 6320 = 13560. The log frame below ends there too
// (120 + 13440), so a change to one width has to be carried through to the others.
constexpr int kLeftWidth = 7000;
constexpr int kRightColumn = 7240;
constexpr int kRightWidth = 6320;
// The memory controls sit under the anticollision frame, or in its place in TOPAZ mode.
constexpr int kMemoryTop = 3240;
constexpr int kTopazMemoryTop = 60;

const QString kTitleReqa = QStringLiteral("ISO14443-A REQA");
const QString kTitleWupa = QStringLiteral("ISO14443-A WUPA");
const QString kTitleHalt = QStringLiteral("ISO14443-A ") + QStringLiteral("HALT");
// The two titles that end in a blank get the cascade level appended, as in "ISO14443-A ANTICOL 2".
const QString kTitleAnticol = QStringLiteral("ISO14443-A ANTICOL ");
const QString kTitleSelect = QStringLiteral("ISO14443-A SELECT ");
const QString kTitleSendFrame = QStringLiteral("SEND FRAME");
const QString kTitleTopazReqa = QStringLiteral("ISO14443-A TOPAZ REQA");
const QString kTitleTopazRid = QStringLiteral("ISO14443-A TOPAZ RID");

// How a refusal names the boxes: by the caption the user sees beside them.
const QString kDataForSelectBoxName = QStringLiteral("data for Select");
const QString kAnyFrameBoxName = QStringLiteral("Send any frame");

// Why the process stops at an ANTICOL answer that no single tag gave; empty for one
// that a single tag gave. A part too short to hold its BCC is not judged here: the
// tag's answer to its SELECT decides.
QString collisionNote(int level, const QString& answer,
                      const transceiver::AnticollisionAnswer& cascade) {
    // On lines of their own, under the first: the log box does not wrap. The ANTICOL
    // buttons always send NVB 20, so a frame of the user's own is the way on here.
    const QString resolve = QStringLiteral(
        "\r\n\t\t\tTo reach one tag: leave it alone on the antenna, or send your own "
        "ANTICOL with \"Send any frame\":"
        "\r\n\t\t\tSEL code, NVB, the UID bits up to the colliding one (set it 0 or 1), "
        "then the flag byte 0n, n the bits of the last byte.");
    const transceiver::ResponseStatus status = transceiver::responseStatusOf(toLatin1(answer));
    // The status bytes are asked first because they can name the byte and bit of the collision,
    // which the note passes on to the user. An answer without status bytes falls through to the
    // BCC test.
    if (status.present && status.collision()) {
        return QStringLiteral(
                   "ANTICOL %1: collision found at byte %2 bit %3: several tags "
                   "answered, no UID is shown.")
                   .arg(level)
                   .arg(status.collisionByte)
                   .arg(status.collisionBit) +
               resolve;
    }
    // The BCC is the exclusive or of the four bytes before it: 88 04 11 22 needs BF. The mixed
    // bits of several tags will often break that relation, so a mismatch counts as a collision
    // even when the status reports none, but no position can be given.
    if (cascade.complete && !cascade.bccMatches) {
        return QStringLiteral(
                   "ANTICOL %1: the BCC does not match the UID bytes: several tags "
                   "answered, no UID is shown.")
                   .arg(level) +
               resolve;
    }
    // The caller takes an empty note as leave to go on to SELECT.
    return {};
}

// Grid rows count from 1, so row r takes entry r - 1. ANTICOL of level n is row 2n and its SELECT
// row 2n + 1: level 2 fills rows 4 and 5 from entries 3 and 4. The seven names have to match the
// step rows of the panel's grid.
constexpr const char* kStepNames[7] = {"REQ A",    "ANTICOL 1", "SELECT 1", "ANTICOL 2",
                                       "SELECT 2", "ANTICOL 3", "SELECT 3"};

}  // namespace

// Two sets of controls are kept apart: controls_ holds the command controls listed at the end of
// build(), processControls_ just the button of the anticollision process. The process can thus
// lock its own button without switching the others, and its set leaves the stop flag alone where
// the other clears it.
Iso14443aWindow::Iso14443aWindow(core::AppContext& ctx, QWidget* parent)
    : core::ToolWindow(ctx, core::WindowKind::Iso14443A, parent),
      log_(ctx),
      controls_(ctx.values, core::CommandControls::StopFlag::Clears),
      processControls_(ctx.values, core::CommandControls::StopFlag::LeavesAlone) {
    setObjectName(QStringLiteral("frmTQ73RN_ISO14443A_UI"));
    setWindowTitle(QString::fromLatin1(kIso14443aCaption));
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    build();
}

Iso14443aWindow::~Iso14443aWindow() = default;

QSize Iso14443aWindow::sizeHint() const {
    const WindowBuilder b(this);
    return {b.px(kWindowWidth), b.px(kWindowHeight)};
}

// Read from the selected product at each call, not stored. The visible controls follow it only
// when load() runs applyMode().
bool Iso14443aWindow::topazMode() const {
    return isTopazMode(ctx().values.SelectedProduct.Reference);
}

// Gives the set-up that load() sends and that the type A commands and raw frames name for a
// reconnect. The TOPAZ buttons name BoardSetup::Topaz themselves.
BoardSetup Iso14443aWindow::modeSetup() const {
    return topazMode() ? BoardSetup::Topaz : BoardSetup::Iso14443A;
}

reader::LibraryStatus Iso14443aWindow::DEMO_TQ73RN_A_reconnect_iso14443A() {
    return core::DEMO_TQ73RN_A_reconnect_iso14443A(ctx());
}

reader::LibraryStatus Iso14443aWindow::DEMO_TQ73RN_A_reconnect_iso14443A_TOPAZ() {
    return core::DEMO_TQ73RN_A_reconnect_iso14443A_TOPAZ(ctx());
}

// ---- Building ---------------------------------------------------------------------

void Iso14443aWindow::build() {
    // The left column of commands, frame rows and analysis is read down before the
    // anticollision process and the memory commands on the right, in either mode.
    core::readColumnsFirst(this);
    const WindowBuilder b(this);
    title_ = b.label(this, QStringLiteral("lbl_title_ISO14443A"),
                     QString::fromLatin1(kIso14443aTitle), 120, 60, kLeftWidth, 360);
    QFont big = title_->font();
    big.setPointSize(12);
    big.setBold(true);
    title_->setFont(big);

    // The buttons and boxes made here and in buildFrameRows() go by pointer into
    // controls_.setControls() at the end of build(), together with those of the memory panel and
    // the log. That call has to stay last: moved up, it would be handed members that do not point
    // to their controls yet.
    buildCommands(b);

    flagEditor_ = b.place(new FlagEditor(ctx(), b, this),
                          QStringLiteral("fraISO14443A_TQ73RN_TransmissionFlag"), 120, 1920,
                          kLeftWidth, 1620);
    buildFrameRows(b);
    analysis_ = b.place(new AnalysisPanel(b, this), QStringLiteral("fraISO14443A_answer_analysis"),
                        120, 4980, kLeftWidth, 2460);
    anticollision_ = b.place(new AnticollisionPanel(b, this), QStringLiteral("FraAnticolRoutine"),
                             kRightColumn, 60, kRightWidth, 3060);
    connect(anticollision_->processButton(), &QPushButton::clicked, this,
            [this] { anticollisionProcessClicked(); });
    processControls_.setControls({anticollision_->processButton()});

    memory_ = new MemoryPanel(ctx(), b, this);
    memory_->setObjectName(QStringLiteral("memoryArea"));
    memory_->setGeometry(b.px(kRightColumn), b.px(kMemoryTop), b.px(kRightWidth),
                         b.px(MemoryPanel::kHeight));
    connect(memory_->readButton(), &QPushButton::clicked, this, [this] { readClicked(); });
    // One handler serves the four set-up buttons. The kind of write is captured by value, since
    // the loop variable is gone by the time a click arrives.
    for (PageWrite write : {PageWrite::Write, PageWrite::CompatibilityWrite,
                            PageWrite::TopazWriteErase, PageWrite::TopazWriteNoErase}) {
        connect(memory_->setupButton(write), &QPushButton::clicked, this,
                [this, write] { writeSetupClicked(write); });
    }
    connect(memory_->stopButton(), &QPushButton::clicked, this,
            [this] { controls_.stopClicked(memory_->stopButton()); });
    connect(memory_->pageWrite(), &widgets::PageWritePanel::writeClicked, this,
            [this] { writeClicked(); });
    connect(memory_->pageWrite(), &widgets::PageWritePanel::cancelClicked, this,
            [this] { cancelClicked(); });

    // The log box and its two buttons are children of this frame, so their positions count from
    // its corner and not from the window's: the buttons end at 11400 + 1920 = 13320, inside the
    // frame's 13440.
    auto* fraLog = b.place(new QGroupBox(this), QStringLiteral("FraLog"), 120, 7560, 13440, 2700);
    logBox_ = b.place(new widgets::LogView(fraLog), QStringLiteral("rtfISO14443ALogEdit"), 120, 180,
                      11160, 2400);
    saveLog_ = b.place(new QPushButton(QStringLiteral("Save Log"), fraLog),
                       QStringLiteral("cmdSaveLog"), 11400, 1740, 1920, kButtonHeight);
    clearLog_ = b.place(new QPushButton(QStringLiteral("Clear Log"), fraLog),
                        QStringLiteral("cmdClearLog"), 11400, 2160, 1920, kButtonHeight);
    // Both buttons act on log_, not on the box. The box becomes the log's display only when load()
    // attaches it.
    connect(saveLog_, &QPushButton::clicked, this, [this] { log_.save(); });
    connect(clearLog_, &QPushButton::clicked, this, [this] { log_.clear(); });

    // The command controls, in the order they are switched.
    controls_.setControls({memory_->readButton(),
                           memory_->setupButton(PageWrite::Write),
                           memory_->setupButton(PageWrite::CompatibilityWrite),
                           memory_->setupButton(PageWrite::TopazWriteErase),
                           memory_->setupButton(PageWrite::TopazWriteNoErase),
                           anticol_[0],
                           anticol_[1],
                           anticol_[2],
                           select_[0],
                           select_[1],
                           select_[2],
                           reqa_,
                           wupa_,
                           halt_,
                           sendFrame_,
                           topazUid_,
                           memory_->address(0),
                           memory_->address(1),
                           anyFrame_,
                           saveLog_,
                           clearLog_});
}

// Creates the command controls of both modes in the same three rows, so some share a place: the
// TOPAZ REQA and RID buttons lie exactly where REQA and WUPA do. applyMode() must show one set and
// hide the other, and a control added here belongs in one of its two lists.
void Iso14443aWindow::buildCommands(const WindowBuilder& b) {
    auto button = [&](const QString& name, const QString& caption, int left, int top) {
        return b.place(new QPushButton(caption, this), name, left, top, kButtonWidth,
                       kButtonHeight);
    };
    constexpr int kRow1 = 480;
    constexpr int kRow2 = 960;
    constexpr int kRow3 = 1440;
    reqa_ = button(QStringLiteral("cmd_ISO14443A_REQA"), QStringLiteral("REQA"), 120, kRow1);
    wupa_ = button(QStringLiteral("cmd_ISO14443A_WUPA"), QStringLiteral("WUPA"), 1440, kRow1);
    halt_ = button(QStringLiteral("cmd_ISO14443A_HALT"), QStringLiteral("HALT"), 2760, kRow1);
    // The flag and the request of a button go together: REQA and WUPA are short frames of 7 bits
    // without a CRC, HALT is a full frame that needs one.
    connect(reqa_, &QPushButton::clicked, this, [this] {
        frameCommandClicked(transceiver::kFlagShortFrame, transceiver::reqaRequest(), kTitleReqa);
    });
    connect(wupa_, &QPushButton::clicked, this, [this] {
        frameCommandClicked(transceiver::kFlagShortFrame, transceiver::wupaRequest(), kTitleWupa);
    });
    connect(halt_, &QPushButton::clicked, this, [this] {
        frameCommandClicked(transceiver::kFlagWithCrc, transceiver::haltRequest(), kTitleHalt);
    });

    static const char* const kAnticolCaptions[3] = {"Anticol1", "Anticol2", "Anticol 3"};
    // k counts from 0 while captions and cascade levels count from 1; the click handlers add the
    // 1. The step of 1320 puts the pairs at 120, 1440 and 2760, under REQA, WUPA and HALT.
    for (int k = 0; k < 3; ++k) {
        const auto at = static_cast<std::size_t>(k);
        anticol_[at] = button(WindowBuilder::indexed("cmd_ISO14443A_Anticol", k),
                              QString::fromLatin1(kAnticolCaptions[k]), 120 + 1320 * k, kRow2);
        select_[at] = button(WindowBuilder::indexed("cmd_ISO14443A_Select", k),
                             QStringLiteral("Select %1").arg(k + 1), 120 + 1320 * k, kRow3);
        connect(anticol_[at], &QPushButton::clicked, this, [this, k] { anticolClicked(k); });
        connect(select_[at], &QPushButton::clicked, this, [this, k] { selectClicked(k); });
    }
    dataForSelectLabel_ = b.label(this, QStringLiteral("lblISO14443A_DataForSelect"),
                                  QStringLiteral("data for Select "), 4080, kRow2 + 60, 2400);
    dataForSelect_ = b.place(new QLineEdit(this), QStringLiteral("txtUIDforSelect123"), 4080,
                             kRow3 + 30, 3040, 315);
    // Sixteen digits are eight bytes. This is a plain line edit and no HexEntryBox, so
    // selectClicked() checks for hex before it uses the text.
    dataForSelect_->setMaxLength(16);
    widgets::refuseTextThatDoesNotFit(dataForSelect_, ctx().ui());
    // The NVB of the ANTICOL frames; never shown, so every ANTICOL carries "20".
    anticolArg_ = b.place(new QLineEdit(QStringLiteral("20"), this),
                          QStringLiteral("txtISO14443A_Anticol_Arg"), 4080, kRow1, 500, 315);
    anticolArg_->setMaxLength(2);
    widgets::refuseTextThatDoesNotFit(anticolArg_, ctx().ui());
    anticolArg_->hide();

    topazReqa_ =
        button(QStringLiteral("cmd_ISO14443A_TOPAZ_REQA"), QStringLiteral("REQA"), 120, kRow1);
    topazRid_ =
        button(QStringLiteral("cmd_ISO14443A_TOPAZ_RID"), QStringLiteral("RID"), 1440, kRow1);
    connect(topazReqa_, &QPushButton::clicked, this, [this] { topazReqaClicked(); });
    connect(topazRid_, &QPushButton::clicked, this, [this] { topazRidClicked(); });
    static const char* const kTopazLabelNames[3] = {"lblHR0_TOPAZ", "lblHR1_TOPAZ", "lblUID_TOPAZ"};
    static const char* const kTopazCaptions[3] = {"HR0 =", "HR1 =", "UID ="};
    // Each label is 560 wide and its box starts 580 after the label does: labels at 120, 1440 and
    // 2760, boxes at 700, 2020 and 3340. The boxes are placed one by one below, so a new step has
    // to be changed there as well.
    for (int i = 0; i < 3; ++i) {
        topazLabels_[static_cast<std::size_t>(i)] =
            b.label(this, QString::fromLatin1(kTopazLabelNames[i]),
                    QString::fromLatin1(kTopazCaptions[i]), 120 + 1320 * i, kRow2 + 60, 560);
    }
    hr0_ = b.display(this, QStringLiteral("txtHR0_TOPAZ"), 700, kRow2 + 30, 500, 315);
    hr1_ = b.display(this, QStringLiteral("txtHR1_TOPAZ"), 2020, kRow2 + 30, 500, 315);
    // Only RID writes the UID: a typed one could not be told from the tag's.
    topazUid_ = b.place(new HexEntryBox(ctx(), HexEntryBox::Kind::Request, this),
                        QStringLiteral("txtUID_cmdSelect"), 3340, kRow2 + 30, 1560, 315);
    topazUid_->setMaxLength(16);
    topazUid_->setReadOnly(true);
}

void Iso14443aWindow::buildFrameRows(const WindowBuilder& b) {
    constexpr int kRequestTop = 3660;
    constexpr int kAnswerTop = 4020;
    constexpr int kAnyFrameTop = 4440;
    b.label(this, QStringLiteral("lblRequest"), QStringLiteral("request ="), 120, kRequestTop + 45,
            900);
    // Starting at 1080 and 960 narrower than the column, the box ends at 1080 + 6040 = 7120, flush
    // with the right edge of the left column.
    request_ = b.display(this, QStringLiteral("txt_ISO14443A_request"), 1080, kRequestTop,
                         kLeftWidth - 960, 315);
    b.label(this, QStringLiteral("lblAnswer"), QStringLiteral("answer ="), 120, kAnswerTop + 45,
            900);
    answer_ = b.display(this, QStringLiteral("txt_ISO14443A_answer"), 1080, kAnswerTop,
                        kLeftWidth - 960, 315);
    anyFrame_ =
        b.place(new HexEntryBox(ctx(), HexEntryBox::Kind::RawFrame, this),
                QStringLiteral("txt_ISO14443A_AnyFrame"), 120, kAnyFrameTop + 30, 4780, 315);
    sendFrame_ =
        b.place(new QPushButton(QStringLiteral("Send any frame"), this),
                QStringLiteral("cmd_ISO14443A_SendFrame"), 5020, kAnyFrameTop, 2100, kButtonHeight);
    anyFrame_->setSendButton(sendFrame_);
    connect(sendFrame_, &QPushButton::clicked, this, [this] { sendFrameClicked(); });
}

// Switches between two sets of controls that already exist, so it can run again with the other
// mode and loses nothing typed in them. The anticollision frame is hidden as a whole, its grid and
// UID box with it.
void Iso14443aWindow::applyMode(bool topaz) {
    title_->setText(QString::fromLatin1(topaz ? kTopazTitle : kIso14443aTitle));
    for (QWidget* w : std::initializer_list<QWidget*>{
             reqa_, wupa_, halt_, anticol_[0], anticol_[1], anticol_[2], select_[0], select_[1],
             select_[2], dataForSelectLabel_, dataForSelect_, anticollision_}) {
        w->setVisible(!topaz);
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{topazReqa_, topazRid_, topazLabels_[0], topazLabels_[1],
                                         topazLabels_[2], hr0_, hr1_, topazUid_}) {
        w->setVisible(topaz);
    }
    analysis_->setTopazMode(topaz);
    memory_->setTopazMode(topaz);
    const WindowBuilder b(this);
    // Only the position changes, the size set in build() stays. In TOPAZ mode the memory controls
    // move up into the room the hidden anticollision frame leaves.
    memory_->move(b.px(kRightColumn), b.px(topaz ? kTopazMemoryTop : kMemoryTop));
}

// ---- Load -------------------------------------------------------------------------

void Iso14443aWindow::load() {
    core::ProgramValues& v = ctx().values;
    v.ScriptLoopEnabled = false;
    const WindowBuilder b(this);
    setGeometry(b.px(kWindowLeft), b.px(kWindowTop), b.px(kWindowWidth), b.px(kWindowHeight));
    // The log needs its box before the handshake and the set-up below, which both write to it.
    log_.attach(logBox_);
    v.AddressByteCount = 1;
    memory_->view()->empty();
    v.ReadViewTopLine = 1;
    memory_->setUpAddressBoxes(addressDigits(v.MemorySizeBytes), v.AddressMask);

    const bool topaz = topazMode();
    title_->setText(QString::fromLatin1(topaz ? kTopazTitle : kIso14443aTitle));

    core::RunScope run(*this);
    // From here on the load talks to the board. If the run does not start, or the handshake
    // returns true, load() ends there: no set-up is sent and applyMode() is not reached.
    if (!run.started()) return;
    const BoardSetup setup = modeSetup();
    const core::ShowText showAnswer = [this](const QString& a) { answer_->setText(a); };
    if (core::EchoHandshake(run, core::EchoCaller::Load, setup, log_, showAnswer)) return;
    // The request callback ignores the text it is given and just empties the request box, while
    // each answer reported goes to the answer box.
    core::sendLoadSetup(
        ctx(), setup, log_, [this](const QString&) { request_->clear(); }, showAnswer);
    // The set-up's last entry ends its line, so the log of a fresh window ends with one.
    log_.append(QStringLiteral("\r\n"));

    // The grid's titles and widths are needed in ISO14443-A mode alone, since applyMode() hides
    // the whole panel in TOPAZ mode.
    if (!topaz) anticollision_->setUpGrid(b);
    applyMode(topaz);
    // The handshake and the set-up may have left their last answer in the box; both boxes start
    // empty for the first command.
    request_->clear();
    answer_->clear();
}

// ---- The exchange every command makes ------------------------------------------------

widgets::TagExchangeTarget Iso14443aWindow::exchangeTarget(BoardSetup reconnect) {
    return {ctx(), reconnect, log_, request_, answer_};
}

// Sends one complete request and returns its status and answer text. The exchange is given the log
// and the request and answer boxes but not the flag editor, so the flag shown there has no
// influence on what is sent: callers must show the flag that belongs to the request they build.
Iso14443aWindow::Exchanged Iso14443aWindow::ExchangeFrame(const std::string& request,
                                                          BoardSetup reconnect,
                                                          const QString& title) {
    return widgets::exchangeTagFrame(exchangeTarget(reconnect), request, title);
}

// Runs before the exchange so that a failed command leaves no answer or analysis of the one
// before. The request box is not emptied here.
void Iso14443aWindow::startCommand(std::string_view flag) {
    flagEditor_->SetTransmissionFlag(fromLatin1(flag));
    answer_->clear();
    analysis_->ClearAnswerAnalysis();
}

// Fills the panel only for a successful call whose answer is a received frame. In the other cases
// the rows stay as startCommand() emptied them, so that call has to come first.
void Iso14443aWindow::ShowAnswerAnalysis(const Exchanged& e) {
    if (e.status != reader::kStatusOk) return;
    if (const auto a = analyseAnswer(e.text)) analysis_->showAnalysis(*a);
}

// Same conditions as the type A form, but the answer is split the TOPAZ way, with no rows for
// status bytes. Here clearTopazIdentification() has emptied the panel beforehand.
void Iso14443aWindow::ShowTopazAnswerAnalysis(const Exchanged& e) {
    if (e.status != reader::kStatusOk) return;
    if (const auto a = analyseTopazAnswer(e.text)) analysis_->showAnalysis(*a);
}

// ---- Frame commands ---------------------------------------------------------------

void Iso14443aWindow::frameCommandClicked(std::string_view flag, const std::string& request,
                                          const QString& title) {
    // The run comes before anything is changed: if it does not start, the click leaves flag,
    // answer and analysis as they were.
    core::RunScope run(*this);
    if (!run.started()) return;
    startCommand(flag);
    ShowAnswerAnalysis(ExchangeFrame(request, modeSetup(), title));
}

void Iso14443aWindow::anticolClicked(int index) {
    core::RunScope run(*this);
    if (!run.started()) return;
    const int level = index + 1;
    startCommand(transceiver::kFlagAnticollision);
    // NVB 20 says that two bytes, SEL and NVB, are sent and no UID bits, so each tag in the field
    // at this level answers with its whole part. Index 1 gives level 2 here.
    const std::string request =
        transceiver::anticollisionRequest(level, toLatin1(anticolArg_->text()));
    ShowAnswerAnalysis(ExchangeFrame(request, modeSetup(), kTitleAnticol + QString::number(level)));
}

void Iso14443aWindow::selectClicked(int index) {
    core::RunScope run(*this);
    if (!run.started()) return;
    const int level = index + 1;
    // Checked before startCommand(), so a refused text leaves the flag and the last answer on
    // display.
    if (!core::IsHexBox(ctx().ui(), dataForSelect_->text(), kDataForSelectBoxName)) return;
    const std::string data = toLatin1(dataForSelect_->text());
    startCommand(transceiver::kFlagWithCrc);
    const std::string request = transceiver::selectRequest(level, data);
    ShowAnswerAnalysis(ExchangeFrame(request, modeSetup(), kTitleSelect + QString::number(level)));
}

void Iso14443aWindow::sendFrameClicked() {
    core::RunScope run(*this);
    if (!run.started()) return;
    // The box's own rule drops the blanks of a pasted frame; what is still not hex got
    // past the key filter (pasted) and is no frame.
    if (!anyFrame_->commit()) {
        core::RefuseNotHex(ctx().ui(), kAnyFrameBoxName);
        return;
    }
    const QString frame = anyFrame_->text();
    // An empty box is no error: the click ends without a message and nothing is sent.
    if (frame.isEmpty()) return;
    // The frame goes out as the box holds it and carries its own flag byte, so startCommand() is
    // not called and the flag editor keeps its value. The answer is shown but not analysed.
    ExchangeFrame(toLatin1(frame), modeSetup(), kTitleSendFrame);
}

// ---- TOPAZ ------------------------------------------------------------------------

void Iso14443aWindow::clearTopazIdentification() {
    hr0_->clear();
    hr1_->clear();
    topazUid_->clear();
    answer_->clear();
    analysis_->ClearAnswerAnalysis();
}

void Iso14443aWindow::topazReqaClicked() {
    core::RunScope run(*this);
    if (!run.started()) return;
    clearTopazIdentification();
    flagEditor_->SetTransmissionFlag(fromLatin1(transceiver::kFlagShortFrame));
    ShowTopazAnswerAnalysis(
        ExchangeFrame(transceiver::reqaRequest(), BoardSetup::Topaz, kTitleTopazReqa));
}

void Iso14443aWindow::topazRidClicked() {
    core::RunScope run(*this);
    if (!run.started()) return;
    clearTopazIdentification();
    flagEditor_->SetTransmissionFlag(fromLatin1(transceiver::kFlagTopaz));
    const Exchanged e =
        ExchangeFrame(transceiver::topazRidRequest(), BoardSetup::Topaz, kTitleTopazRid);
    // Anything but a received frame ends here with the identification boxes still empty. Past this
    // point the answer may still be short; topazIdentification() gives what it holds.
    if (!frameReceived(e.text, e.status)) return;
    ShowTopazAnswerAnalysis(e);
    const TopazIdentification id = topazIdentification(e.text);
    hr0_->setText(id.hr0);
    hr1_->setText(id.hr1);
    topazUid_->setText(id.uid);
}

// ---- The anticollision process ----------------------------------------------------

void Iso14443aWindow::anticollisionProcessClicked() {
    core::RunScope run(*this);
    if (!run.started()) return;
    // Off while it runs: a click in the process's own pauses would start a second process
    // over the rows and the UID the first one is still writing.
    const core::CommandLock lock(run, processControls_);

    // Taken once, so that all steps of one process name the same set-up even if the selected
    // product changes during a pause.
    const BoardSetup setup = modeSetup();
    // One step of the process. The row is written after the exchange and copies the request and
    // answer boxes, so it shows the texts just as they stand there, for a failed step too.
    auto step = [&](int row, std::string_view flag, const std::string& request,
                    const QString& title) {
        startCommand(flag);
        Exchanged e = ExchangeFrame(request, setup, title);
        anticollision_->setStep(row, QString::fromLatin1(kStepNames[row - 1]), request_->text(),
                                answer_->text());
        return e;
    };
    // Every end of the process lets pending events run once.
    auto end = [&] { (void)run.pumpEnds(); };

    // Emptied before the first frame, so a process that ends early does not leave the UID or the
    // steps of the last tag. The UID box also collects the pieces below and has to start empty.
    anticollision_->uidBox()->clear();
    anticollision_->clearSteps();

    const Exchanged reqa =
        step(1, transceiver::kFlagShortFrame, transceiver::reqaRequest(), kTitleReqa);
    switch (reqaOutcome(reqa.text, reqa.status)) {
        case ReqaOutcome::FrameReceived:
            ShowAnswerAnalysis(reqa);
            // When this returns true the process stops at once, without end(), which would let
            // events run a second time.
            if (run.pumpEnds()) return;
            break;
        case ReqaOutcome::ShortFrame:
            break;
        case ReqaOutcome::End:
            return end();
    }

    // Level 1 fills rows 2 and 3, level 3 rows 6 and 7, the last ones. A fourth level would read
    // past kStepNames and the grid, so kCascadeLevels may not exceed 3.
    for (int level = 1; level <= transceiver::kCascadeLevels; ++level) {
        const int row = 2 * level;
        const Exchanged anticol =
            step(row, transceiver::kFlagAnticollision,
                 transceiver::anticollisionRequest(level, toLatin1(anticolArg_->text())),
                 kTitleAnticol + QString::number(level));
        if (!frameReceived(anticol.text, anticol.status)) return end();
        ShowAnswerAnalysis(anticol);
        const transceiver::AnticollisionAnswer cascade =
            transceiver::decodeAnticollisionAnswer(toLatin1(anticol.text));
        QLineEdit* uid = anticollision_->uidBox();
        // Several tags answered: the part holds the OR of their bits, no tag's UID, and a
        // SELECT of it would be answered by none of them.
        if (const QString note = collisionNote(level, anticol.text, cascade); !note.isEmpty()) {
            // Pieces found at earlier levels go too: part of a UID would look like a whole one.
            uid->clear();
            log_.appendProgress(note);
            return end();
        }
        // Level 1 starts the UID, the later levels append to what the box holds: pieces 041122 and
        // 33445566 read 04112233445566. The box shows uidPiece, whereas SELECT below is built from
        // uidPart.
        uid->setText((level == 1 ? QString() : uid->text()) + fromLatin1(cascade.uidPiece));

        // The part goes to SELECT as received, cut or not: the tag's answer decides.
        const Exchanged select = step(row + 1, transceiver::kFlagWithCrc,
                                      transceiver::selectRequest(level, cascade.uidPart),
                                      kTitleSelect + QString::number(level));
        // Without a received frame there is no selected tag to take to the next level. The UID
        // collected so far stays in its box, and the row shows what came back.
        if (!frameReceived(select.text, select.status)) return end();
        ShowAnswerAnalysis(select);
        // The cascade tag alone says whether the UID goes on; the SAK is only shown.
        if (!transceiver::cascadeContinues(level, cascade)) return end();
        // Lets events run between two levels; a true result ends the process before the next
        // ANTICOL is sent.
        if (run.pumpEnds()) return;
    }
}

}  // namespace iso14443a
