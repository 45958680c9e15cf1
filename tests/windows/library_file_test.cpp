// The simulated board built as the reader library file, loaded the way the program's
// loader loads it: by absolute path, each function through the same portable lookup by
// the build's own names, and called through the same function types; and the board
// description it reads, the one beside its own file.

#include "reader/library_file.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "checks.hpp"
#include "simboard/cabi/module_file_name.hpp"

namespace {

using reader::ReaderFunction;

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

// Through the cast GCC accepts between unrelated function types.
template <class Call>
Call as(FARPROC found) {
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(found));
}

using Found = std::array<FARPROC, reader::kReaderFunctionCount>;

Found lookUpEveryFunction(Checks& checks, HMODULE library) {
    Found found{};
    for (ReaderFunction f : reader::allReaderFunctions()) {
        std::vector<std::string> asked;
        const FARPROC function = reader::firstExported(f, [&](const char* name) {
            asked.emplace_back(name);
            return GetProcAddress(library, name);
        });
        checks.expect(function != nullptr, std::string(reader::exportedName(f)) +
                                               " is found, asked for as: " + joined(asked));
        found[static_cast<std::size_t>(f)] = function;
    }
    return found;
}

#ifdef TQ_LIBRARY_DECORATED_ONLY
// The library is built to carry the decorated names alone, so that finding its functions
// proves the decorated names are asked for.
void carriesNoPlainName(Checks& checks, HMODULE library) {
    for (ReaderFunction f : reader::allReaderFunctions()) {
        const char* plain = reader::exportedName(f);
        checks.expect(GetProcAddress(library, plain) == nullptr,
                      std::string("the library carries no plain ") + plain);
    }
}
#endif

// A call of each shape, through the function types the loader calls by.
void callsOfEachShapeAreAnswered(Checks& checks, const Found& found) {
    struct Case {
        ReaderFunction function;
        const char* request;
        const char* answerBegins;
    };
    const Case cases[] = {
        {ReaderFunction::UsbConnect, "", ""},
        {ReaderFunction::Select, "010D", "0000"},
        {ReaderFunction::Echo, "", "5500"},
    };
    for (const Case& c : cases) {
        const FARPROC function = found[static_cast<std::size_t>(c.function)];
        if (!function) continue;
        // Room past the 256 characters an answer may take, as the loader gives.
        char request[4096] = {};
        char answer[4096] = {};
        lstrcpynA(request, c.request, sizeof request);
        std::int32_t status = -1;
        switch (reader::callShape(c.function)) {
            case reader::CallShape::NoArguments:
                status = as<reader::NoArgumentsCall>(function)();
                break;
            case reader::CallShape::RequestAndAnswer:
                status = as<reader::RequestAndAnswerCall>(function)(request, answer);
                break;
            case reader::CallShape::AnswerOnly:
                status = as<reader::AnswerOnlyCall>(function)(answer);
                break;
        }
        const std::string what = std::string(reader::exportedName(c.function)) + " " + c.request;
        const std::string text = answer;
        checks.expect(status == 0, what + " answers status 0, not " + std::to_string(status));
        checks.expect(text.rfind(c.answerBegins, 0) == 0,
                      what + "'s answer begins with \"" + c.answerBegins + "\": \"" + text + "\"");
    }
}

std::string hexOf(const std::string& text) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const unsigned char c : text) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 0x0F];
    }
    return hex;
}

bool writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

std::string moduleFile(HMODULE module) {
    char path[MAX_PATH] = {};
    return std::string(path, GetModuleFileNameA(module, path, MAX_PATH));
}

