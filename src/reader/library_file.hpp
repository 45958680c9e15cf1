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
CallShape callShape(ReaderFunction f);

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

// The names `f` may be exported under on `platform`, in the order they are looked up. A
// 32-bit Windows library built with the standard calling convention may carry the
// decorated name "_name@n" in place of the plain one, n the bytes of its arguments (four
// per pointer there).
std::vector<std::string> libraryExportNames(ReaderFunction f, LibraryPlatform platform);

// What `lookup` gives for the first of those names it finds, or a null result: a library
// may carry either name, and the loader takes whichever is there.
template <class Lookup>
auto firstExported(ReaderFunction f, LibraryPlatform platform, Lookup lookup)
    -> decltype(lookup("")) {
    for (const std::string& name : libraryExportNames(f, platform)) {
        if (auto found = lookup(name.c_str())) return found;
    }
    return {};
}

// The same, by the names of the system this program is built for: what a loader asks a
// library file for, so that it names no system of its own.
template <class Lookup>
auto firstExported(ReaderFunction f, Lookup lookup) -> decltype(lookup("")) {
    return firstExported(f, kBuildPlatform, lookup);
}

// "TQ73RN.dll" on Windows, "libTQ73RN.so" elsewhere; by default on the system this program
// is built for.
const char* libraryFileName(LibraryPlatform platform = kBuildPlatform);

}  // namespace reader
