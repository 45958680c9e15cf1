#include "reader/library_file.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using reader::ReaderFunction;

// The names each function is looked up by, on every system the program is built for,
// whichever system runs this test. A 32-bit Windows library may export the decorated
// name of the standard calling convention: "_", the name, "@" and the bytes of the
// arguments, four per text argument.
TEST(LibraryFile, EveryFunctionIsLookedUpByItsNameOnEverySystem) {
    struct Row {
        ReaderFunction function;
        const char* name;
        const char* decorated;
    };
    const Row rows[] = {
        {ReaderFunction::UsbConnect, "TQ73RNDLL_USBconnect", "_TQ73RNDLL_USBconnect@0"},
        {ReaderFunction::UsbHandleCheck, "TQ73RNDLL_USBhandlecheck", "_TQ73RNDLL_USBhandlecheck@0"},
        {ReaderFunction::KvCmd, "TQ73RNDll_KVCmd", "_TQ73RNDll_KVCmd@8"},
        {ReaderFunction::Select, "TQ73RNDll_Select", "_TQ73RNDll_Select@8"},
        {ReaderFunction::SendReceive, "TQ73RNDll_SendReceive", "_TQ73RNDll_SendReceive@8"},
        {ReaderFunction::Echo, "TQ73RNDll_Echo", "_TQ73RNDll_Echo@4"},
        {ReaderFunction::Idn, "TQ73RNDll_Idn", "_TQ73RNDll_Idn@4"},
        {ReaderFunction::FieldOff, "TQ73RNDll_FieldOff", "_TQ73RNDll_FieldOff@4"},
        {ReaderFunction::GetDllRev, "TQ73RNDll_GetDLLrev", "_TQ73RNDll_GetDLLrev@4"},
        {ReaderFunction::ResetSpi, "TQ73RNDll_ResetSPI", "_TQ73RNDll_ResetSPI@4"},
        {ReaderFunction::SendIrqPulse, "TQ73RNDll_SendIRQPulse", "_TQ73RNDll_SendIRQPulse@4"},
        {ReaderFunction::SendNssPulse, "TQ73RNDll_SendNSSPulse", "_TQ73RNDll_SendNSSPulse@4"},
        {ReaderFunction::PollingReading, "TQ73RNDll_Polling_Reading",
         "_TQ73RNDll_Polling_Reading@4"},
        {ReaderFunction::GetMcuRev, "TQ73RNDLL_getMCUrev", "_TQ73RNDLL_getMCUrev@4"},
        {ReaderFunction::GetInterfacePinState, "TQ73RNDLL_getInterfacePinState",
         "_TQ73RNDLL_getInterfacePinState@4"},
    };
    // Every function, so that a program that looks them all up finds each by its name.
    constexpr auto all = reader::allReaderFunctions();
    ASSERT_EQ(std::size(rows), all.size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        ASSERT_EQ(r.function, all[i]) << r.name;
        using Names = std::vector<std::string>;
        EXPECT_EQ(reader::libraryExportNames(r.function, reader::LibraryPlatform::Unix),
                  Names{r.name});
        EXPECT_EQ(reader::libraryExportNames(r.function, reader::LibraryPlatform::Windows64),
                  Names{r.name});
        EXPECT_EQ(reader::libraryExportNames(r.function, reader::LibraryPlatform::Windows32),
                  (Names{r.name, r.decorated}));
    }

    EXPECT_STREQ(reader::libraryFileName(reader::LibraryPlatform::Unix), "libTQ73RN.so");
    EXPECT_STREQ(reader::libraryFileName(reader::LibraryPlatform::Windows64), "TQ73RN.dll");
    EXPECT_STREQ(reader::libraryFileName(reader::LibraryPlatform::Windows32), "TQ73RN.dll");
}

// A library carrying only the decorated names, or only the plain ones, is loaded all the
// same: each function is taken under whichever of its names is there.
TEST(LibraryFile, EachFunctionIsTakenUnderWhicheverOfItsNamesTheLibraryCarries) {
    const std::string name = reader::exportedName(ReaderFunction::Echo);
    const std::string decorated = "_" + name + "@4";
    for (const std::string& carried : {name, decorated}) {
        SCOPED_TRACE(carried);
        const auto lookup = [&carried](const char* asked) -> const std::string* {
            return carried == asked ? &carried : nullptr;
        };
        EXPECT_EQ(
            reader::firstExported(ReaderFunction::Echo, reader::LibraryPlatform::Windows32, lookup),
            &carried);
    }
    const auto nothing = [](const char*) -> const int* { return nullptr; };
    EXPECT_EQ(reader::firstExported(ReaderFunction::Echo, reader::LibraryPlatform::Unix, nothing),
              nullptr);
}

}  // namespace
