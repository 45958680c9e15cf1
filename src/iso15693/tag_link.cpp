/*
 * Carries requests to the reader and keeps the window's boxes and the log in step with them. The
 * three send functions choose a route and share exchange, which shows the request, makes the call,
 * runs the pause and then shows and logs the answer; only send goes on to judge it. The two
 * selects stand apart and use the third box. A fast command needs selectFast before it and
 * selectNormal after it, because send itself does not switch the parameters.
 */
#include "iso15693/tag_link.hpp"

#include <QLineEdit>

#include "core/app_context.hpp"
#include "core/log_entry.hpp"
#include "core/log_sink.hpp"
#include "core/protocol_setup.hpp"
#include "core/reconnect.hpp"
#include "reader/answer_buffer.hpp"
#include "widgets/tag_exchange.hpp"

namespace iso15693 {

namespace {

const QString kNormalTitle =
    QStringLiteral("TQ73RN CONFIGURATION : ISO15693 10% High Datarate One Subcarrier");
// Built from kNormalTitle, so it must stay below it: globals of one file are initialised in the
// order they are written.
const QString kFastTitle = kNormalTitle + QStringLiteral(" FAST READ");
const QString kSendFrameTitle = QStringLiteral("SEND FRAME");

// Takes the text from the same setup that send gives its route, so a select and a later reconnect
// agree on the parameters.
std::string selectRequest(bool fast) {
    return core::protocolSetupFor(core::iso15693Setup(fast), QString()).select;
}

QString qs(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// The members are QPointers and turn null when a box is deleted, which is what the checks on
// fastAnswer_ rely on.
void TagLink::setBoxes(QLineEdit* request, QLineEdit* answer, QLineEdit* fastAnswer) {
    request_ = request;
    answer_ = answer;
    fastAnswer_ = fastAnswer;
}

void TagLink::showRequest(const QString& request) {
    widgets::showExchangeStart(request_, answer_, request);
}

void TagLink::showExchange(const QString& request, const QString& answer) {
    widgets::showExchange(request_, answer_, request, answer);
}

void TagLink::logExchange(const QString& title, const char* logName, const QString& request,
                          const QString& answer) {
    log_.appendTitled(title, QLatin1String(logName), request, answer);
}

Exchange TagLink::exchange(const Route& route, const std::string& request, const QString& shown,
                           const QString& title, const Pause& pause) {
    showRequest(shown);
    Exchange x;
    auto buffer = reader::AnswerBuffer::blanks();
    x.status = core::callWithReconnect(ctx_, route.setup, core::OnUnreachable::ReconnectAndRepeat,
                                       route.function, request, buffer);
    x.answer = qs(buffer.text());
    // An empty std::function throws when called, hence the first test. On abandonment the status
    // and answer are already filled in, but nothing is shown or logged.
    if (pause && pause()) {
        x.abandoned = true;
        return x;
    }
    showExchange(shown, x.answer);
    logExchange(title, route.logName, shown, x.answer);
    return x;
}

Exchange TagLink::send(const std::string& request, const QString& title, bool boolSpeed,
                       const Pause& pause) {
    const Route route{reader::ReaderFunction::SendReceive, core::iso15693Setup(boolSpeed),
                      core::kLogSendRecv};
    Exchange x = exchange(route, request, qs(request), title, pause);
    // An abandoned exchange has no log line of its own, so a verdict appended now would land on
    // another entry.
    if (x.abandoned) return x;
    x.tag = checkAnswer(x.status, x.answer.toLatin1().toStdString());
    if (!x.tag.crcVerdict.isEmpty()) log_.append(x.tag.crcVerdict);
    return x;
}

// The route is fixed to the normal setup, so a reconnect here does not bring the fast parameters
// back.
Exchange TagLink::sendFrame(const QString& typed) {
    const Route route{reader::ReaderFunction::SendReceive, core::BoardSetup::Iso15693,
                      core::kLogSendRecv};
    // The frame goes as the box holds it: the box has dropped the blanks of a pasted one.
    return exchange(route, typed.toLatin1().toStdString(), typed, kSendFrameTitle, {});
}

Exchange TagLink::sendFirmware(const std::string& request, const QString& title,
                               const Pause& pause) {
    const Route route{reader::ReaderFunction::KvCmd, core::BoardSetup::Iso15693, core::kLogKvCmd};
    return exchange(route, request, qs(request), title, pause);
}

bool TagLink::selectFast() {
    auto buffer = reader::AnswerBuffer::blanks();
    const std::string request = selectRequest(true);
    // Calls the reader directly, because the reconnect below already selects the fast parameters
    // and a repeat would be redundant.
    const reader::LibraryStatus status = ctx_.reader().select(request, buffer);
    bool tookEffect = status == reader::kStatusOk;
    if (status == reader::kStatusUnreachable) {
        tookEffect = core::DEMO_TQ73RN_A_reconnect_iso15693(ctx_, true) == reader::kStatusOk;
    }
    // The buffer belongs to the first select alone: after a reconnect, the box and the log still
    // show what that call left in it, even when the result is true.
    const QString answer = qs(buffer.text());
    if (fastAnswer_) fastAnswer_->setText(answer);
    logExchange(kFastTitle, core::kLogSelect, qs(request), answer);
    return tookEffect;
}

void TagLink::selectNormal() {
    auto buffer = reader::AnswerBuffer::blanks();
    const std::string request = selectRequest(false);
    // The status is dropped, so a caller cannot tell from here whether the normal parameters are
    // back.
    core::callWithReconnect(ctx_, core::BoardSetup::Iso15693,
                            core::OnUnreachable::ReconnectAndRepeat, reader::ReaderFunction::Select,
                            request, buffer);
    const QString answer = qs(buffer.text());
    if (fastAnswer_) fastAnswer_->setText(answer);
    logExchange(kNormalTitle, core::kLogSelect, qs(request), answer);
}

}  // namespace iso15693
