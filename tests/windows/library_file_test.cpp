// The simulated board built as the reader library file, loaded the way the program's
// loader loads it: by absolute path, each function through the same portable lookup by
// the build's own names, and called through the same function types.

#include "reader/library_file.hpp"

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "checks.hpp"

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

}  // namespace

int main() {
    Checks checks;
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
    return checks.finish();
}
