/*
 * Runs the console window: a command list picks one of three panels, and their Send buttons share
 * one path. A send handler commits the focused box and builds the request; sendFrame shows it,
 * exchange pauses and calls the board, judgeAnswer words the outcome, and the result is shown and
 * logged. Events run during the pause, so handlers can nest: pauseDepth_ counts the levels and
 * PauseInputFilter limits which input gets through. RunScope lets a handler stop when the window
 * has to end.
 */
#include "console/console_window.hpp"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "console/generic_panel.hpp"
#include "console/idle_panel.hpp"
#include "console/presets.hpp"
#include "console/protocol_select_panel.hpp"
#include "core/app_context.hpp"
#include "core/board_calls.hpp"
#include "core/hex_checks.hpp"
#include "core/log_entry.hpp"
#include "core/reconnect.hpp"
#include "core/run_guard.hpp"
#include "transceiver/frames.hpp"
#include "transceiver/hex_text.hpp"
#include "widgets/exchange_row.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/log_view.hpp"
#include "widgets/window_builder.hpp"

namespace console {

namespace {

using transceiver::fromLatin1;
using transceiver::toLatin1;

// The pause before each exchange: as many event passes as the console's sends let run.
constexpr int kPausePasses = 1000;

// The explanation lines as their boxes show them, each with the name of what it holds.
std::vector<std::optional<widgets::Explanation>> shownLines(const ExplainLines& lines) {
    // An empty slot is carried over as an empty slot, because a line's position decides which box
    // shows it.
    std::vector<std::optional<widgets::Explanation>> shown;
    for (const auto& line : lines) {
        shown.push_back(line ? std::optional<widgets::Explanation>(
                                   {fromLatin1(line->text), QLatin1String(nameOf(line->holds))})
                             : std::nullopt);
    }
    return shown;
}

}  // namespace

// While a console exchange pauses, the user's input reaches only the Send buttons and the
// board-call buttons (a second Send or a board call runs to its end inside the pause,
// before the paused exchange calls the board); a click on anything else in the console
// would change the boxes that the paused exchange is about to read and show.
class ConsoleWindow::PauseInputFilter : public QObject {
  public:
    PauseInputFilter(ConsoleWindow& window, bool allowSends)
        : window_(window), allowSends_(allowSends) {
        // Installed on the application, the filter sees the events of every widget. It works for
        // as long as the object lives, so its scope must enclose the pumping and nothing more.
        qApp->installEventFilter(this);
    }
    ~PauseInputFilter() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only user input is held back. Paint, timer and other events pass, so the window keeps
        // drawing during the pause.
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::Wheel:
                break;
            default:
                return false;
        }
        auto* w = qobject_cast<QWidget*>(watched);
        // Objects that are not widgets pass, as do widgets outside the console, so other windows
        // stay usable.
        if (!w || (w != &window_ && !window_.isAncestorOf(w))) return false;
        bool isSend = w == window_.generic_->row().sendButton() ||
                      w == window_.protocol_->row().sendButton() ||
                      w == window_.idle_->row().sendButton();
        // The board-call buttons count as sends too.
        for (const IdlePanel::BoardButton& button : window_.idle_->boardButtons())
            isSend |= w == button.controls.button;
        // Returning true swallows the event. pauseDepth_ already includes the running pause, so at
        // kMaxNestedSends even the Send buttons go dead. With allowSends_ false, the console takes
        // no input at all.
        return !(allowSends_ && isSend && window_.pauseDepth_ < kMaxNestedSends);
    }

  private:
    ConsoleWindow& window_;
    bool allowSends_;
};

