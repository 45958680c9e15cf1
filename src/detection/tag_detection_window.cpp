/*
 * Runs the two jobs of the tag detection window on one thread: a calibration that finds the DAC
 * window, and a detection loop that waits for a wake-up and then probes the ticked protocols.
 * Calibration copies its results into the DAC boxes, from which later detection passes take their
 * values. Both jobs open an exclusive RunScope, check the boxes, lock the commands and send the
 * start echo before their own exchanges. Events are let in at set points, so the user can edit
 * boxes or close the window during a run; each such point is followed by a check that ends the
 * run.
 */
#include "detection/tag_detection_window.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/app_context.hpp"
#include "core/input_names.hpp"
#include "core/log_entry.hpp"
#include "core/reading_order.hpp"
#include "core/reconnect.hpp"
#include "core/run_guard.hpp"
#include "detection/calibration.hpp"
#include "detection/indicator.hpp"
#include "detection/probes.hpp"
#include "transceiver/frames.hpp"
#include "transceiver/hex_text.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/log_view.hpp"
#include "widgets/window_builder.hpp"

namespace detection {

namespace {

using widgets::HexEntryBox;

// Laid out, like the auto-detection window, to open whole on a 1024 x 768 screen.
constexpr int kWidthTwips = 12300;
// The outer frame is 8190 twips high and 12180 wide, with 60 left below it and on either side, so
// these sizes and the frame's must change together.
constexpr int kHeightTwips = 8250;
constexpr int kDetectTop = 1500;
constexpr int kDetectControlsHeight = 1500;

const QColor kGreen(0, 192, 0);
const QColor kRed(255, 0, 0);

// Passes the length explicitly, so a NUL inside the text does not cut it short.
QString qs(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QString hexBoxText(std::uint8_t v) { return transceiver::HexPad(v, 2); }

// The detection group: its controls, then the results without the request and answer rows.
int detectHeight() { return kDetectControlsHeight + ResultsPanel::heightTwips(false) + 120; }

}  // namespace

TagDetectionWindow::TagDetectionWindow(core::AppContext& ctx, QWidget* parent)
    : core::ToolWindow(ctx, core::WindowKind::TagDetection, parent),
      log_(ctx),
      controls_(ctx.values, core::CommandControls::StopFlag::LeavesAlone) {
    setObjectName(QStringLiteral("frmTQ73RN_TagDetection_UI"));
    setWindowTitle(QString::fromLatin1(kTagDetectionCaption));
    QFont f = font();
    f.setPointSize(8);
    setFont(f);

    const widgets::WindowBuilder b(this);
    auto* frame2 = b.place(new QGroupBox(this), QStringLiteral("Frame2"), 60, 0, 12180, 8190);
    // With the present constants the upper part takes 1500 + 4965 + 60 = 6525 twips, which leaves
    // 1545 for the log. A taller result area shrinks the log by the same amount.
    const int modeHeight = kDetectTop + detectHeight() + 60;
    auto* fraMode =
        b.place(new QWidget(frame2), QStringLiteral("fraMode"), 0, 0, 12180, modeHeight);
    buildCalibrationGroup(b, fraMode);
    buildIdleParameters(b, fraMode);
    buildDetectionGroup(b, fraMode);

    const int logTop = modeHeight + 60;
    const int logHeight = 8190 - 60 - logTop;
    auto* fraLog =
        b.place(new QGroupBox(frame2), QStringLiteral("FraLog"), 60, logTop, 12060, logHeight);
    rtfTagDetectionLogEdit_ =
        b.place(new widgets::LogView(fraLog), QStringLiteral("rtfTagDetectionLogEdit"), 60, 60,
                9300, logHeight - 120);
    auto* save = b.place(new QPushButton(QStringLiteral("Save Log"), fraLog),
                         QStringLiteral("cmdSaveLog"), 9540, logHeight - 870, 2400, 330);
    auto* clear = b.place(new QPushButton(QStringLiteral("Clear Log"), fraLog),
                          QStringLiteral("cmdClearLog"), 9540, logHeight - 450, 2400, 330);
    connect(save, &QPushButton::clicked, this, [this] { log_.save(); });
    connect(clear, &QPushButton::clicked, this, [this] { log_.clear(); });

    // Has to come after the three build calls, which create the buttons and the results panel used
    // here.
    controls_.setControls({cmdCalibration_, cmdDetection_, results_->probeButton(Iso14443BButton),
                           results_->probeButton(Iso15693Button)});
}

TagDetectionWindow::~TagDetectionWindow() = default;

void TagDetectionWindow::buildCalibrationGroup(const widgets::WindowBuilder& b, QWidget* parent) {
    auto* frame1 = b.place(new QGroupBox(parent), QStringLiteral("Frame1"), 60, 60, 5400, 1380);
    b.label(
        frame1, QStringLiteral("lblCalibrationTitle"),
        QStringLiteral("1) calibrate your DEMO-TQ73RN board before using \"Tag Detection\" Tool"),
        120, 60, 5220, 240);
    cmdCalibration_ = b.place(new QPushButton(QStringLiteral("Calibration"), frame1),
                              QStringLiteral("cmd_TagDetection_calibration"), 120, 390, 1500, 450);
    connect(cmdCalibration_, &QPushButton::clicked, this,
            [this] { cmd_TagDetection_calibration_Click(); });

    lblCalibrationAnswer_ = b.label(frame1, QStringLiteral("lbl_TagDetection_Calibration_Answer"),
                                    QStringLiteral("WUFlags"), 120, 990, 720, 240);
    txtCalibrWuFlags_ =
        b.display(frame1, QStringLiteral("txt_TagDetection_Calibr_WUflags"), 840, 960, 480, 300);
    // The length limit also cuts text set by code, so whatever is read back from this box has two
    // characters at most.
    txtCalibrWuFlags_->setMaxLength(2);
    txtCalibrWuFlags_->setAlignment(Qt::AlignCenter);
    txtCalibrWuFlags_->setText(QStringLiteral("00"));
    QPalette light = txtCalibrWuFlags_->palette();
    light.setColor(QPalette::Base, palette().color(QPalette::Midlight));
    txtCalibrWuFlags_->setPalette(light);
    shapCalibrationWuReason_ =
        b.place(new Indicator(palette().color(QPalette::Midlight), frame1),
                QStringLiteral("shapCalibration_WuReason"), 1380, 960, 300, 300);
    // These stay hidden until a calibration starts; its click handler shows them once the boxes
    // have been checked.
    lblCalibrationAnswer_->hide();
    txtCalibrWuFlags_->hide();
    shapCalibrationWuReason_->hide();

    auto* results = b.place(new QGroupBox(QStringLiteral(" Calibration results : "), frame1),
                            QStringLiteral("FraCalibrationResults"), 1860, 330, 3420, 960);
    // Creates one caption and value pair and hands both widgets back through the reference
    // parameters, so that the calibration can rewrite caption and value later.
    const auto resultRow = [&](const char* label, const char* caption, const char* box, int top,
                               QLabel*& l, QLineEdit*& e) {
        l = b.label(results, QString::fromLatin1(label), QString::fromLatin1(caption), 120,
                    top + 30, 1920, 240);
        e = b.display(results, QString::fromLatin1(box), 2160, top, 600, 300);
        e->setMaxLength(2);
        e->setAlignment(Qt::AlignCenter);
        // The value the detection sends has the same caption, in the frame beside.
        e->setAccessibleName(
            core::partName(QString::fromLatin1(caption), QStringLiteral("calibration result")));
    };
    resultRow("lblDacDataL_result", "DacDataL", "txt_Calibration_DacDataL_result", 270,
              lblDacDataLResult_, txtDacDataLResult_);
    resultRow("lblDacDataH_result", "DacDataH", "txt_Calibration_DacDataH_result", 600,
              lblDacDataHResult_, txtDacDataHResult_);
}

void TagDetectionWindow::buildIdleParameters(const widgets::WindowBuilder& b, QWidget* parent) {
    auto* options = b.place(new QGroupBox(QStringLiteral(" IDLE command parameters"), parent),
                            QStringLiteral("FraOptions"), 5580, 60, 6540, 1380);
    // Each row ties a Box index to its control, so the order here sets only the place on screen.
    // The column step is 1000 twips: the fifth box's label starts at 4120.
    const struct {
        Box box;
        const char* name;
        const char* labelName;
        const char* label;
        const char* text;
    } rows[] = {
        {WuPeriod, "txtWUPeriod", "lblWUperiod", "WU Period", "20"},
        {OscStart, "txtOscStart", "lblOscStart", "Osc Start", "60"},
        {DacStart, "txtDacStart", "lblDacStart", "Dac Start", "60"},
        {SwingsCnt, "txtSwingsCnt", "lblSwingsCnt", "Swings Cnt", "3F"},
        {MaxSleep, "txtTimeOut", "lblTimeOut", "Max Sleep", "01"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const int left = 120 + 1000 * static_cast<int>(i);
        auto* l = b.label(options, QString::fromLatin1(rows[i].labelName),
                          QString::fromLatin1(rows[i].label), left, 390, 960, 240);
        l->setAlignment(Qt::AlignCenter);
        auto* box = b.place(new HexEntryBox(ctx(), HexEntryBox::Kind::Byte, options),
                            QString::fromLatin1(rows[i].name), left + 210, 690, 540, 300);
        box->setAlignment(Qt::AlignCenter);
        box->setText(QString::fromLatin1(rows[i].text));
        boxes_[rows[i].box] = box;
        // The caption doubles as the name that boxesHoldValues puts in its message.
        boxNames_[rows[i].box] = QString::fromLatin1(rows[i].label);
        box->setAccessibleName(boxNames_[rows[i].box]);
    }
    chkWithReadRg_ = b.place(new QCheckBox(QStringLiteral("with ReadReg"), options),
                             QStringLiteral("chkWithReadRg"), 5160, 705, 1320, 270);
}

void TagDetectionWindow::buildDetectionGroup(const widgets::WindowBuilder& b, QWidget* parent) {
    auto* detect = b.place(new QGroupBox(parent), QStringLiteral("FraTQ73RN_detectTag"), 60,
                           kDetectTop, 12060, detectHeight());

    // 2) The protocols.
    auto* fraProtocols =
        b.place(new QGroupBox(detect), QStringLiteral("fraProtocols"), 60, 60, 3900, 1380);
    b.label(fraProtocols, QStringLiteral("Label2"), QStringLiteral("2) Select RF protocols"), 120,
            60);
    // The protocols are listed down the first column and then the second.
    core::readColumnsFirst(fraProtocols);
    // Three boxes go down the first column and the rest down the second: protocol 4 lands at left
    // 2040, top 600. The index is the protocol number, which the run later passes to the probes.
    for (int i = 0; i < kProtocolCount; ++i) {
        auto* box = b.place(new QCheckBox(protocolCaption(i), fraProtocols),
                            widgets::WindowBuilder::indexed("chkTagDetSelectProtocols", i),
                            i < 3 ? 120 : 2040, 330 + 270 * (i % 3), 1860, 255);
        box->setChecked(true);
        chkTagDetSelectProtocols_[static_cast<std::size_t>(i)] = box;
    }
    b.label(fraProtocols, QStringLiteral("Label3"),
            QStringLiteral("note : if no protocol selected, tag detection only"), 120, 1110, 3720,
            240);

    // 3) The run.
    b.label(detect, QStringLiteral("lblTagDetectionTitle"),
            QStringLiteral("3) Launch Tag Detection process"), 4080, 90, 2460, 240);
    cmdDetection_ = b.place(new QPushButton(QStringLiteral("Launch Tag Detection"), detect),
                            QStringLiteral("cmd_TagDetection_Detection"), 4080, 390, 2220, 450);
    connect(cmdDetection_, &QPushButton::clicked, this,
            [this] { cmd_TagDetection_Detection_Click(); });
    chkLoop_ = b.place(new QCheckBox(QStringLiteral("loop"), detect), QStringLiteral("chkLoop"),
                       4080, 930, 2460, 255);
    chkLoopWhileDetection_ =
        b.place(new QCheckBox(QStringLiteral("loop until a tag is detected"), detect),
                QStringLiteral("chkLoop_While_detection"), 4080, 1200, 2460, 255);
    // A box unticked by the other runs its own handler too.
    connect(chkLoop_, &QCheckBox::toggled, this, [this](bool on) { loopBoxToggled(true, on); });
    connect(chkLoopWhileDetection_, &QCheckBox::toggled, this,
            [this](bool on) { loopBoxToggled(false, on); });
    // The pair is hidden, but the run still reads button 0 at every pass; with it checked the idle
    // command carries the cycle-end flag.
    const char* cycleEnd[] = {"WuCycleEnd = true", "WuCycleEnd = false"};
    for (int i = 0; i < 2; ++i) {
        potWuCycleEnd_[static_cast<std::size_t>(i)] =
            b.place(new QRadioButton(QString::fromLatin1(cycleEnd[i]), detect),
                    widgets::WindowBuilder::indexed("pot_TagDetection_AWuCycleEnd", i), 4080,
                    390 + 285 * i, 2220, 255);
        potWuCycleEnd_[static_cast<std::size_t>(i)]->hide();
    }
    potWuCycleEnd_[0]->setChecked(true);

    // The DAC values the detection sends.
    auto* dac = b.place(new QGroupBox(QStringLiteral("  Change IDLE parameters "), detect),
                        QStringLiteral("FraDacDataValues"), 6660, 60, 5340, 1380);
    // Builds one DAC row: label, entry box and the two step buttons. The click handlers capture
    // the box index by value, because the parameters of this lambda are gone by the time a button
    // is pressed.
    const auto dacRow = [&](Box box, const char* label, const char* labelName, const char* name,
                            const char* minus, const char* plus, const char* text, int top) {
        b.label(dac, QString::fromLatin1(labelName), QString::fromLatin1(label), 120, top + 30, 900,
                240);
        auto* e = b.place(new HexEntryBox(ctx(), HexEntryBox::Kind::Byte, dac),
                          QString::fromLatin1(name), 1020, top, 540, 300);
        e->setAlignment(Qt::AlignCenter);
        e->setText(QString::fromLatin1(text));
        boxes_[box] = e;
        // The calibration result beside has the same caption: this is the value sent.
        boxNames_[box] = core::partName(QString::fromLatin1(label), QStringLiteral("value"));
        e->setAccessibleName(boxNames_[box]);
        auto* m = b.place(new QPushButton(QStringLiteral("-"), dac), QString::fromLatin1(minus),
                          1620, top, 360, 300);
        auto* p = b.place(new QPushButton(QStringLiteral("+"), dac), QString::fromLatin1(plus),
                          2040, top, 360, 300);
        // A sign alone says neither what it steps nor that two rows have one.
        m->setAccessibleName(core::partName(QString::fromLatin1(label), QStringLiteral("minus")));
        p->setAccessibleName(core::partName(QString::fromLatin1(label), QStringLiteral("plus")));
        connect(m, &QPushButton::clicked, this, [this, box] { stepBox(box, -1); });
        connect(p, &QPushButton::clicked, this, [this, box] { stepBox(box, +1); });
    };
    dacRow(DacDataL, "DacDataL", "lbl_TagDetection_Detection_DacDataL",
           "txt_TagDetection_DacDataL_value", "cmdDacDataL_minus", "cmdDacDataL_plus", "00", 360);
    dacRow(DacDataH, "DacDataH", "lbl_TagDetection_Detection_DacDataH",
           "txt_TagDetection_DacDataH_value", "cmdDacDataH_minus", "cmdDacDataH_plus", "FF", 750);
    // Kept, as the window has always had them, but never shown.
    auto* initIdxLabel = b.label(dac, QStringLiteral("lbl_TagDetection_Detection_AinitIdx"),
                                 QStringLiteral("InitIdx"), 2640, 390, 900, 240);
    txtInitIdx_ = b.place(new HexEntryBox(ctx(), HexEntryBox::Kind::Byte, dac),
                          QStringLiteral("txt_TagDetection_AInitIdx_value"), 3540, 360, 540, 300);
    txtInitIdx_->setText(QStringLiteral("00"));
    auto* wuFlagsLabel = b.label(dac, QStringLiteral("lbl_TagDetection_Detection_Answer"),
                                 QStringLiteral("WUFlags"), 2640, 780, 900, 240);
    // Although hidden, this box is part of the run: the wake-up flags are written to it and read
    // back, limited to two characters, before they are compared.
    txtDetectionWuFlags_ =
        b.display(dac, QStringLiteral("txt_TagDetection_WUflags"), 3540, 750, 540, 300);
    txtDetectionWuFlags_->setMaxLength(2);
    txtDetectionWuFlags_->setText(QStringLiteral("00"));
    auto* wuReason = b.place(new Indicator(palette().color(QPalette::Midlight), dac),
                             QStringLiteral("shapWuReason"), 4200, 750, 300, 300);
    for (QWidget* hidden : std::initializer_list<QWidget*>{initIdxLabel, txtInitIdx_, wuFlagsLabel,
                                                           txtDetectionWuFlags_, wuReason}) {
        hidden->hide();
    }
    // Dereferences each entry of boxes_, so the idle parameter boxes must have been built before
    // this group and both DAC rows above this line.
    for (HexEntryBox* box : boxes_) box->setMaxLength(2);

    // 4) The results; the request and answer boxes and the probe buttons are never shown.
    results_ = std::make_unique<ResultsPanel>(
        detect, b, 60, kDetectControlsHeight + 60,
        ResultsPanel::Captions{"4) Result", "ISO14443-B card : ", "txt_TagDetection_request",
                               "txt_TagDetection_answer"},
        log_);
    results_->setExchangeVisible(false);
    // The buttons are connected although hidden, so each still leads to its probe if it is clicked
    // from code.
    for (int i = 0; i < 4; ++i) {
        const auto which = static_cast<ProbeButton>(i);
        results_->probeButton(which)->hide();
        connect(results_->probeButton(which), &QPushButton::clicked, this,
                [this, which] { probeButtonClicked(which); });
    }
}

QSize TagDetectionWindow::sizeHint() const {
    const widgets::WindowBuilder b(this);
    return {b.px(kWidthTwips), b.px(kHeightTwips)};
}

// Prepares the window for use: clears the loop state, sets the place and size, and gives the log
// its view. The transceiver's identification is read here, so a change to it later does not alter
// the ReadReg choice until the next load.
void TagDetectionWindow::load() {
    state_ = {};
    const widgets::WindowBuilder b(this);
    setGeometry(b.px(100), b.px(100), b.px(kWidthTwips), b.px(kHeightTwips));
    log_.attach(rtfTagDetectionLogEdit_);
    const bool forced = readRegisterForced(ctx().values.ReaderIdnText);
    // When the register read is forced, the box is ticked and hidden, so the user cannot untick
    // it. The runs look only at the tick and need no separate case.
    chkWithReadRg_->setChecked(forced);
    chkWithReadRg_->setVisible(!forced);
}

// Raises the shared stop request and clears both loop flags, so that a detection loop finds no
// reason to start another pass.
void TagDetectionWindow::unload() {
    ctx().values.StopRequested = true;
    state_.LoopForever = false;
    state_.LoopUntilTag = false;
}

// ---- Boxes ----------------------------------------------------------------------------

std::optional<std::uint8_t> TagDetectionWindow::boxValue(Box box) const {
    const HexEntryBox* e = boxes_[box];
    // Empty text is tested separately from validity; either failure gives no value, so callers
    // never convert text that is not hexadecimal.
    if (e->text().isEmpty() || !e->holdsValidText()) return std::nullopt;
    return static_cast<std::uint8_t>(transceiver::hexValue(e->text().toLatin1().toStdString()));
}

// Checks the listed boxes before a run and remembers their values. The first box without a value
// is named in a message and the answer is false; lastSent_ is then left untouched, since it is
// filled only after every listed box has passed.
bool TagDetectionWindow::boxesHoldValues(std::initializer_list<Box> boxes) {
    // The box being edited still has the focus when a run is started from the keyboard, so its
    // entry is committed before it is read. The ancestor test leaves boxes of other windows alone.
    if (auto* focused = qobject_cast<HexEntryBox*>(QApplication::focusWidget());
        focused && isAncestorOf(focused)) {
        focused->commit();
    }
    for (Box box : boxes) {
        if (boxValue(box)) continue;
        ctx().ui().messageBox(
            QStringLiteral("The box \"%1\" holds no hexadecimal value.").arg(boxNames_[box]),
            QString::fromLatin1(kTagDetectionCaption), core::MsgIcon::Exclamation);
        return false;
    }
    // A box the user empties while the run goes on then sends what was checked here, even
    // before the run has sent anything from it.
    for (Box box : boxes) lastSent_[box] = *boxValue(box);
    return true;
}

// Takes the box's present value if it has one, otherwise the last good one. With 60 checked at the
// start, emptying the box keeps sending 60, and typing 70 sends 70 from the next command on.
// Requires boxesHoldValues to have accepted the box first, or there is no checked value to fall
// back on.
std::uint8_t TagDetectionWindow::sentValue(Box box) {
    if (const auto v = boxValue(box)) lastSent_[box] = *v;
    return lastSent_[box];
}

IdleParameters TagDetectionWindow::idleParameters() {
    // The values are positional, so their order must follow the fields of IdleParameters. Each
    // call reads the boxes again, which lets edits made during a run reach the next idle command.
    return {sentValue(WuPeriod), sentValue(OscStart), sentValue(DacStart), sentValue(SwingsCnt),
            sentValue(MaxSleep)};
}

void TagDetectionWindow::stepBox(Box box, int delta) {
    const auto v = boxValue(box);
    if (!v) {
        ctx().ui().beep();
        return;
    }
    // The sum is an int so that stepping below 00 or above FF is seen as -1 or 256 and ignored; in
    // a byte it would wrap to the other end. Within range, 0F plus one becomes 10.
    const int next = *v + delta;
    if (next < 0 || next > 0xFF) return;
    boxes_[box]->setText(hexBoxText(static_cast<std::uint8_t>(next)));
}

void TagDetectionWindow::loopBoxToggled(bool loopBox, bool checked) {
    QCheckBox* other = loopBox ? chkLoopWhileDetection_ : chkLoop_;
    // Keeps at most one loop box ticked. Unticking the other emits its own toggled signal, which
    // re-enters this method with `checked` false, clears that box's flag and goes no further. If
    // the other was already unticked, no signal comes.
    if (checked) other->setChecked(false);
    (loopBox ? state_.LoopForever : state_.LoopUntilTag) = checked;
}

// ---- Raw exchanges --------------------------------------------------------------------

QString TagDetectionWindow::rawExchange(const std::string& frame) {
    // The text shown and logged carries a leading "01 ", while the call below builds its own
    // request from the bare frame.
    const QString request = QStringLiteral("01 ") + qs(frame);
    results_->setRequest(request);
    results_->setAnswer({});
    // A new blank buffer for each call keeps an earlier answer from being taken for this one, and
    // lets the NUL test below tell whether anything was written.
    reader::AnswerBuffer buffer = reader::AnswerBuffer::blanks();
    const reader::LibraryStatus status = core::callWithReconnect(
        ctx(), core::BoardSetup::None, core::OnUnreachable::ReconnectOnly,
        reader::ReaderFunction::KvCmd, transceiver::transceiverRequest(frame), buffer);
    results_->setAnswer(qs(buffer.text()));
    // A buffer the library wrote nothing into holds no answer at all.
    QString answer = buffer.hasNul() ? qs(buffer.text()) : QString();
    // Logged before the status is looked at, so the log shows what a failed call left behind,
    // while the caller gets empty text. Empty text gives empty wake-up flags, and a detection pass
    // then probes nothing.
    log_.appendUntitled(QString::fromLatin1(core::kLogKvCmdRaw), request, answer);
    // Nor does a call the library reports failed, whatever it left there: its wake-up
    // flags would be read as the detector's.
    return status == reader::kStatusOk ? answer : QString();
}

QString TagDetectionWindow::SendIdleDetection(bool wuCycleEnd, std::uint8_t dacDataL,
                                              std::uint8_t dacDataH) {
    // The DAC window comes from the caller, while the other five parameters are read from their
    // boxes at the moment of sending.
    return rawExchange(detectionIdleFrame(idleParameters(), wuCycleEnd, dacDataL, dacDataH));
}

QString TagDetectionWindow::SendIdleCalibration(std::uint8_t dacDataHIndex) {
    // Uses the same five idle parameters as detection but not the DAC boxes: the step's index
    // alone sets the upper DAC value.
    return rawExchange(calibrationIdleFrame(idleParameters(), dacDataHIndex));
}

// ---- Calibration ----------------------------------------------------------------------

void TagDetectionWindow::showCalibrationFlags(const QString& flags) {
    txtCalibrWuFlags_->setText(flags);
    // The comparison uses the text as the box holds it, cut to two characters. A time-out gives
    // the neutral colour, a tag green, and anything else red, including the empty text of a failed
    // call.
    const QString shown = txtCalibrWuFlags_->text();
    shapCalibrationWuReason_->setFill(shown == kWokenByTimeOut ? palette().color(QPalette::Midlight)
                                      : shown == kWokenByTag   ? kGreen
                                                               : kRed);
}

// Calibrates the DAC window. The stepping itself is done by calibrate(), which reaches the board,
// the event loop and the widgets through the hooks set up here; this method prepares the run and
// takes over the result.
void TagDetectionWindow::cmd_TagDetection_calibration_Click() {
    core::RunScope run(*this, core::RunScope::Start::Exclusive);
    if (!run.started()) return;
    // Checked before anything is shown or locked, so a bad box leaves the window as it was. The
    // DAC boxes are not listed, because calibration sends its own DAC values.
    if (!boxesHoldValues({WuPeriod, OscStart, DacStart, SwingsCnt, MaxSleep})) return;

    lblCalibrationAnswer_->show();
    txtCalibrWuFlags_->show();
    shapCalibrationWuReason_->show();
    // Declared after the run, so it is destroyed first and the commands are released while the run
    // still exists.
    core::CommandLock lock(run, controls_);
    if (runStartEcho(run, *results_, log_)) return;

    // The hooks hold `this` and a reference to the local run, so they are valid only during this
    // call; calibrate() is finished before either goes away.
    CalibrationHooks hooks;
    hooks.measure = [this](std::uint8_t index) {
        QString answer = SendIdleCalibration(index);
        // With ReadReg ticked, the flags come from the wake-up register instead of the idle
        // answer, which is dropped. The tick is read at each step, so a change during calibration
        // counts from the next one.
        if (chkWithReadRg_->isChecked()) answer = ReadWakeUpRegister();
        return wakeUpFlags(answer);
    };
    hooks.pump = [&run](int passes) { return run.pumpEnds(passes); };
    hooks.progress = [this](const QString& line) { log_.appendProgress(line); };
    hooks.showStepFlags = [this](const QString& flags) { showCalibrationFlags(flags); };
    hooks.clearResults = [this] {
        txtDacDataLResult_->clear();
        txtDacDataHResult_->clear();
    };
    const CalibrationResult r = calibrate(hooks);
    // An abandoned calibration returns without touching a widget, as the window may be closing.
    // Only a complete one fills the results; an end of another kind leaves the DAC boxes for
    // detection unchanged.
    if (r.end == CalibrationResult::End::Abandoned) return;
    if (r.end == CalibrationResult::End::Complete) {
        lblDacDataLResult_->setText(r.dacDataLCaption);
        txtDacDataLResult_->setText(r.dacDataLBox);
        // Copies the text as the result box holds it, so the value sent by the next detection is
        // exactly the one displayed beside it.
        boxes_[DacDataL]->setText(txtDacDataLResult_->text());
        lblDacDataHResult_->setText(r.dacDataHCaption);
        txtDacDataHResult_->setText(r.dacDataHBox);
        boxes_[DacDataH]->setText(txtDacDataHResult_->text());
    }
}

// ---- Detection run --------------------------------------------------------------------

void TagDetectionWindow::cmd_TagDetection_Detection_Click() {
    // Runs detection passes until the loop boxes allow no more or the run must end. One pass
    // writes the pre-idle register, sends the idle command, obtains the wake-up flags, probes the
    // ticked protocols if a tag woke the board, and shows the verdict. A start that RunScope does
    // not grant returns before anything is changed.
    core::RunScope run(*this, core::RunScope::Start::Exclusive);
    if (!run.started()) return;
    if (!boxesHoldValues({WuPeriod, OscStart, DacStart, SwingsCnt, MaxSleep, DacDataL, DacDataH}))
        return;

    // Picks the loop box in force at the start, or none, and hands it to the lock along with the
    // controls.
    QWidget* loopBox = state_.LoopForever    ? chkLoop_
                       : state_.LoopUntilTag ? chkLoopWhileDetection_
                                             : nullptr;
    core::CommandLock lock(run, controls_, nullptr, loopBox);
    results_->startRun();
    // Counted once for the whole run. Zero means detection alone, where the wake-up itself counts
    // as the tag, so boxes ticked later do not change how the verdict is reached.
    int tickedAtStart = 0;
    for (QCheckBox* box : chkTagDetSelectProtocols_) tickedAtStart += box->isChecked() ? 1 : 0;
    if (runStartEcho(run, *results_, log_)) return;

    Probes probes(run, *results_, kTagDetectionPolicy);
    for (;;) {
        // Clears what the previous pass showed before the idle command goes out, so old results do
        // not stand there while the board waits for a tag.
        results_->clearCaption();
        cutSlots(*results_);
        results_->setResult(ResultBox::Iso15693, {});
        results_->setResult(ResultBox::Iso14443A, {});
        txtDetectionWuFlags_->clear();
        const bool wuCycleEnd = potWuCycleEnd_[0]->isChecked();

        SendPreIdleRegisterWrite();
        // Events run here and after each following exchange. A true answer means the window or
        // program is ending, so the method returns without another call or widget update.
        if (run.pumpEnds()) return;
        QString last = SendIdleDetection(wuCycleEnd, sentValue(DacDataL), sentValue(DacDataH));
        if (run.pumpEnds()) return;
        // The register's answer replaces the idle answer as the source of the flags, so a failed
        // register read leaves them empty even if the idle command reported a tag.
        if (chkWithReadRg_->isChecked()) last = ReadWakeUpRegister();
        if (run.pumpEnds()) return;
        txtDetectionWuFlags_->setText(wakeUpFlags(last));
        const QString flags = txtDetectionWuFlags_->text();

        // An entry without a value means the protocol was not probed in this pass, which the
        // verdict keeps apart from a probe that found 0.
        std::array<std::optional<int>, kProtocolCount> counts{};
        if (flags == kWokenByTag) {
            for (int p = 0; p < kProtocolCount; ++p) {
                // The tick is read just before each probe, so a protocol unticked while an earlier
                // one is being probed is skipped in the same pass.
                if (!chkTagDetSelectProtocols_[static_cast<std::size_t>(p)]->isChecked()) continue;
                counts[static_cast<std::size_t>(p)] = probes.probe(p, true, true);
                // A probe that was cut short also returns a count, so the run is asked before that
                // count is used or the next probe starts.
                if (run.mustEnd()) return;
                if (p == Sola && run.pumpEnds()) return;
            }
        }
        // Flags 02 with an ISO15693 count of 1 give the caption "1 ISO15693 " and a find. Flags 01
        // skip the probes and give an empty caption and no find, as does a wake-up by tag when
        // every ticked protocol counts 0.
        const PassVerdict verdict = tagDetectionVerdict(flags, tickedAtStart, counts);
        results_->clearCaption();
        results_->appendCaption(verdict.caption);
        results_->showVerdict(verdict.found);

        if (run.pumpEnds()) return;
        // The loop flags are read after events have run, so unticking a box during a pass makes
        // that pass the last. The endless loop goes on whatever was found; the other repeats only
        // while the verdict is negative; with neither, one pass is made.
        if (state_.LoopForever) continue;
        if (run.pumpEnds()) return;
        if (state_.LoopUntilTag && !verdict.found) continue;
        break;
    }
}

void TagDetectionWindow::probeButtonClicked(ProbeButton which) {
    // The namespace is written out because this member has the same name and would otherwise hide
    // the free function.
    detection::probeButtonClicked(*this, *results_, kTagDetectionPolicy, which);
}

}  // namespace detection
