/*
 * Turns board answers, gain choices and typed commands into the texts, requests and positions that
 * the board tools window uses, without touching a widget or calling the board. The two item lists
 * are the one source of the gain setting: the second character of their items builds it, checks it
 * and finds the item to select for it. A raw command passes one check, which gives either a
 * finished request or the reason for refusing it.
 */
#include "boardtools/board_tools_logic.hpp"

#include "core/log_entry.hpp"
#include "transceiver/frames.hpp"
#include "transceiver/hex_text.hpp"

namespace boardtools {

namespace {

constexpr int kIdentificationLength = 13;

using transceiver::hexByteAt;
using transceiver::hexDigitValue;

// The digit an item of the gain lists stands for.
QChar digitOf(const QString& item) { return item.size() >= 2 ? item[1] : QChar(); }

}  // namespace

// The data bytes start at character 4, two characters each, so byte 0 is read at 4 and byte 12,
// the last, at 28. A zero byte is skipped, while a negative value ends the text with what was
// gathered so far.
QString identificationText(const QString& answer) {
    QString out;
    for (int i = 0; i < kIdentificationLength; ++i) {
        const int b = hexByteAt(answer, 4 + 2 * i);
        if (b < 0) break;
        if (b == 0) continue;
        out += QChar(b);  // single-byte text: the code is the Latin-1 character
    }
    return out;
}

std::optional<int> pinStateOption(const QString& answer) {
    // The digit wanted is character 5, the second of the first data byte, so six characters are
    // the least that can be read.
    if (answer.size() < 6) return std::nullopt;
    const QChar c = answer[5];
    if (c < QLatin1Char('0') || c > QLatin1Char('2')) return std::nullopt;
    return c.unicode() - '0';
}

const QStringList& modulationDepthItems() {
    static const QStringList items = {
        QStringLiteral(" 1 : 10% "), QStringLiteral(" 2 : 17% "), QStringLiteral(" 3 : 25% "),
        QStringLiteral(" 4 : 30% "), QStringLiteral(" 5 : 33% "), QStringLiteral(" 6 : 36% "),
        QStringLiteral(" D : 95% "),
    };
    return items;
}

const QStringList& receiverGainItems() {
    static const QStringList items = {
        QStringLiteral(" 0 : 34dB "), QStringLiteral(" 1 : 32dB "), QStringLiteral(" 3 : 27dB "),
        QStringLiteral(" 7 : 20dB "), QStringLiteral(" F : 8dB "),
    };
    return items;
}

// The match is exact, case included: 'D' finds index 6 of the depth list, 'd' finds none. The null
// test keeps a missing digit from matching an item too short to carry one.
int itemWithDigit(const QStringList& items, QChar digit) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!digit.isNull() && digitOf(items[i]) == digit) return static_cast<int>(i);
    }
    return -1;
}

// " 3 : 25% " with " 1 : 32dB " gives "31"; with an empty gain item it gives "3", which
// isGainSetting refuses.
QString gainFromItems(const QString& depthItem, const QString& gainItem) {
    QString out;
    if (const QChar d = digitOf(depthItem); !d.isNull()) out += d;
    if (const QChar g = digitOf(gainItem); !g.isNull()) out += g;
    return out;
}

bool isGainSetting(const QString& value) {
    return value.size() == 2 && itemWithDigit(modulationDepthItems(), value[0]) >= 0 &&
           itemWithDigit(receiverGainItems(), value[1]) >= 0;
}

std::string registerWriteRequest(const QString& gain) {
    return transceiver::transceiverRequest(
        transceiver::wrRegFrame(transceiver::kRegAnalogIndex, true,
                                std::string(transceiver::kAnalogArcB) + gain.toStdString()));
}

QString registerLogEntry(const QDateTime& when, const QString& gain, const QString& answer) {
    return QStringLiteral("\r\n") + core::log_entry::dateText(when) +
           QStringLiteral(
               " \t>>> ISO14443A Register Value Changed (Modulation Depth & Receiver "
               "Gain)\r\n\t\t>>> ") +
           QLatin1String(core::kLogKvCmdRegister) + QStringLiteral(", 01 ") +
           transceiver::fromLatin1(registerWriteRequest(gain).substr(2)) +
           QStringLiteral("\r\n\t\t<<< ") + answer;
}

QString RawCommand::refusal() const {
    switch (verdict) {
        case Verdict::Send:
            break;
        case Verdict::Empty:
            return QString::fromLatin1(kNoRequestText);
        case Verdict::BadFormat:
            return QString::fromLatin1(kFormatProblemText);
    }
    return {};
}

RawCommand checkRawCommand(const QString& typed) {
    // Starts as Empty, which is the right verdict for the early return on an empty text.
    RawCommand out;
    if (typed.isEmpty()) return out;
    // The length is the text's as it stands, blanks included: "01 00 " is sent, "01 00"
    // is not.
    out.verdict = RawCommand::Verdict::BadFormat;
    if (typed.size() % 2 != 0) return out;
    QString bytes = typed;
    bytes.remove(QLatin1Char(' '));
    // Blanks alone hold no command; "01" alone would go to the transceiver.
    if (bytes.isEmpty()) {
        out.verdict = RawCommand::Verdict::Empty;
        return out;
    }
    // "01 0" is even, its digits are not: half a byte never goes out, nor anything that is
    // not a hex digit.
    bool hex = bytes.size() % 2 == 0;
    // The loop stops at the first character that is no hex digit, and does not run at all when the
    // count is already odd.
    for (qsizetype i = 0; hex && i < bytes.size(); ++i) hex = hexDigitValue(bytes[i]) >= 0;
    if (!hex) return out;
    out.verdict = RawCommand::Verdict::Send;
    out.request = transceiver::transceiverRequest(bytes.toStdString());
    return out;
}

// Revision 5 and above keep the full heights; revision 4 gives a shift of 480, so a tools frame of
// 5895, a log top of 5880 and a window of 9450 twips.
Layout layoutFor(int dllRevisionNumber) {
    Layout l;
    l.revision5Controls = dllRevisionNumber >= 5;
    // The polling and NSS-pulse row is the only one that holds nothing else.
    l.lowerRowsShift = l.revision5Controls ? 0 : 480;
    l.toolsFrameHeight = 6375 - l.lowerRowsShift;
    l.logFrameTop = 6360 - l.lowerRowsShift;
    l.windowHeight = 9930 - l.lowerRowsShift;
    return l;
}

}  // namespace boardtools
