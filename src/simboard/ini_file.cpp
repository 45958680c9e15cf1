/*
 * Reads a settings file whole or refuses it. readIniFile first sorts out absent files and anything
 * that is not a regular file, then takes the POSIX path or the stream path, depending on the
 * platform. Both paths apply a size limit and check again after reading, because the file can
 * change between the look and the read. An absent file comes back without text and not refused,
 * which callers can tell from a refusal.
 */
#include "simboard/ini_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#ifdef __unix__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace simboard {

namespace {

IniFile refusedFile(std::string openFailure = {}) {
    return IniFile{std::nullopt, true, std::move(openFailure)};
}

#ifdef __unix__
IniFile readRegularFile(const std::string& path) {
    // O_NONBLOCK: should a FIFO take the file's place after the look before, the open
    // still returns at once, and what was opened is judged again below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refusedFile(std::strerror(errno));
    struct stat opened {};
    std::string text;
    bool ok = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
              static_cast<std::uintmax_t>(opened.st_size) <= kMaxIniBytes;
    if (ok) {
        // The extra byte reveals growth: a 10-byte file gets an 11-byte buffer, and filling all 11
        // means that more data arrived than fstat reported.
        text.resize(static_cast<std::size_t>(opened.st_size) + 1);
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            // A read interrupted by a signal is tried again, not taken as a failure.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // Zero is the end of the file; a negative count is a read error and refuses the
                // file.
                ok = n == 0;
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        // A file that grew past its size while being read is not taken half.
        ok = ok && got < text.size();
        text.resize(got);
    }
    ::close(fd);
    if (!ok) return refusedFile();
    return {std::move(text), false, {}};
}
#endif

}  // namespace

OpenedFile openWithStream(const std::string& path) {
    // Cleared first, so that a leftover value from an earlier call is not reported as the reason.
    errno = 0;
    auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (*in) return {std::move(in), {}};
    return {nullptr, errno != 0 ? std::strerror(errno) : "the system gave no reason"};
}

IniFile readThroughOpener(const std::string& path, std::uintmax_t maxBytes,
                          const FileOpener& open) {
    std::error_code error;
    if (std::filesystem::file_size(path, error) > maxBytes || error) return refusedFile();
    OpenedFile opened = open(path);
    if (!opened.stream || !*opened.stream) {
        return refusedFile(opened.failure.empty() ? "the system gave no reason" : opened.failure);
    }
    std::ostringstream text;
    text << opened.stream->rdbuf();
    // Measured again because the file may have grown since file_size. An empty file passes:
    // inserting no characters sets the fail state of `text`, not of the opened stream.
    if (opened.stream->bad() || text.str().size() > maxBytes) return refusedFile();
    return {text.str(), false, {}};
}

IniFile readIniFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) return {};
    if (!fs::is_regular_file(status)) return refusedFile();
#ifdef __unix__
    return readRegularFile(path);
#else
    return readThroughOpener(path, kMaxIniBytes, openWithStream);
#endif
}

}  // namespace simboard