// The library reads the simulated-board.ini beside its own file, wherever it is loaded
// from, and no other: not the one in the current folder, whether or not one stands beside
// the library. Each copy of the library is loaded from a folder of its own while the
// current folder holds a board description of another identity.
void readsTheBoardIniBesideItAlone(Checks& checks, const std::string& builtLibrary) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path scratch = fs::temp_directory_path(error) /
                             ("tq73rn-library-ini-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(scratch, error);
    const char* const kIni = "simulated-board.ini";
    const auto ini = [](const std::string& identity) {
        return "[board]\nidentity=" + identity + "\n";
    };
    const std::string inCurrentFolder = "TQ73RN-CURRENT-3X";
    const fs::path current = scratch / "current";
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, before);
    if (!checks.expect(fs::create_directories(current, error) &&
                           writeFile(current / kIni, ini(inCurrentFolder)) &&
                           SetCurrentDirectoryA(current.string().c_str()),
                       "makes " + current.string() + " the current folder, with an ini")) {
        return;
    }

    struct Case {
        const char* folder;
        const char* iniBeside;  // nothing: no ini beside the library
        const char* identity;
    };
    const Case cases[] = {
        {"beside", "TQ73RN-BESIDE-7Q", "TQ73RN-BESIDE-7Q"},
        // The simulated board's own identity.
        {"alone", nullptr, "TQ73RN-SIM-2A"},
    };
    for (const Case& c : cases) {
        const fs::path folder = scratch / c.folder;
        const fs::path placed = folder / reader::libraryFileName();
        const std::string where =
            placed.string() + (c.iniBeside ? " with" : " without") + " an ini beside it";
        if (!checks.expect(fs::create_directories(folder, error) &&
                               fs::copy_file(builtLibrary, placed, error) &&
                               (!c.iniBeside || writeFile(folder / kIni, ini(c.iniBeside))),
                           "places " + where)) {
            continue;
        }
        const HMODULE library =
            LoadLibraryExA(placed.string().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!checks.expect(library != nullptr, "loads " + where)) continue;
        // A library of that name loaded before would answer in its place.
        checks.expect(lstrcmpiA(moduleFile(library).c_str(), placed.string().c_str()) == 0,
                      "the module loaded is " + placed.string() + ", not " + moduleFile(library));
        const FARPROC idn = reader::firstExported(
            ReaderFunction::Idn, [&](const char* name) { return GetProcAddress(library, name); });
        char answer[4096] = {};
        const std::int32_t status = idn ? as<reader::AnswerOnlyCall>(idn)(answer) : -1;
        const std::string text = answer;
        checks.expect(status == 0 && text.find(hexOf(c.identity)) != std::string::npos &&
                          text.find(hexOf(inCurrentFolder)) == std::string::npos,
                      "loaded from " + where + ", the board is " + c.identity +
                          ", not the current folder's " + inCurrentFolder + ": Idn status " +
                          std::to_string(status) + ", \"" + text + "\"");
        FreeLibrary(library);
    }
    SetCurrentDirectoryA(before);
    fs::remove_all(scratch, error);
}

std::string standInName;

// As GetModuleFileNameA answers: a name longer than the buffer is cut to it, its last place
// the terminating zero, and the buffer's size is answered.
DWORD WINAPI readStandInName(HMODULE, LPSTR buffer, DWORD size) {
    if (size == 0 || standInName.empty()) return 0;
    const std::size_t written = std::min<std::size_t>(standInName.size(), size - 1);
    std::memcpy(buffer, standInName.data(), written);
    buffer[written] = '\0';
    return standInName.size() < size ? static_cast<DWORD>(written) : size;
}

// The library finds its folder by its own file name, which a folder of a long path, or of
// names in a code page of two bytes a letter, makes longer than the first buffer it is
// read into. Wine loads no library from a path that long, so the names come from a stand-in.
void readsAModuleNameOfAnyLength(Checks& checks) {
    const struct {
        std::size_t length;
        bool whole;  // otherwise nothing
    } cases[] = {{1, true},     {MAX_PATH - 1, true}, {MAX_PATH, true}, {700, true},
                 {32767, true}, {40000, false},       {0, false}};
    for (const auto& c : cases) {
        standInName = std::string(c.length, 'n');
        if (c.length > 0) standInName.replace(c.length - 1, 1, "L");
        const std::string read = simboard::moduleFileName(nullptr, &readStandInName);
        checks.expect(read == (c.whole ? standInName : std::string()),
                      "a module name of " + std::to_string(c.length) + " bytes is read " +
                          (c.whole ? "whole" : "as nothing") + ": read " +
                          std::to_string(read.size()) + " bytes, the last byte " +
                          (read.empty() ? std::string("none") : std::to_string(read.back())));
    }
    char path[MAX_PATH] = {};
    const std::string own(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
    checks.expect(simboard::moduleFileName(nullptr) == own,
                  "the system's own read names this program " + own);
}

}  // namespace

int main() {
    Checks checks;
    readsAModuleNameOfAnyLength(checks);
    const std::string file = ownFolder() + "\\" + reader::libraryFileName();
    const HMODULE library = LoadLibraryExA(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!checks.expect(library != nullptr, "loads " + file + " (system error " +
                                               std::to_string(GetLastError()) + ")")) {
        return checks.finish();
    }
#ifdef TQ_LIBRARY_DECORATED_ONLY
    carriesNoPlainName(checks, library);
#endif
    callsOfEachShapeAreAnswered(checks, lookUpEveryFunction(checks, library));
    FreeLibrary(library);
    readsTheBoardIniBesideItAlone(checks, file);
    return checks.finish();
}
