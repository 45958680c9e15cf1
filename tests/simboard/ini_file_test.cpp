#include "simboard/ini_file.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "reader/answer_buffer.hpp"
#include "simboard/board_config.hpp"
#include "simboard/simulated_board.hpp"

namespace simboard {
namespace {

// A regular file that no one may open for reading, root included: the system's own
// refusal, where a file the tests write could always be read by root.
constexpr char kUnreadable[] = "/proc/sys/vm/compact_memory";

// The read that Windows builds use, met here through its opener: every way an open can
// fail must leave the default board with the reason told, never an empty description.
TEST(IniFileRead, AFileThatIsThereButCannotBeOpenedIsRefusedWithItsReason) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("simulated-board.ini")).toStdString();
    std::ofstream(path, std::ios::binary) << "[board]\nplugged=false\n";

    int opens = 0;
    const auto failing = [&opens](std::string reason) -> FileOpener {
        return [&opens, reason](const std::string&) {
            ++opens;
            return OpenedFile{nullptr, reason};
        };
    };
    const struct {
        const char* what;
        std::uintmax_t maxBytes;
        FileOpener open;
        std::optional<std::string> text;
        std::string failure;
    } cases[] = {
        {"opened and read", kMaxIniBytes, openWithStream, "[board]\nplugged=false\n", ""},
        // Another program holds it, or its access list denies it.
        {"held or denied", kMaxIniBytes, failing("Permission denied"), std::nullopt,
         "Permission denied"},
        {"refused without a word", kMaxIniBytes, failing(""), std::nullopt,
         "the system gave no reason"},
        {"a stream that did not open", kMaxIniBytes,
         [](const std::string&) {
             auto closed = std::make_unique<std::ifstream>();
             closed->setstate(std::ios::failbit);
             return OpenedFile{std::move(closed), "Sharing violation"};
         },
         std::nullopt, "Sharing violation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IniFile file = readThroughOpener(path, c.maxBytes, c.open);
        EXPECT_EQ(file.text, c.text);
        EXPECT_EQ(file.refused, !c.text.has_value());
        EXPECT_EQ(file.openFailure, c.failure);
    }
    // Too large is refused before any open, and is no open failure.
    opens = 0;
    const IniFile large = readThroughOpener(path, 8, failing("Permission denied"));
    EXPECT_TRUE(large.refused);
    EXPECT_EQ(large.openFailure, "");
    EXPECT_EQ(opens, 0);

    // The standard stream gives the system's own reason.
    if (!std::filesystem::exists(kUnreadable)) GTEST_SKIP() << kUnreadable << " is not here";
    const IniFile denied = readThroughOpener(kUnreadable, kMaxIniBytes, openWithStream);
    EXPECT_TRUE(denied.refused);
    EXPECT_EQ(denied.openFailure, std::strerror(EACCES));
}

// The board's own read, on this system: a simulated-board.ini that is a regular file but
// cannot be opened leaves the default board and says why.
TEST(IniFileRead, TheBoardTellsWhyItsFileCouldNotBeOpened) {
    if (!std::filesystem::exists(kUnreadable)) GTEST_SKIP() << kUnreadable << " is not here";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::filesystem::create_symlink(kUnreadable,
                                    folder.filePath(QLatin1String(kBoardIniName)).toStdString());
    SimulatedBoard board(folder.path().toStdString(), Pace::None);
    EXPECT_EQ(board.iniWarnings(),
              std::vector<std::string>{std::string(kBoardIniName) + " cannot be opened (" +
                                       std::strerror(EACCES) + "): the default board stands"});
    reader::AnswerBuffer answer;
    EXPECT_EQ(board.echo(answer), reader::kStatusOk);
}

}  // namespace
}  // namespace simboard
