/*
 * Checks the reader board step by step while a window shows the progress, then reports the
 * outcome. load() sets DetectionPending and starts a timer, whose first tick runs DetectBoard():
 * library revision, USB connection, firmware revision, echo and identification, stopping at the
 * first failure. Success and failure both clear the flag, emit outcomeShown and schedule a second
 * tick, on which onTimer() enables the menus and closes the window. A wait between the steps can
 * report that the run has ended; the check then returns at once, without a verdict.
 */
#include "shell/startup_detection.hpp"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_context.hpp"
#include "core/run_guard.hpp"
#include "core/status_bar.hpp"
#include "reader/answer_buffer.hpp"
#include "transceiver/board_answers.hpp"
#include "widgets/window_builder.hpp"

namespace shell {

namespace {

constexpr char kDllRevCaption[] = "DLL REV = ";
// DetectBoard() also removes this caption from the label to get the bare revision, so the label
// must start out with exactly this text.
constexpr char kMcuRevCaption[] = "MCU REV = ";
constexpr char kIdnCaption[] = "IDN = ";

// The first time runs from load() to the start of the check, the second from the scheduling of the
// closing tick to the closing.
constexpr int kFirstTickMs = 2000;
constexpr int kCloseTickMs = 3000;
// The progress phases were counted event loops whose length depended on the machine;
// these steps give the same few seconds of visible progress everywhere.
constexpr int kFirstPhaseStepMs = 10;
constexpr int kPhaseStepMs = 25;
constexpr int kSettleMs = 250;
// DetectBoard() goes through six phases, and 6 x 20 steps fill the maximum of 120. The pauses add
// up to 20 x 10 ms + 5 x 20 x 25 ms = 2.7 s. Adding or dropping a phase means changing the maximum
// too.
constexpr int kProgressSteps = 20;
constexpr int kProgressMaximum = 120;

const QColor kRed(255, 0, 0);

// Latin-1 turns each byte into one character, so the prefix tests in DetectBoard() see the answer
// byte for byte.
QString answerText(const reader::AnswerBuffer& a) {
    const std::string text = a.text();
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Changes the palette of this label alone. Nothing here sets it back, so a label once red stays
// red.
void paintRed(QLabel* label) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, kRed);
    label->setPalette(p);
}

// A drawing of the board stands in for its photograph.
QPixmap boardPicture(int width, int height) {
    QPixmap pm(width, height);
    // A new pixmap has undefined content, so it must be filled before anything is drawn on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF board(4, 4, width - 8, height - 8);
    p.setPen(QPen(QColor(20, 60, 30), 2));
    p.setBrush(QColor(30, 110, 60));
    p.drawRoundedRect(board, 10, 10);
    // The antenna coil: three turns of copper.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(205, 150, 60), 3));
    const QRectF coil(board.left() + board.width() * 0.08, board.top() + board.height() * 0.1,
                      board.width() * 0.5, board.height() * 0.8);
    for (int turn = 0; turn < 3; ++turn) {
        // Each turn lies 9 pixels further in on all four sides than the one before: 0, 9, 18.
        const qreal d = turn * 9.0;
        p.drawRoundedRect(coil.adjusted(d, d, -d, -d), 8, 8);
    }
    // The transceiver, the USB socket and the label.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 25, 25));
    // Width and height both come from the board's width, which keeps the chip square whatever the
    // picture's proportions.
    const QRectF chip(board.left() + board.width() * 0.66, board.top() + board.height() * 0.35,
                      board.width() * 0.16, board.width() * 0.16);
    p.drawRect(chip);
    p.setBrush(QColor(190, 190, 195));
    // Starts 10 pixels inside the board's right edge and is 14 wide, so it sticks out by 4:
    // exactly the margin left around the board.
    p.drawRect(QRectF(board.right() - 10, board.center().y() - 14, 14, 28));
    p.setPen(QColor(235, 235, 235));
    QFont f = p.font();
    f.setBold(true);
    f.setPointSizeF(9);
    p.setFont(f);
    p.drawText(QRectF(chip.left() - 30, chip.bottom() + 6, chip.width() + 60, 20), Qt::AlignCenter,
               QStringLiteral("TQ73RN"));
    p.drawText(QRectF(board.left(), board.bottom() - 24, board.width(), 20), Qt::AlignCenter,
               QStringLiteral("DEMO-TQ73RN-A"));
    return pm;
}

// Why the detection failed, step by step: the window shows it only for the library's
// revision, in red beside it.
const QString kNoLibraryRevision = QStringLiteral("The reader library gave no revision.");
const QString kNoUsbConnection = QStringLiteral("The USB connection failed.");
const QString kNoFirmwareRevision = QStringLiteral("The board gave no firmware revision.");
const QString kNoEcho = QStringLiteral("The board did not answer the echo.");
const QString kNoIdentification = QStringLiteral("The transceiver gave no identification.");

}  // namespace

