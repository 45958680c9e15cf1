/*
 * Turns a function chosen at run time into the matching virtual call, so it works for every reader
 * that implements the interface.
 */
#include "reader/reader_library.hpp"

namespace reader {

LibraryStatus ReaderLibrary::call(ReaderFunction f, std::string_view request,
                                  AnswerBuffer& answer) {
    // Without a default label, compilers can warn when a new ReaderFunction value has no case
    // here.
    switch (f) {
        // The USB pair leaves `answer` as the caller filled it.
        case ReaderFunction::UsbConnect:
            return usbConnect();
        case ReaderFunction::UsbHandleCheck:
            return usbHandleCheck();
        case ReaderFunction::KvCmd:
            return kvCmd(request, answer);
        case ReaderFunction::Select:
            return select(request, answer);
        case ReaderFunction::SendReceive:
            return sendReceive(request, answer);
        case ReaderFunction::Echo:
            return echo(answer);
        case ReaderFunction::Idn:
            return idn(answer);
        case ReaderFunction::FieldOff:
            return fieldOff(answer);
        case ReaderFunction::GetDllRev:
            return getDllRev(answer);
        case ReaderFunction::ResetSpi:
            return resetSpi(answer);
        case ReaderFunction::SendIrqPulse:
            return sendIrqPulse(answer);
        case ReaderFunction::SendNssPulse:
            return sendNssPulse(answer);
        case ReaderFunction::PollingReading:
            return pollingReading(answer);
        case ReaderFunction::GetMcuRev:
            return getMcuRev(answer);
        case ReaderFunction::GetInterfacePinState:
            return getInterfacePinState(answer);
    }
    // Reached only by a value outside the enumeration, such as one cast from 15; no function is
    // called and `answer` stays unchanged.
    return kStatusMissingFunction;
}

}  // namespace reader
