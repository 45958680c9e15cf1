#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "reader/answer_buffer.hpp"

namespace reader {

// 0: the exchange took place; 5: the board cannot be reached; anything else: failed.
using LibraryStatus = std::int32_t;

constexpr LibraryStatus kStatusOk = 0;
constexpr LibraryStatus kStatusUnreachable = 5;
// What a function answers when the loaded library file does not provide it.
constexpr LibraryStatus kStatusMissingFunction = -1;

enum class ReaderFunction {
    UsbConnect,
    UsbHandleCheck,
    KvCmd,
    Select,
    SendReceive,
    Echo,
    Idn,
    FieldOff,
    GetDllRev,
    ResetSpi,
    SendIrqPulse,
    SendNssPulse,
    PollingReading,
    GetMcuRev,
    GetInterfacePinState,
};

// Every function, in the order above (GetInterfacePinState stays the last one). Whatever
// walks them all takes them from here rather than keeping a list of its own.
inline constexpr std::size_t kReaderFunctionCount =
    static_cast<std::size_t>(ReaderFunction::GetInterfacePinState) + 1;
constexpr std::array<ReaderFunction, kReaderFunctionCount> allReaderFunctions() {
    std::array<ReaderFunction, kReaderFunctionCount> all{};
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<ReaderFunction>(i);
    return all;
}

// The exported name of each function in the reader library file; constant, so that a
// build checks its own lookup of the names while it compiles.
constexpr const char* exportedName(ReaderFunction f) {
    switch (f) {
        case ReaderFunction::UsbConnect:
            return "TQ73RNDLL_USBconnect";
        case ReaderFunction::UsbHandleCheck:
            return "TQ73RNDLL_USBhandlecheck";
        case ReaderFunction::KvCmd:
            return "TQ73RNDll_KVCmd";
        case ReaderFunction::Select:
            return "TQ73RNDll_Select";
        case ReaderFunction::SendReceive:
            return "TQ73RNDll_SendReceive";
        case ReaderFunction::Echo:
            return "TQ73RNDll_Echo";
        case ReaderFunction::Idn:
            return "TQ73RNDll_Idn";
        case ReaderFunction::FieldOff:
            return "TQ73RNDll_FieldOff";
        case ReaderFunction::GetDllRev:
            return "TQ73RNDll_GetDLLrev";
        case ReaderFunction::ResetSpi:
            return "TQ73RNDll_ResetSPI";
        case ReaderFunction::SendIrqPulse:
            return "TQ73RNDll_SendIRQPulse";
        case ReaderFunction::SendNssPulse:
            return "TQ73RNDll_SendNSSPulse";
        case ReaderFunction::PollingReading:
            return "TQ73RNDll_Polling_Reading";
        case ReaderFunction::GetMcuRev:
            return "TQ73RNDLL_getMCUrev";
        case ReaderFunction::GetInterfacePinState:
            return "TQ73RNDLL_getInterfacePinState";
    }
    return "";
}

// The board's library, one virtual per library function. Requests are hex text
// without blanks; every answer goes into the caller's buffer.
class ReaderLibrary {
  public:
    virtual ~ReaderLibrary() = default;

    virtual LibraryStatus usbConnect() = 0;
    virtual LibraryStatus usbHandleCheck() = 0;
    virtual LibraryStatus kvCmd(std::string_view request, AnswerBuffer& answer) = 0;
    virtual LibraryStatus select(std::string_view request, AnswerBuffer& answer) = 0;
    virtual LibraryStatus sendReceive(std::string_view request, AnswerBuffer& answer) = 0;
    virtual LibraryStatus echo(AnswerBuffer& answer) = 0;
    virtual LibraryStatus idn(AnswerBuffer& answer) = 0;
    virtual LibraryStatus fieldOff(AnswerBuffer& answer) = 0;
    virtual LibraryStatus getDllRev(AnswerBuffer& answer) = 0;
    virtual LibraryStatus resetSpi(AnswerBuffer& answer) = 0;
    virtual LibraryStatus sendIrqPulse(AnswerBuffer& answer) = 0;
    virtual LibraryStatus sendNssPulse(AnswerBuffer& answer) = 0;
    virtual LibraryStatus pollingReading(AnswerBuffer& answer) = 0;
    virtual LibraryStatus getMcuRev(AnswerBuffer& answer) = 0;
    virtual LibraryStatus getInterfacePinState(AnswerBuffer& answer) = 0;

    // One entry point for callers that pick the function at run time (the script
    // runner, the recording wrapper). `request` is ignored by functions without one.
    LibraryStatus call(ReaderFunction f, std::string_view request, AnswerBuffer& answer);
};

}  // namespace reader