// Joins the verdict, the connection phrase on success only, and the reason after a space if there
// is one. A failed echo gives "Start-up: ", the failure text and " The board did not answer the
// echo."
QString detectionOutcome(bool detected, const QString& why) {
    const QString verdict =
        QLatin1String(detected ? kDetectionOkText : kDetectionFailedText) +
        (detected ? QLatin1String(core::kBoardConnectedPhrase) : QLatin1String());
    return QStringLiteral("Start-up: ") + verdict +
           (why.isEmpty() ? QString() : QLatin1Char(' ') + why);
}

StartupDetectionWindow::StartupDetectionWindow(core::AppContext& ctx, QWidget* parent)
    : core::ToolWindow(ctx, core::WindowKind::StartupDetection, parent) {
    setObjectName(QStringLiteral("frmTQ73RN_Detection"));
    setWindowTitle(QString());
    // It holds the keys while it checks the board, having no input: a screen reader
    // announces it by this name, and the progress after it.
    setAccessibleName(QStringLiteral("Start-up detection"));
    // Without this a child widget leaves its background unpainted, and its parent's colour shows
    // through.
    setAutoFillBackground(true);

    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("pictTQ73RNdemokit"));
    picture->setPixmap(
        boardPicture(widgets::twipsToPixels(this, 4200), widgets::twipsToPixels(this, 3000)));

    lblProductName_ = label("lblProductName", "TQ73RN_Development_Software");
    QFont big = lblProductName_->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblProductName_->setFont(big);
    lblVersion_ = label("lblVersion", "revision 1.3");
    lblWarning_ = label("lblWarning", "Using DEMO-TQ73RN-A or DEMO-TQ73RN-B");
    QFont bold = lblWarning_->font();
    bold.setBold(true);
    lblWarning_->setFont(bold);
    auto* organisation1 = label("lblOrganisation_0", "TQ73RN Evaluation Tools");
    auto* organisation2 = label("lblOrganisation_1", "Reader evaluation software");

    lblDetectionOnGoing_ = label("lblDetectionOnGoing", "detection on going");
    lblDetectionStatus_ = label("lblDetectionStatus", "Detection Status");
    lblDetectionStatus_->setFont(bold);
    lblDllRev_ = label("lblDllRev", kDllRevCaption);
    lblMCUrev_ = label("lblMCUrev", kMcuRevCaption);
    lblIDn_ = label("lblIDn", kIdnCaption);
    txtAnswer_ = new QLineEdit(this);
    txtAnswer_->setObjectName(QStringLiteral("txtAnswer"));
    progressbarReaderDetect_ = new QProgressBar(this);
    progressbarReaderDetect_->setObjectName(QStringLiteral("progressbarReaderDetect"));
    progressbarReaderDetect_->setTextVisible(false);

    // Controls that appear during the detection keep their place while hidden, so the
    // window does not jump about as they show up.
    for (QWidget* w : std::initializer_list<QWidget*>{lblDetectionStatus_, lblDllRev_, lblMCUrev_,
                                                      lblIDn_, progressbarReaderDetect_}) {
        QSizePolicy sp = w->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        w->setSizePolicy(sp);
        w->hide();
    }
    // Hidden and not placed in the grid: the field only holds the latest answer, which
    // DetectBoard() reads back for its tests and decoding.
    txtAnswer_->hide();

    auto* heading = new QVBoxLayout;
    heading->addWidget(lblProductName_);
    heading->addWidget(lblVersion_);
    heading->addSpacing(8);
    heading->addWidget(lblWarning_);
    heading->addStretch(1);
    heading->addWidget(organisation1);
    heading->addWidget(organisation2);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(16);
    grid->addWidget(picture, 0, 0, Qt::AlignTop);
    grid->addLayout(heading, 0, 1);
    grid->addWidget(lblDetectionOnGoing_, 1, 0, 1, 2);
    grid->addWidget(progressbarReaderDetect_, 2, 0, 1, 2);
    grid->addWidget(lblDetectionStatus_, 3, 0, 1, 2);
    grid->addWidget(lblDllRev_, 4, 0, 1, 2);
    grid->addWidget(lblMCUrev_, 5, 0, 1, 2);
    grid->addWidget(lblIDn_, 6, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // Row 7 is empty and takes the spare height, so the rows above stay together at the top.
    grid->setRowStretch(7, 1);
}

