#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reader/reader_library.hpp"

namespace reader {

// What the board's reader library file looks like on each system the program is built for:
// its file name, the names its functions are exported under and their arguments. Plain
// C++, so that a program built for Windows without the toolkit checks a library file
// against the same names the program's loader asks for.

// The systems the program is built for, as far as the library file differs between them.
enum class LibraryPlatform { Unix, Windows64, Windows32 };

// The system this program is built for.
inline constexpr LibraryPlatform kBuildPlatform =
#if defined(_WIN64)
    LibraryPlatform::Windows64;
#elif defined(_WIN32)
    LibraryPlatform::Windows32;
#else
    LibraryPlatform::Unix;
#endif

// The arguments of a library function: none, a request and an answer buffer, or an answer
// buffer alone; each argument is a pointer to single-byte text.
enum class CallShape { NoArguments, RequestAndAnswer, AnswerOnly };
constexpr CallShape callShape(ReaderFunction f) {
    switch (f) {
        case ReaderFunction::UsbConnect:
        case ReaderFunction::UsbHandleCheck:
            return CallShape::NoArguments;
        case ReaderFunction::KvCmd:
        case ReaderFunction::Select:
        case ReaderFunction::SendReceive:
            return CallShape::RequestAndAnswer;
        case ReaderFunction::Echo:
        case ReaderFunction::Idn:
        case ReaderFunction::FieldOff:
        case ReaderFunction::GetDllRev:
        case ReaderFunction::ResetSpi:
        case ReaderFunction::SendIrqPulse:
        case ReaderFunction::SendNssPulse:
        case ReaderFunction::PollingReading:
        case ReaderFunction::GetMcuRev:
        case ReaderFunction::GetInterfacePinState:
            return CallShape::AnswerOnly;
    }
    return CallShape::AnswerOnly;
}

// The library's functions use the standard calling convention of Windows, where the
// callee clears its arguments; it differs from the compiler's default on 32-bit Windows
// only.
#ifdef _WIN32
#define TQ_LIBRARY_CALL __stdcall
#else
#define TQ_LIBRARY_CALL
#endif

// A library function of each shape, as the build calls it.
using NoArgumentsCall = std::int32_t(TQ_LIBRARY_CALL*)();
using RequestAndAnswerCall = std::int32_t(TQ_LIBRARY_CALL*)(char* request, char* answer);
using AnswerOnlyCall = std::int32_t(TQ_LIBRARY_CALL*)(char* answer);

namespace detail {

// The bytes of the arguments on 32-bit Windows, four per pointer.
constexpr int argumentBytes(CallShape shape) {
    switch (shape) {
        case CallShape::NoArguments:
            return 0;
        case CallShape::RequestAndAnswer:
            return 8;
        case CallShape::AnswerOnly:
            return 4;
    }
    return 0;
}

constexpr std::string decimal(int n) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + n % 10));
        n /= 10;
    } while (n > 0);
    return digits;
}

}  // namespace detail

// The names `f` may be exported under on `platform`, in the order they are looked up. A
// 32-bit Windows library built with the standard calling convention may carry, in place
// of the plain name, the decorated "name@n", n the bytes of its arguments (four per
// pointer there): with a leading "_" as most compilers there export it, without as the
// MinGW linker does by default. Constant, like the lookup below, so that a build checks
// while it compiles that it asks for its own system's names.
constexpr std::vector<std::string> libraryExportNames(ReaderFunction f, LibraryPlatform platform) {
    const std::string name = exportedName(f);
    if (platform != LibraryPlatform::Windows32) return {name};
    const std::string decorated = name + "@" + detail::decimal(detail::argumentBytes(callShape(f)));
    return {name, "_" + decorated, decorated};
}

// What `lookup` gives for the first of those names it finds, or a null result: a library
// may carry any of them, and the loader takes whichever is there.
template <class Lookup>
constexpr auto firstExported(ReaderFunction f, LibraryPlatform platform, Lookup lookup)
    -> decltype(lookup("")) {
    for (const std::string& name : libraryExportNames(f, platform)) {
        if (auto found = lookup(name.c_str())) return found;
    }
    return {};
}

// The same, by the names of the system this program is built for: what a loader asks a
// library file for, so that it names no system of its own.
template <class Lookup>
constexpr auto firstExported(ReaderFunction f, Lookup lookup) -> decltype(lookup("")) {
    return firstExported(f, kBuildPlatform, lookup);
}

// "TQ73RN.dll" on Windows, "libTQ73RN.so" elsewhere; by default on the system this program
// is built for.
const char* libraryFileName(LibraryPlatform platform = kBuildPlatform);

}  // namespace reader