ConsoleWindow::ConsoleWindow(core::AppContext& ctx, QWidget* parent)
    : core::ToolWindow(ctx, core::WindowKind::Console, parent), log_(ctx) {
    setObjectName(QStringLiteral("frmTQ73RN_UserInterface"));
    setWindowTitle(QString::fromLatin1(kConsoleCaption));
    QFont f = font();
    f.setPointSize(8);
    setFont(f);

    const widgets::WindowBuilder b(this);
    auto* frame2 = b.place(new QGroupBox(this), QStringLiteral("Frame2"), 120, 0, 13095, 9975);
    auto* fraMode =
        b.place(new QGroupBox(frame2), QStringLiteral("fraMode"), 120, 240, 12735, 9615);

    commandList_ = b.place(new QComboBox(fraMode), QStringLiteral("cboTQ73RN_CommandList"), 120,
                           120, 4455, 345);
    // No caption stands by the list: it picks the command the panel under it titles. Not
    // "command code": that is the name of the frame's first byte.
    commandList_->setAccessibleName(QStringLiteral("command"));
    // The pick checks the board's handle: one that arrives as the console closes, or as
    // the program quits, does nothing.
    connect(commandList_, &QComboBox::activated, this, [this](int) {
        core::RunScope run(*this);
        if (run.started()) ShowCommandPanel();
    });

    generic_ = new GenericPanel(ctx, b, fraMode);
    protocol_ = new ProtocolSelectPanel(ctx, b, fraMode);
    idle_ = new IdlePanel(ctx, b, fraMode);
    connect(&generic_->row(), &widgets::ExchangeRow::sendClicked, this,
            &ConsoleWindow::sendGeneric);
    connect(&protocol_->row(), &widgets::ExchangeRow::sendClicked, this,
            &ConsoleWindow::sendProtocolSelect);
    connect(&idle_->row(), &widgets::ExchangeRow::sendClicked, this, &ConsoleWindow::sendIdle);
    connect(generic_, &GenericPanel::dataLeft, this, &ConsoleWindow::genericDataLeft);
    // The ARC_B value is read when the preset is chosen, not when the handler is connected, so the
    // last value entered is used.
    connect(generic_, &GenericPanel::writePresetChosen, this,
            [this](int index) { generic_->applyWritePreset(index, state_.SavedArcBValue); });
    for (const IdlePanel::BoardButton& button : idle_->boardButtons()) {
        connect(button.controls.button, &QPushButton::clicked, this,
                [this, &button] { boardCallClicked(button.call, button.controls.answer); });
    }

    logBox_ = b.place(new widgets::LogView(fraMode), QStringLiteral("rtfTQ73RNLogEdit"), 240, 7200,
                      9735, 2295);
    auto* save = b.place(new QPushButton(QStringLiteral("Save Log"), fraMode),
                         QStringLiteral("cmdSaveLog"), 10320, 8640, 2295, 375);
    auto* clear = b.place(new QPushButton(QStringLiteral("Clear Log"), fraMode),
                          QStringLiteral("cmdClearLog"), 10320, 9120, 2295, 375);
    connect(save, &QPushButton::clicked, this, [this] { log_.save(); });
    connect(clear, &QPushButton::clicked, this, [this] { log_.clear(); });
}

ConsoleWindow::~ConsoleWindow() = default;

const ProtocolSelectModel& ConsoleWindow::protocolSelect() const { return protocol_->model(); }

QSize ConsoleWindow::sizeHint() const {
    const widgets::WindowBuilder b(this);
    // The same size that load() sets; change both together.
    return {b.px(13425), b.px(10425)};
}

void ConsoleWindow::load() {
    auto& values = ctx().values;
    values.ScriptLoopEnabled = false;
    const widgets::WindowBuilder b(this);
    setGeometry(b.px(100), b.px(100), b.px(13425), b.px(10425));
    log_.attach(logBox_);
    values.SolaChipId = QStringLiteral("00");
    protocol_->hide();

    // The header keeps no boxes, so the first ShowCommandPanel has nothing to save.
    state_.PreviousCommandText = QString::fromLatin1(kCommandListHeader);
    commandList_->clear();
    for (const char* entry : commandListEntries())
        commandList_->addItem(QString::fromLatin1(entry));
    commandList_->setCurrentIndex(0);
    // The list's activated signal comes only from the user's picks, so filling the list and
    // setting its index shows no panel. This call does it.
    ShowCommandPanel();

    // The parameter lists, their bits and the saved frames start from the defaults the
    // panels were built with; only the ARC_B value is kept apart.
    state_.SavedFrames = defaultSavedFrames();
    generic_->hideValueCaption();
    state_.SavedArcBValue = QStringLiteral("00");
}

void ConsoleWindow::unload() { ctx().values.ScriptLoopEnabled = false; }

reader::LibraryStatus ConsoleWindow::DEMO_TQ73RN_A_reconnect_UserInterface() {
    return core::DEMO_TQ73RN_A_reconnect(ctx());
}

// ---- Command selection --------------------------------------------------------------