QSize StartupDetectionWindow::sizeHint() const {
    // The same size that load() sets; change both together.
    return {widgets::twipsToPixels(this, 10170), widgets::twipsToPixels(this, 6090)};
}

void StartupDetectionWindow::paintEvent(QPaintEvent* event) {
    core::ToolWindow::paintEvent(event);
    // Without a caption bar the window needs an edge to stand out from the background.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so without
    // the -1 the right and bottom edges would fall outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void StartupDetectionWindow::load() {
    // Removes the text given in the constructor, so the line stays blank once shown, until there
    // is a verdict.
    lblDetectionStatus_->setText(QString());
    setGeometry(widgets::twipsToPixels(this, 1000), widgets::twipsToPixels(this, 1000),
                widgets::twipsToPixels(this, 10170), widgets::twipsToPixels(this, 6090));
    // onTimer() tells its two ticks apart by this flag: set means check the board, cleared means
    // close. It has to be set before the first tick.
    ctx().values.DetectionPending = true;
    scheduleTimer(kFirstTickMs);
}

void StartupDetectionWindow::scheduleTimer(int ms) {
    ctx().timing().after(ms, this, [this] { onTimer(); });
}

void StartupDetectionWindow::onTimer() {
    if (isClosing()) return;
    if (ctx().values.DetectionPending) {
        // The whole check runs inside this call. Its endings schedule the closing tick, so this
        // tick must not go on to the lines below.
        DetectBoard();
        return;
    }
    // Reached after a failed detection as well as a successful one: the menus that
    // MainWindow::load() turned off come back without a board too.
    ctx().statusBar().setMenusEnabled(true);
    ctx().windows().close(core::WindowKind::StartupDetection);
}

// Moves the bar on by 20, pausing after each step; at 25 ms a step that is about half a second.
// True means the run has ended, and the caller must return at once.
bool StartupDetectionWindow::progressPhase(core::RunScope& run, int stepMs) {
    for (int i = 0; i < kProgressSteps; ++i) {
        progressbarReaderDetect_->setValue(progressbarReaderDetect_->value() + 1);
        if (run.pauseEnds(stepMs)) return true;
    }
    return false;
}

// The common ending of every failed step. If the run ends during the first pump, no verdict is
// shown, no signal is sent and no closing tick is scheduled.
void StartupDetectionWindow::failureEnding(core::RunScope& run, int passes, const QString& why) {
    if (run.pumpEnds(passes)) return;
    // Must be cleared before the closing tick is scheduled, or that tick would start the check
    // again.
    ctx().values.DetectionPending = false;
    paintRed(lblDetectionStatus_);
    lblDetectionOnGoing_->hide();
    lblDetectionStatus_->setText(QLatin1String(kDetectionFailedText));
    emit outcomeShown(detectionOutcome(false, why));
    // 3 x 250 ms, so the failure text stands for about 3.75 s in all before the window closes.
    if (run.pauseEnds(3 * kSettleMs)) return;
    // The closing tick starts only now, so the window cannot close under this run.
    scheduleTimer(kCloseTickMs);
}

