#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace simboard {

// Far more than any board description; a larger file is not one.
inline constexpr std::uintmax_t kMaxIniBytes = std::uintmax_t{4} * 1024 * 1024;

struct IniFile {
    std::optional<std::string> text;  // nothing: absent, or refused
    bool refused = false;             // there, but not a regular file that can be read whole
    // Why a file that is there could not be opened, as the system says it; empty for the
    // other refusals.
    std::string openFailure;
};

// simulated-board.ini at `path`, read the system's way. The file is read only when it is
// a regular file of at most kMaxIniBytes: a FIFO under its name would block every
// reconnect, and a link to an endless device would be read until memory runs out.
IniFile readIniFile(const std::string& path);

// A stream on the file, or why the system would not open it.
struct OpenedFile {
    std::unique_ptr<std::istream> stream;
    std::string failure;
};
using FileOpener = std::function<OpenedFile(const std::string& path)>;

// The standard library's stream, with the system's reason when the open fails.
OpenedFile openWithStream(const std::string& path);

// The read of systems without the POSIX calls (Windows): a regular file of at most
// `maxBytes`, opened by `open` and read whole. Built and tested on every system, so that
// a file that is there but cannot be opened (held by another program, denied by its
// access list) is met where the tests run; it must be refused with its reason, never read
// as an empty file.
IniFile readThroughOpener(const std::string& path, std::uintmax_t maxBytes, const FileOpener& open);

}  // namespace simboard
