/*
 * Sends one request to the board and mirrors it in the window's two boxes and its log. Both public
 * exchange calls run the same inner step, which shows the request, makes the call with
 * reconnection and then shows the answer; they differ in how they log it. The status goes back
 * unjudged, so the caller has to check it before relying on the text.
 */
#include "widgets/tag_exchange.hpp"

#include <QLineEdit>

#include "core/log_entry.hpp"
#include "core/log_sink.hpp"
#include "core/reconnect.hpp"
#include "reader/answer_buffer.hpp"
#include "transceiver/hex_text.hpp"

namespace widgets {

namespace {

TagAnswer exchange(const TagExchangeTarget& target, const std::string& request) {
    const QString shown = transceiver::fromLatin1(request);
    showExchangeStart(target.requestBox, target.answerBox, shown);
    reader::AnswerBuffer buffer = reader::AnswerBuffer::blanks();
    TagAnswer answer;
    answer.status = core::callWithReconnect(target.ctx, target.reconnectSetup,
                                            core::OnUnreachable::ReconnectAndRepeat,
                                            reader::ReaderFunction::SendReceive, request, buffer);
    // Read whatever the status is: after a failed call this is what the buffer then holds, and it
    // is shown and logged like an answer.
    answer.text = transceiver::fromLatin1(buffer.text());
    showExchange(target.requestBox, target.answerBox, shown, answer.text);
    return answer;
}

}  // namespace

void showExchangeStart(QLineEdit* requestBox, QLineEdit* answerBox, const QString& request) {
    // The same request again, as each pass of a loop sends it, leaves the box undrawn.
    if (requestBox && requestBox->text() != request) requestBox->setText(request);
    // Setting no text empties the box for less than clearing it.
    if (answerBox) answerBox->setText(QString());
}

void showExchange(QLineEdit* requestBox, QLineEdit* answerBox, const QString& request,
                  const QString& answer) {
    // A null box is skipped, so a target may lack either one.
    if (requestBox && requestBox->text() != request) requestBox->setText(request);
    if (answerBox) answerBox->setText(answer);
}

TagAnswer exchangeTagFrame(const TagExchangeTarget& target, const std::string& request,
                           const QString& title) {
    TagAnswer answer = exchange(target, request);
    target.log.appendTitled(title, QLatin1String(core::kLogSendRecv),
                            transceiver::fromLatin1(request), answer.text);
    return answer;
}

TagAnswer exchangeTagFrameContinued(const TagExchangeTarget& target, const std::string& request) {
    TagAnswer answer = exchange(target, request);
    // No title goes in here, so exchangeTagFrame has to run first for the command to start the
    // entry.
    target.log.appendContinued(QLatin1String(core::kLogSendRecv), transceiver::fromLatin1(request),
                               answer.text);
    return answer;
}

}  // namespace widgets