// Stays on the stack for the whole check while its waits let events in, so the result of a wait is
// tested before the next step. Returning the call of failureEnding(), which yields no value, ends
// the check at that step.
void StartupDetectionWindow::DetectBoard() {
    core::RunScope run(*this);
    core::ProgramValues& v = ctx().values;
    reader::ReaderLibrary& library = ctx().reader();

    lblDetectionOnGoing_->show();
    progressbarReaderDetect_->show();
    lblDetectionStatus_->show();
    progressbarReaderDetect_->setMaximum(kProgressMaximum);
    progressbarReaderDetect_->setValue(0);
    if (progressPhase(run, kFirstPhaseStepMs)) return;

    // Library revision.
    lblDllRev_->show();
    txtAnswer_->clear();
    {
        reader::AnswerBuffer answer;
        const reader::LibraryStatus status = library.getDllRev(answer);
        // The buffer is gone at the end of this block; the text field carries the answer on to the
        // lines after it. Every later question gets a fresh buffer in the same way.
        txtAnswer_->setText(answerText(answer));
        if (status != reader::kStatusOk) return failureEnding(run, 6, kNoLibraryRevision);
    }
    const QString revision = txtAnswer_->text();
    const int revisionNumber = transceiver::decodeDllRevisionNumber(revision);
    if (revisionNumber < 3) {
        paintRed(lblDllRev_);
        // The label becomes the caption, the first three characters of the answer (fewer if it is
        // shorter) and the wrong-revision text. The finished label also serves as the reason
        // passed on below.
        lblDllRev_->setText(lblDllRev_->text() + revision.left(3) +
                            QLatin1String(kWrongDllRevisionText));
        return failureEnding(run, 5, lblDllRev_->text());
    }
    lblDllRev_->setText(lblDllRev_->text() + revision);
    // Stored only once the revision is accepted, and before the USB step, which reads it.
    v.DllRevisionNumber = revisionNumber;
    if (run.pumpEnds(1) || progressPhase(run, kPhaseStepMs)) return;

    // USB connection: only libraries from revision 5 have it.
    if (v.DllRevisionNumber >= 5) {
        if (library.usbConnect() != reader::kStatusOk)
            return failureEnding(run, 5, kNoUsbConnection);
        if (run.pumpEnds(1)) return;
    }
    // Runs whether or not the USB step did, so the bar reaches 120 for revisions 3 and 4 as well.
    if (progressPhase(run, kPhaseStepMs)) return;

    // Board firmware revision.
    lblMCUrev_->show();
    txtAnswer_->clear();
    {
        reader::AnswerBuffer answer;
        const reader::LibraryStatus status = library.getMcuRev(answer);
        txtAnswer_->setText(answerText(answer));
        // A good status is not enough: the answer itself must begin with "00". An empty answer
        // fails here too.
        if (status != reader::kStatusOk || !txtAnswer_->text().startsWith(QLatin1String("00"))) {
            return failureEnding(run, 2, kNoFirmwareRevision);
        }
    }
    lblMCUrev_->setText(lblMCUrev_->text() +
                        transceiver::decodeMcuRevisionText(txtAnswer_->text()));
    // Leaves only the decoded revision, without the caption; ReaderIdnText further down keeps its
    // caption.
    v.McuRevisionText = lblMCUrev_->text().remove(QLatin1String(kMcuRevCaption));
    if (progressPhase(run, kPhaseStepMs)) return;

    // Echo.
    txtAnswer_->clear();
    {
        reader::AnswerBuffer answer;
        const reader::LibraryStatus status = library.echo(answer);
        txtAnswer_->setText(answerText(answer));
        // "5500" at the start passes, whatever follows it; "00" or an empty answer fails even with
        // a good status.
        if (status != reader::kStatusOk || !txtAnswer_->text().startsWith(QLatin1String("5500"))) {
            return failureEnding(run, 4, kNoEcho);
        }
    }
    if (run.pumpEnds(1) || progressPhase(run, kPhaseStepMs)) return;

    // Transceiver identification.
    lblIDn_->show();
    txtAnswer_->clear();
    {
        reader::AnswerBuffer answer;
        const reader::LibraryStatus status = library.idn(answer);
        txtAnswer_->setText(answerText(answer));
        if (status != reader::kStatusOk) return failureEnding(run, 3, kNoIdentification);
    }
    const QString idn = txtAnswer_->text();
    // The call itself succeeded, but the answer lacks the leading "00". The user is given the same
    // reason as for a failed call, and the stored identification is emptied as well.
    if (!idn.startsWith(QLatin1String("00"))) {
        if (run.pumpEnds(1)) return;
        v.ReaderIdnText.clear();
        return failureEnding(run, 2, kNoIdentification);
    }
    lblIDn_->setText(lblIDn_->text() + transceiver::decodeIdnCharacters(idn));
    v.ReaderIdnText = lblIDn_->text();
    // The bar is full after this phase and stands so for another 250 ms before the verdict. The
    // pause is skipped if the phase already ended the run.
    if (progressPhase(run, kPhaseStepMs) || run.pauseEnds(kSettleMs)) return;

    // As in failureEnding(), cleared before the closing tick is scheduled, so that this tick
    // closes the window.
    v.DetectionPending = false;
    lblDetectionOnGoing_->hide();
    lblDetectionStatus_->setText(QLatin1String(kDetectionOkText));
    core::StatusBarService& bar = ctx().statusBar();
    // Adds the phrase to what the panel already shows instead of replacing it. Panels count from
    // 1, so this is the leftmost.
    bar.setPanelText(1, bar.panelText(1) + QLatin1String(core::kBoardConnectedPhrase));
    emit outcomeShown(detectionOutcome(true));
    // The tick is 3 s away and a single pump pass follows. Nothing is left to do after that pass,
    // so its result can be ignored.
    scheduleTimer(kCloseTickMs);
    (void)run.pumpEnds(1);
}

}  // namespace shell
