#include "simboard/pace.hpp"

#include <algorithm>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <thread>
#endif

#include "simboard/iso14443a_frame.hpp"

namespace simboard {

namespace {

// Every air timing is a whole number of carrier cycles (13.56 MHz).
constexpr double kCarrierHz = 13.56e6;

Duration cycles(double count) {
    return Duration(static_cast<Duration::rep>(count * 1e9 / kCarrierHz + 0.5));
}

std::size_t longestAnswer(const std::vector<TagAnswer>& answers) {
    std::size_t longest = 0;
    for (const TagAnswer& a : answers) longest = std::max(longest, a.bytes.size());
    return longest;
}

std::uint8_t parameterByte0(const ProtocolConfig& config) {
    return config.params.empty() ? 0 : config.params[0];
}

// The transceiver adds the tag CRC (or the tags check the one the request carries):
// either way two more bytes on air.
constexpr std::size_t kCrcBytes = 2;

// The frame waiting time an ISO14443 reader keeps when nothing answers: the default of
// ISO/IEC 14443-4 (FWI 4, 256 x 16 x 2^4 cycles).
constexpr double kFrameWaitingCycles = 65536;

// ISO15693. The request is coded 1 out of 4 (26.48 kbit/s: 4 x 1024 cycles a byte); the
// tag answers on one subcarrier at the rate the transceiver was set to (parameter byte 0
// bits 5-4: 26k, 52k, 6k), its bits, start and end of frame scaled alike.
Duration iso15693(const TagRequest& request, const std::vector<TagAnswer>& answers) {
    constexpr double kRequestSof = 1024;
    constexpr double kRequestEof = 512;
    constexpr double kRequestByte = 4 * 1024;
    constexpr double kReplyTime = 4352;  // t1
    double rateDivider = 1;              // of the 26k answer timings
    switch ((parameterByte0(request.config) >> 4) & 0x03) {
        case 0x01:
            rateDivider = 2;
            break;
        case 0x02:
            rateDivider = 0.25;
            break;
        default:
            break;
    }
    const double answerBit = 512 / rateDivider;
    const double answerSof = 768 / rateDivider;
    const double answerEof = 768 / rateDivider;
    double total = kRequestSof +
                   kRequestByte * static_cast<double>(request.frame.size() + kCrcBytes) +
                   kRequestEof + kReplyTime;
    if (answers.empty()) {
        // The transceiver gives up when no start of frame came within the reply time.
        total += answerSof;
    } else {
        total +=
            answerSof + answerBit * 8 * static_cast<double>(longestAnswer(answers)) + answerEof;
    }
    return cycles(total);
}

// ISO14443-A. 128 cycles a bit at 106 kbit/s, half at 212 (parameter byte 0 bits 7-6 out,
// 5-4 in); a start bit, each whole byte with its parity bit, then the bits of a partial
// byte. The tag answers 1236 cycles after the request's end.
Duration iso14443a(const TagRequest& request, const std::vector<TagAnswer>& answers) {
    constexpr double kReplyTime = 1236;
    const std::uint8_t p0 = parameterByte0(request.config);
    const double bitOut = ((p0 >> 6) & 0x03) == 0x01 ? 64 : 128;
    const double bitIn = ((p0 >> 4) & 0x03) == 0x01 ? 64 : 128;
    const auto bits = [](std::size_t bytes, int lastBits) {
        if (bytes == 0) return 0.0;
        return 1 + 9.0 * static_cast<double>(bytes - 1) + (lastBits == 8 ? 9 : lastBits);
    };
    const std::optional<AirFrame> air = airFrameOf(request);
    double total = air ? bitOut * bits(air->bytes.size(), air->lastBits) : 0;
    if (answers.empty()) return cycles(total + kFrameWaitingCycles);
    const auto longest = std::max_element(
        answers.begin(), answers.end(),
        [](const TagAnswer& a, const TagAnswer& b) { return a.bytes.size() < b.bytes.size(); });
    total += kReplyTime + bitIn * bits(longest->bytes.size(), longest->lastByteBits);
    return cycles(total);
}

// ISO14443-B at 106 kbit/s: ten bits a character (start, eight, stop), a start of frame of
// 12 bits and an end of 10. The card answers after TR0 and TR1 (1024 cycles each).
Duration iso14443b(const TagRequest& request, const std::vector<TagAnswer>& answers) {
    constexpr double kBit = 128;
    constexpr double kSofEof = 22 * kBit;
    constexpr double kReplyTime = 2048;
    double total = kSofEof + 10 * kBit * static_cast<double>(request.frame.size() + kCrcBytes);
    if (answers.empty()) return cycles(total + kFrameWaitingCycles);
    return cycles(total + kReplyTime + kSofEof +
                  10 * kBit * static_cast<double>(longestAnswer(answers)));
}

// FeliCa: Manchester coded at 212 kbit/s (64 cycles a bit) or 424 (parameter byte 0 bits
// 7-6 out, 5-4 in: 10), each frame led by a 48-bit preamble and 16 sync bits, and the
// request's length byte. A polling answer comes in its time slot: the first starts 512 x
// 64 cycles after the request, each lasts 256 x 64; the reader listens to every slot the
// request opened. Other commands are answered after the card's shortest response time.
Duration felica(const TagRequest& request, const std::vector<TagAnswer>& answers) {
    constexpr double kLeadBits = 48 + 16;
    constexpr double kFirstSlot = 512 * 64;
    constexpr double kSlot = 256 * 64;
    constexpr double kReplyTime = 256 * 16;
    const std::uint8_t p0 = parameterByte0(request.config);
    const double bitOut = ((p0 >> 6) & 0x03) == 0x02 ? 32 : 64;
    const double bitIn = ((p0 >> 4) & 0x03) == 0x02 ? 32 : 64;
    Bytes frame = request.frame;
    const bool lengthGiven = !frame.empty() && frame[0] == frame.size();
    if (lengthGiven) frame.erase(frame.begin());
    const bool polling = frame.size() == 5 && frame[0] == 0x00;
    double total = bitOut * (kLeadBits + 8 * static_cast<double>(1 + frame.size() + kCrcBytes));
    if (polling) {
        const double slots = static_cast<double>((frame[4] & 0x0F) + 1);
        if (answers.empty()) return cycles(total + kFirstSlot + slots * kSlot);
        return cycles(total + kFirstSlot +
                      bitIn * (kLeadBits + 8 * static_cast<double>(longestAnswer(answers))));
    }
    if (answers.empty()) return cycles(total + kFrameWaitingCycles);
    return cycles(total + kReplyTime +
                  bitIn * (kLeadBits + 8 * static_cast<double>(longestAnswer(answers))));
}

class SleepingPacer final : public Pacer {
  public:
    void wait(Duration duration) override {
        if (duration <= Duration::zero()) return;
#ifdef _WIN32
        // The system's own sleep, in whole milliseconds rounded up: the standard library's
        // thread support is not in every Windows build of the compiler.
        constexpr Duration kMs = std::chrono::milliseconds(1);
        ::Sleep(static_cast<DWORD>((duration + kMs - Duration(1)) / kMs));
#else
        std::this_thread::sleep_for(duration);
#endif
    }
};

}  // namespace

Duration airTime(const TagRequest& request, const std::vector<TagAnswer>& answers) {
    switch (request.config.protocol) {
        case Protocol::Iso15693:
            return iso15693(request, answers);
        case Protocol::Iso14443A:
            return iso14443a(request, answers);
        case Protocol::Iso14443B:
            return iso14443b(request, answers);
        case Protocol::FeliCa:
            return felica(request, answers);
        default:
            // No field, or the transceiver is a card: nothing goes on air.
            return Duration::zero();
    }
}

Duration usbExchangeTime(std::size_t requestBytes, std::size_t answerBytes) {
    // A report carries 64 bytes, two of which say what follows and how much.
    constexpr std::size_t kReportData = 62;
    constexpr Duration kFrame = std::chrono::milliseconds(1);
    const auto reports = [](std::size_t bytes) {
        return std::max<std::size_t>(1, (bytes + kReportData - 1) / kReportData);
    };
    return kFrame * static_cast<Duration::rep>(reports(requestBytes) + reports(answerBytes));
}

Pacer& sleepingPacer() {
    static SleepingPacer pacer;
    return pacer;
}

}  // namespace simboard
