// The simulated board built as the reader library file, loaded the way the program's
// loader loads it: by absolute path, each function by the names the loader asks for.

#include "reader/library_file.hpp"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "checks.hpp"

namespace {

using reader::ReaderFunction;

static_assert(reader::kBuildPlatform == reader::LibraryPlatform::Windows64,
              "the library file is checked as a 64-bit Windows build loads it");

std::string ownFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string file(path, length);
    return file.substr(0, file.find_last_of("\\/"));
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

int main() {
    Checks checks;
    const std::string file = ownFolder() + "\\" + reader::libraryFileName(reader::kBuildPlatform);
    const HMODULE library = LoadLibraryExA(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!checks.expect(library != nullptr, "loads " + file + " (system error " +
                                               std::to_string(GetLastError()) + ")")) {
        return checks.finish();
    }

    FARPROC echo = nullptr;
    for (ReaderFunction f : reader::allReaderFunctions()) {
        const std::vector<std::string> names =
            reader::libraryExportNames(f, reader::kBuildPlatform);
        FARPROC found = nullptr;
        for (const std::string& name : names) {
            if ((found = GetProcAddress(library, name.c_str()))) break;
        }
        checks.expect(found != nullptr, std::string(reader::exportedName(f)) +
                                            " is exported as one of: " + joined(names));
        if (f == ReaderFunction::Echo) echo = found;
    }

    if (echo) {
        using AnswerFn = std::int32_t(__stdcall*)(char* answer);
        // Through the cast GCC accepts between unrelated function types.
        const auto call = reinterpret_cast<AnswerFn>(reinterpret_cast<void (*)()>(echo));
        // Room past the 256 characters an answer may take, as the loader gives.
        char answer[4096] = {};
        const std::int32_t status = call(answer);
        const std::string text = answer;
        checks.expect(status == 0, "the echo answers status 0, not " + std::to_string(status));
        checks.expect(text.rfind("5500", 0) == 0,
                      "the echo's answer begins with 5500: \"" + text + "\"");
    }
    FreeLibrary(library);
    return checks.finish();
}