void ConsoleWindow::saveShownCommand() {
    // PreviousCommandText names the command whose boxes are still on show, while the list may
    // already stand on the next one.
    const std::string code = commandCodeOf(toLatin1(state_.PreviousCommandText));
    // Only a generic command's own entry saves: the header and the other panels do not.
    bool isEntry = false;
    // The whole text has to match, so a text that merely carries a known code at the right place
    // saves nothing.
    for (const char* e : commandListEntries())
        isEntry |= state_.PreviousCommandText == QLatin1String(e);
    const int count = savedBoxCount(code);
    if (!isEntry || count == 0) return;
    SavedFrame& saved = state_.SavedFrames[code];
    const SavedFrame shown = generic_->frameToSave(count, savesData(code));
    saved.boxes = shown.boxes;
    // Only SendRecv and WrReg keep their data box; for the others the saved data stays as it was.
    if (savesData(code)) saved.data = shown.data;
}

void ConsoleWindow::ShowCommandPanel() {
    // Saving comes before reset() and before PreviousCommandText is replaced, since it reads the
    // generic panel's boxes under the old command's name.
    saveShownCommand();
    generic_->reset();
    protocol_->hide();
    protocol_->row().clear();
    idle_->hide();
    idle_->row().clear();

    const QString entry = commandList_->currentText();
    const std::string code = commandCodeOf(toLatin1(entry));
    switch (panelFor(code)) {
        case Panel::Generic:
            // The panel gets back the boxes last saved for this command, or its defaults if it was
            // not shown before.
            generic_->showCommand(code, state_.SavedFrames[code]);
            break;
        case Panel::ProtocolSelect:
            protocol_->show();
            break;
        case Panel::Idle:
            idle_->show();
            break;
        case Panel::None:
            break;
    }
    // From here on the boxes belong to the new entry, and the next pick saves them under it.
    state_.PreviousCommandText = entry;

    // Runs for each pick, the header included. The panel is already shown by then, and the status
    // of the reconnect is not used, so a failure leaves the selection in place.
    if (ctx().reader().usbHandleCheck() != reader::kStatusOk) {
        DEMO_TQ73RN_A_reconnect_UserInterface();
    }
}

// ---- Handlers -----------------------------------------------------------------------

void ConsoleWindow::genericDataLeft() {
    // Leaving the data box has an effect for two commands. SendRecv gets its length box computed
    // anew from the data. WrReg with option 1 stores the data as the ARC_B value, which the preset
    // handler passes back to the panel; other options leave that value alone.
    const std::string code = commandCodeOf(toLatin1(commandList_->currentText()));
    if (code == transceiver::kCmdSendRecv) {
        generic_->setLengthBox(fromLatin1(sendRecvLength(generic_->data())));
    } else if (code == transceiver::kCmdWrReg && generic_->writeRegisterOption() == 1) {
        state_.SavedArcBValue = fromLatin1(generic_->data());
    }
}

void ConsoleWindow::sendGeneric() {
    core::RunScope run(*this);
    if (!run.started()) return;
    commitFocusedBox();
    // A copy taken before the pause: the request, and later the decoder's choice of command, both
    // come from it, whatever the boxes hold by then. The lambda may refer to it because sendFrame
    // returns before it goes out of scope.
    const std::array<std::string, 5> boxes = generic_->boxes();
    const std::string& command = boxes[0];
    sendFrame(
        generic_->row(), genericRequest(boxes, generic_->data(), generic_->writeRegisterOption()),
        generic_->refusedBox(), FailureText::Generic,
        [&command](const std::string& answer) { return decodeGenericAnswer(command, answer); });
}

void ConsoleWindow::sendProtocolSelect() {
    core::RunScope run(*this);
    if (!run.started()) return;
    commitFocusedBox();
    // The request is complete before the pause starts, so nothing that happens in the pause
    // changes what is sent.
    sendFrame(protocol_->row(), protocol_->requestText(), protocol_->refusedBox(),
              FailureText::WithStatus,
              [](const std::string& answer) { return decodeProtocolSelectAnswer(answer); });
}

void ConsoleWindow::sendIdle() {
    core::RunScope run(*this);
    if (!run.started()) return;
    commitFocusedBox();
    sendFrame(idle_->row(), idleRequest(idle_->boxes()), idle_->refusedBox(),
              FailureText::WithStatus,
              [](const std::string& answer) { return decodeIdleAnswer(answer); });
}

