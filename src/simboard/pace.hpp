#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "simboard/tag.hpp"

namespace simboard {

// How fast the simulated board answers: as a real board does (each call waits the time
// the same call takes on a board on the USB cable), or at once.
enum class Pace { Real, None };

using Duration = std::chrono::nanoseconds;

// The time one request and its answers take on air: the request's frame at the protocol
// and data rate in force, the tag's reply time and its answer; with no answer, the time
// the transceiver waits before it gives up. Several answers sound at once, so the
// longest counts.
Duration airTime(const TagRequest& request, const std::vector<TagAnswer>& answers);

// One library call's exchange with the board over its full-speed USB HID link: the
// request in reports out, the answer in reports in, each report waiting for its 1 ms
// frame. Sizes in bytes, as the board's firmware sends them.
Duration usbExchangeTime(std::size_t requestBytes, std::size_t answerBytes);

// What a call that reaches no board costs: the report that could not be sent.
inline constexpr Duration kUnreachableCallTime = std::chrono::milliseconds(1);
// Opening the board's USB device and the library's first exchange with it.
inline constexpr Duration kUsbConnectTime = std::chrono::milliseconds(10);

// The transceiver's wake-up timer, which ends its low-power sleep after an Idle. It counts
// steps of 8 ms (256 cycles of its 32 kHz low-power oscillator); one wake-up period lasts
// the Idle's WU Period + 2 steps. The transceiver wakes at the end of each period, when
// the tag detector (if armed) measures the antenna, and goes back to sleep unless
// something woke it; the Max Sleep + 1st wake-up is the time-out.
inline constexpr Duration kWakeUpTimerStep = std::chrono::milliseconds(8);
constexpr Duration wakeUpPeriod(std::uint8_t wuPeriod) {
    return kWakeUpTimerStep * (static_cast<int>(wuPeriod) + 2);
}
constexpr int wakeUpsBeforeTimeOut(std::uint8_t maxSleep) { return static_cast<int>(maxSleep) + 1; }

// Carries out the waits of a board at real pace. The program's pacer sleeps; a test's
// records what it was asked.
class Pacer {
  public:
    virtual ~Pacer() = default;
    virtual void wait(Duration duration) = 0;
};

// Puts the thread to sleep: the wait holds no processor, and the one thread of the
// program is blocked as a real library call blocks it.
Pacer& sleepingPacer();

}  // namespace simboard
