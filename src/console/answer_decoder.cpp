/*
 * Turns a board answer, given as hex text, into labelled explanation lines, and decides whether an
 * answer gets them at all. The text is read by position: two digits of result code, two of length,
 * then the data bytes. The console window calls judgeAnswer first and goes on to a decode function
 * only if the verdict has decode set. The decode functions choose lines by result code, the
 * generic one by command too, and return an empty list where nothing is explained.
 */
#include "console/answer_decoder.hpp"

#include <utility>

#include "transceiver/frames.hpp"

namespace console {

namespace {

// Characters 3 and 4, counted from 1, are the length byte: "0005..." gives 5. The mask keeps the
// result within 0 to 255.
int lengthOf(std::string_view answer) {
    return static_cast<int>(transceiver::hexValue(transceiver::mid(answer, 3, 2)) & 0xFF);
}

// Data byte k as two digits; nothing for a byte the answer does not hold.
std::string dataByte(std::string_view answer, int k) {
    // Code and length take characters 1 to 4, so byte 0 starts at character 5 and byte 2 at 9.
    // Callers count back from the length, and a length of 1 makes n - 3 equal -2, hence the test
    // for a negative k.
    return k < 0 ? std::string() : transceiver::mid(answer, 2 * k + 5, 2);
}

// The characters whose codes are data bytes first .. last.
std::string characters(std::string_view answer, int last) {
    std::string text;
    for (int k = 0; k <= last; ++k) {
        const std::string b = dataByte(answer, k);
        // The length byte may promise more than the text holds, so the loop ends at the first byte
        // that lacks a digit.
        if (b.size() < 2) break;
        text += static_cast<char>(transceiver::hexValue(b) & 0xFF);
    }
    return text;
}

std::string code(std::string_view answer) { return transceiver::mid(answer, 1, 2); }

ExplainLine line(LineHolds holds, std::string text) { return {holds, std::move(text)}; }
ExplainLine codeLine(std::string_view text) { return {LineHolds::ResultCode, std::string(text)}; }
ExplainLine lengthLine(std::string_view answer) {
    return {LineHolds::AnswerLength, transceiver::LengthLine(answer)};
}

ExplainLines decodeSendRecv(std::string_view answer) {
    const std::string c = code(answer);
    const int n = lengthOf(answer);
    if (c == transceiver::kResultFrame) {
        std::string tag;
        // The last three data bytes are the CRC pair and the protocol result. With a length of 5,
        // bytes 0 and 1 are the tag's, 2 and 3 the CRC and 4 the result; with 3 or less the tag
        // part stays empty.
        for (int k = 0; k <= n - 4; ++k) tag += dataByte(answer, k) + " ";
        return {codeLine(transceiver::kLineFrameOk), lengthLine(answer),
                line(LineHolds::TagAnswer, tag + ": Tag answer"),
                line(LineHolds::Crc,
                     dataByte(answer, n - 3) + " " + dataByte(answer, n - 2) + " : CRC"),
                line(LineHolds::ProtocolResult, dataByte(answer, n - 1) + " : Protocol result")};
    }
    if (c == transceiver::kResultShortFrame) {
        const transceiver::ShortFrame f = transceiver::readShortFrame(answer);
        // The second line gives the valid bits here, where the full frame gives its length.
        return {codeLine(transceiver::kLineShortFrame),
                line(LineHolds::ValidBits, transceiver::validBitsLine(answer)),
                line(LineHolds::ShortFrameAnswer, f == transceiver::ShortFrame::Nak   ? "NAK"
                                                  : f == transceiver::ShortFrame::Ack ? "ACK"
                                                                                      : "????")};
    }
    if (c == transceiver::kErrorNoTag)
        return {codeLine(*transceiver::errorLine(c)),
                line(LineHolds::AnswerLength, transceiver::noTagLengthLine(answer))};
    // Code 82 gets no lines for SendRecv, although errorLine has a text for it that registerLines
    // uses. A code without a text ends in the same empty list.
    if (c != "82") {
        if (auto error = transceiver::errorLine(c)) return {codeLine(*error), lengthLine(answer)};
    }
    return {};
}

// Answers with a text for "00" and for one other code, and CodeLine for everything else:
// the register and Idle commands word "82", BaudRate its pseudo-response "55" (its
// "82" gets the CodeLine like any other code).
ExplainLines twoLines(std::string_view answer, std::string_view okLine, std::string_view otherCode,
                      std::string_view otherLine) {
    // Each path returns two lines, result code first and length second.
    const std::string c = code(answer);
    if (c == transceiver::kResultDone) return {codeLine(okLine), lengthLine(answer)};
    if (c == otherCode) return {codeLine(otherLine), lengthLine(answer)};
    return {codeLine(transceiver::CodeLine(answer)), lengthLine(answer)};
}

ExplainLines registerLines(std::string_view answer, std::string_view okLine) {
    // errorLine returns an optional that is dereferenced unchecked, so 82 must stay among the
    // codes it knows.
    return twoLines(answer, okLine, "82", *transceiver::errorLine("82"));
}

}  // namespace

const char* nameOf(LineHolds holds) {
    switch (holds) {
        case LineHolds::ResultCode:
            return "result code";
        case LineHolds::AnswerLength:
            return "answer length";
        case LineHolds::ValidBits:
            return "valid bits";
        case LineHolds::TagAnswer:
            return "tag answer";
        case LineHolds::Crc:
            return "CRC";
        case LineHolds::ProtocolResult:
            return "protocol result";
        case LineHolds::ShortFrameAnswer:
            return "short frame answer";
        case LineHolds::RegisterData:
            return "register data";
        case LineHolds::Identification:
            return "identification";
        case LineHolds::DataAsText:
            return "answer data as text";
    }
    return "";
}

ExplainLines decodeGenericAnswer(std::string_view command, std::string_view answer) {
    const std::string c = code(answer);
    const int n = lengthOf(answer);
    if (command == transceiver::kCmdIdn) {
        if (c != transceiver::kResultDone) return {};
        // characters takes the index of the last byte, so n - 3 leaves out the final two data
        // bytes: a length of 15 shows bytes 0 to 12.
        return {codeLine(transceiver::kLineOk), lengthLine(answer),
                line(LineHolds::Identification, characters(answer, n - 3))};
    }
    if (command == transceiver::kCmdSendRecv) return decodeSendRecv(answer);
    if (command == transceiver::kCmdRdReg) {
        if (c == transceiver::kResultDone) {
            std::string data = "Data : ";
            // Unlike a tag answer, register data has no trailer to split off, so all n bytes are
            // listed: two bytes AB and CD read "Data : AB CD ".
            for (int k = 0; k < n; ++k) data += dataByte(answer, k) + " ";
            return {codeLine(transceiver::kLineOk), lengthLine(answer),
                    line(LineHolds::RegisterData, data)};
        }
        return registerLines(answer, transceiver::kLineOk);
    }
    if (command == transceiver::kCmdWrReg) return registerLines(answer, transceiver::kLineWrRegOk);
    if (command == transceiver::kCmdBaudRate)
        return twoLines(answer, transceiver::kLineOk, transceiver::kResultPseudo,
                        transceiver::kLinePseudo);
    // Echo-code and unknown commands get no explanation.
    return {};
}

ExplainLines decodeProtocolSelectAnswer(std::string_view answer) {
    if (code(answer) != transceiver::kResultDone) return {};
    return {codeLine(transceiver::kLineOk), lengthLine(answer),
            line(LineHolds::DataAsText, characters(answer, lengthOf(answer) - 3))};
}

ExplainLines decodeIdleAnswer(std::string_view answer) {
    return registerLines(answer, transceiver::kLineIdleOk);
}

AnswerVerdict judgeAnswer(reader::LibraryStatus status, std::string_view answer, bool hadNul,
                          FailureText failure) {
    const bool failed = status != reader::kStatusOk;
    // With FailureText::WithStatus, status 5 and an answer starting with 82 read "Transaction
    // error : 5 (82)".
    const AnswerVerdict transactionError =
        failure == FailureText::Generic
            ? AnswerVerdict{kGenericTransactionError, false}
            : AnswerVerdict{"Transaction error : " + std::to_string(status) + " (" +
                                transceiver::mid(answer, 1, 2) + ")",
                            false};
    // A failed call that never wrote the buffer is a broken link (an unplugged board),
    // not bad data sent by the board.
    if (failed && !hadNul) return transactionError;
    // An empty answer is what a failed call usually leaves, and a bare result code has no
    // length to disagree with: both are read for what they hold.
    const bool wellFormed = answer.size() < 4
                                ? answer.size() % 2 == 0 && transceiver::isHexText(answer)
                                : transceiver::parseAnswer(answer).wellFormed;
    // The order of the tests decides the wording: a malformed answer is reported as such even if
    // the call failed too, and the status counts only once the answer is well formed.
    if (!hadNul || !wellFormed) return {kNotCorrectData, false};
    if (failed) return transactionError;
    return {std::string(answer), true};
}

}  // namespace console
