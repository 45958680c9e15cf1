// A reader library that answers at the edges of the 256-character answer area: more than
// it holds, exactly its last character as the NUL, and all of it without a NUL. The program
// gives the library room beyond the area and keeps the first 256 characters as written.
// Its command call reads the request it is handed up to the NUL, as a library in C does.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "reader/library_file.hpp"

#if defined(_WIN32)
#define TQ_TEST_EXPORT extern "C" __declspec(dllexport)
#else
#define TQ_TEST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

std::int32_t write(char* answer, char c, std::size_t count, bool nul) {
    std::memset(answer, c, count);
    if (nul) answer[count] = '\0';
    return 0;
}

}  // namespace

TQ_TEST_EXPORT std::int32_t TQ_LIBRARY_CALL TQ73RNDll_Echo(char* answer) {
    return write(answer, 'E', 300, true);
}

TQ_TEST_EXPORT std::int32_t TQ_LIBRARY_CALL TQ73RNDll_Idn(char* answer) {
    return write(answer, 'I', 255, true);
}

TQ_TEST_EXPORT std::int32_t TQ_LIBRARY_CALL TQ73RNDll_FieldOff(char* answer) {
    return write(answer, 'F', 256, false);
}

// Answers with the request's length up to its NUL.
TQ_TEST_EXPORT std::int32_t TQ_LIBRARY_CALL TQ73RNDll_KVCmd(char* request, char* answer) {
    std::snprintf(answer, 256, "%zu", std::strlen(request));
    return 0;
}
