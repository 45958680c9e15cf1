#pragma once

#include "reader/reader_library.hpp"

namespace testsupport {

// The names each reader function is exported under, written out rather than built by the
// rule the loader uses, so that a wrong rule shows. A 32-bit Windows library built with
// the standard calling convention exports the decorated name, the name with "@" and the
// bytes of the arguments (four per text argument) after it: with a leading "_" as most
// of that system's compilers write it, without as the MinGW linker exports it by default.
// Plain C++ without a test framework, so that the Windows test programs check against it
// too, while they compile.
struct LibraryExportNames {
    reader::ReaderFunction function;
    const char* name;
    const char* underscored;
    const char* decorated;
};

inline constexpr LibraryExportNames kLibraryExportNames[] = {
    {reader::ReaderFunction::UsbConnect, "TQ73RNDLL_USBconnect", "_TQ73RNDLL_USBconnect@0",
     "TQ73RNDLL_USBconnect@0"},
    {reader::ReaderFunction::UsbHandleCheck, "TQ73RNDLL_USBhandlecheck",
     "_TQ73RNDLL_USBhandlecheck@0", "TQ73RNDLL_USBhandlecheck@0"},
    {reader::ReaderFunction::KvCmd, "TQ73RNDll_KVCmd", "_TQ73RNDll_KVCmd@8", "TQ73RNDll_KVCmd@8"},
    {reader::ReaderFunction::Select, "TQ73RNDll_Select", "_TQ73RNDll_Select@8",
     "TQ73RNDll_Select@8"},
    {reader::ReaderFunction::SendReceive, "TQ73RNDll_SendReceive", "_TQ73RNDll_SendReceive@8",
     "TQ73RNDll_SendReceive@8"},
    {reader::ReaderFunction::Echo, "TQ73RNDll_Echo", "_TQ73RNDll_Echo@4", "TQ73RNDll_Echo@4"},
    {reader::ReaderFunction::Idn, "TQ73RNDll_Idn", "_TQ73RNDll_Idn@4", "TQ73RNDll_Idn@4"},
    {reader::ReaderFunction::FieldOff, "TQ73RNDll_FieldOff", "_TQ73RNDll_FieldOff@4",
     "TQ73RNDll_FieldOff@4"},
    {reader::ReaderFunction::GetDllRev, "TQ73RNDll_GetDLLrev", "_TQ73RNDll_GetDLLrev@4",
     "TQ73RNDll_GetDLLrev@4"},
    {reader::ReaderFunction::ResetSpi, "TQ73RNDll_ResetSPI", "_TQ73RNDll_ResetSPI@4",
     "TQ73RNDll_ResetSPI@4"},
    {reader::ReaderFunction::SendIrqPulse, "TQ73RNDll_SendIRQPulse", "_TQ73RNDll_SendIRQPulse@4",
     "TQ73RNDll_SendIRQPulse@4"},
    {reader::ReaderFunction::SendNssPulse, "TQ73RNDll_SendNSSPulse", "_TQ73RNDll_SendNSSPulse@4",
     "TQ73RNDll_SendNSSPulse@4"},
    {reader::ReaderFunction::PollingReading, "TQ73RNDll_Polling_Reading",
     "_TQ73RNDll_Polling_Reading@4", "TQ73RNDll_Polling_Reading@4"},
    {reader::ReaderFunction::GetMcuRev, "TQ73RNDLL_getMCUrev", "_TQ73RNDLL_getMCUrev@4",
     "TQ73RNDLL_getMCUrev@4"},
    {reader::ReaderFunction::GetInterfacePinState, "TQ73RNDLL_getInterfacePinState",
     "_TQ73RNDLL_getInterfacePinState@4", "TQ73RNDLL_getInterfacePinState@4"},
};

}  // namespace testsupport
