#pragma once

// A module's file name as the system answers it, apart from the library's C functions so
// that the Windows tests can read a name through a stand-in longer than any folder they
// could load a library from.

#ifdef _WIN32
#include <windows.h>

#include <string>

namespace simboard {

// Reads a module's file name as GetModuleFileNameA does: into a buffer of a size, answering
// the length written, or the buffer's size when the name was cut to it, or 0.
using ModuleFileNameRead = DWORD(WINAPI*)(HMODULE, LPSTR, DWORD);

// The module's whole file name, however long: a name cut to the buffer is read again into
// one twice as large, up to the longest path the system knows. Nothing when it cannot be
// read whole.
inline std::string moduleFileName(HMODULE module, ModuleFileNameRead read = &GetModuleFileNameA) {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = read(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() > 32768) return {};
        path.resize(path.size() * 2);
    }
}

}  // namespace simboard
#endif