void ConsoleWindow::boardCallClicked(const core::BoardCall& call, QLineEdit* answerBox) {
    // Clicked in a Send's pause it runs there to its end, before the Send calls the board,
    // unless the pauses are already nested as deep as a Send may go.
    if (pauseDepth_ >= kMaxNestedSends) return;
    core::RunScope run(*this);
    if (!run.started()) return;
    const core::BoardCallResult result =
        core::callBoard(ctx(), call.function, core::OnUnreachable::ReconnectAndRepeat);
    widgets::showCallAnswer(answerBox, result.answer);
    // A call that was not done shows its answer and then lets one event pass run, with all input
    // to the console blocked. If the window has to end in that pass, the handler leaves without a
    // log entry.
    if (!result.done()) {
        ++pauseDepth_;
        PauseInputFilter filter(*this, false);
        const bool ends = run.pumpEnds(1);
        --pauseDepth_;
        if (ends) return;
    }
    log_.appendUntitled(QString::fromLatin1(call.logName), answerBox->text());
}

// ---- The shared send path -----------------------------------------------------------

void ConsoleWindow::sendFrame(widgets::ExchangeRow& row, const std::string& request,
                              const QString& refusedBox, FailureText failure,
                              const Explain& explain) {
    // The row is emptied first, so a refused or abandoned exchange does not leave the previous
    // answer standing beside it.
    row.clearForExchange();
    if (!refusedBox.isEmpty()) {
        // No frame was sent, so the request box stays empty and the entry has no request.
        ctx().ui().beep();
        row.showAnswer(core::notHexRefusalText(refusedBox));
        row.showExplanations({});
        log_.appendUntitled(QString::fromLatin1(core::kLogKvCmdRaw), QString(), row.answer());
        return;
    }
    // Drops the leading "01" but keeps the blank after it: "01 0803620100" is shown as "
    // 0803620100". The log entry below takes the whole text. A request shorter than two characters
    // would make substr throw.
    row.showRequest(fromLatin1(request.substr(2)));
    Exchange ex;
    // False means that the window has to end, so neither an answer nor a log entry is written.
    if (!exchange(request, ex)) {
        row.showExplanations({});
        return;
    }
    const AnswerVerdict verdict = judgeAnswer(ex.status, ex.answer, ex.hadNul, failure);
    row.showAnswer(fromLatin1(verdict.answerBox));
    // The lines are built from the raw answer, and only if the verdict allows it; otherwise an
    // empty list is passed.
    row.showExplanations(verdict.decode ? shownLines(explain(ex.answer))
                                        : std::vector<std::optional<widgets::Explanation>>{});
    log_.appendUntitled(QString::fromLatin1(core::kLogKvCmdRaw), fromLatin1(request), row.answer());
}

// Settles an edit in the box that has the focus, because the send handlers read the boxes straight
// afterwards. A focused box in another window is left alone.
void ConsoleWindow::commitFocusedBox() {
    auto* box = qobject_cast<widgets::HexEntryBox*>(QApplication::focusWidget());
    if (box && isAncestorOf(box)) box->commit();
}

bool ConsoleWindow::exchange(const std::string& request, Exchange& out) {
    // The blanks serve the display only: "01 0803620100" goes out as "010803620100".
    const std::string sent = transceiver::withoutBlanks(request);
    core::RunScope run(*this);
    {
        // The depth is raised before events run, so that the filter and boardCallClicked see this
        // pause, and lowered before any return. A Send clicked here therefore writes its log entry
        // ahead of this one.
        ++pauseDepth_;
        PauseInputFilter filter(*this, true);
        const bool ends = run.pumpEnds(kPausePasses);
        --pauseDepth_;
        // The board has not been called at this point and out is untouched.
        if (ends) return false;
    }
    // The buffer starts as blanks, so a NUL in it afterwards shows that the call wrote to it.
    // judgeAnswer relies on this to tell a broken link from bad data.
    auto buffer = reader::AnswerBuffer::blanks();
    // The call is passed as a function of the buffer so that it can be run again after a
    // reconnect; sent is not altered by it.
    out.status = core::callWithReconnect(
        ctx(), core::BoardSetup::None, core::OnUnreachable::ReconnectAndRepeat, buffer,
        [&](reader::AnswerBuffer& a) { return ctx().reader().kvCmd(sent, a); });
    out.hadNul = buffer.hasNul();
    out.answer = buffer.text();
    // The window may have been told to end during the board call. Then out is filled, but the
    // caller must not use it.
    return !run.mustEnd();
}

}  // namespace console
