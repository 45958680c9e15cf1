#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/answer_buffer.hpp"
#include "simboard/board_config.hpp"
#include "simboard/simulated_board.hpp"

// Every request of every simulated tag that names a place in its memory, sent to the
// first place past the memory: refused as that tag refuses it, and the memory's last
// place is as it was. The FeliCa card has no memory command. A SOLA write is never
// answered, right or wrong, so only the memory can tell; the checked test builds stop a
// write that goes past it.
namespace simboard {
namespace {

struct Kind {
    const char* ini;
    const char* select;
    // What brings a fresh tag to where it takes memory commands.
    std::vector<std::string> wake;
    // The memory's last place, read with all a tag keeps of it.
    std::string readLast;
};

// 8 blocks: block 08 is the first past the memory, in sector 0 like the others.
const Kind kIso15693{
    "[tag.1]\nkind=iso15693\nuid=E001020304050607\nblocks=8\n"
    "data=00000000000000000000000000000000000000000000000000000000A1A2A3A4\n",
    "010D",
    {},
    "422007"};  // with its security status: lock bit and sector protection
// 16 pages, 00 to 0F; a read from page 0F runs over into pages 0 to 2.
const Kind kIso14443a{"[tag.1]\nkind=iso14443a\nuid=04A1B2C3D4E5F6\n",
                      "02000180",
                      {"2607", "932008", "93708804A1B29F28", "952008", "9570C3D4E5F60428"},
                      "300F28"};
// 120 bytes, 00 to 77.
const Kind kTopaz{"[tag.1]\nkind=topaz\n", "02000300", {"2607"}, "01770011223344A8"};
// 16 blocks, 00 to 0F.
const Kind kSola{"[tag.1]\nkind=sola\n", "03010180", {"0600", "0E37"}, "080F"};

const std::string kNoTag = "8700";
const std::string kIso15693Unavailable = "800501101E0600";  // error 10
const std::string kNak = "900404";

class Board {
  public:
    explicit Board(const Kind& kind) : kind_(kind), board_(parseBoardIni(kind.ini).config) {}

    // From a fresh field, so that the refusal of one request leaves no state to the next.
    std::string send(const std::string& request) {
        select("0000");
        select(kind_.select);
        for (const std::string& w : kind_.wake) exchange(w);
        return exchange(request);
    }

  private:
    void select(const std::string& request) {
        reader::AnswerBuffer answer;
        board_.select(request, answer);
    }
    std::string exchange(const std::string& request) {
        reader::AnswerBuffer answer;
        board_.sendReceive(request, answer);
        return answer.text();
    }

    const Kind& kind_;
    SimulatedBoard board_;
};

TEST(MemoryBounds, NoTagTakesARequestForAPlacePastItsMemory) {
    const struct {
        const char* what;
        const Kind& kind;
        std::string request;
        std::string refusal;
    } cases[] = {
        {"ISO15693 READ SINGLE BLOCK", kIso15693, "022008", kIso15693Unavailable},
        {"ISO15693 WRITE SINGLE BLOCK", kIso15693, "02210811223344", kIso15693Unavailable},
        {"ISO15693 LOCK BLOCK", kIso15693, "022208", kIso15693Unavailable},
        {"ISO15693 READ MULTIPLE BLOCKS", kIso15693, "02230701", kIso15693Unavailable},
        {"ISO15693 GET MULTIPLE BLOCK SECURITY STATUS", kIso15693, "022C0701",
         kIso15693Unavailable},
        {"ISO15693 FAST READ SINGLE BLOCK", kIso15693, "02C00208", kIso15693Unavailable},
        {"ISO15693 FAST READ MULTIPLE BLOCK", kIso15693, "02C3020701", kIso15693Unavailable},
        {"ISO15693 LOCK SECTOR PASSWORD", kIso15693, "02B2020801", kIso15693Unavailable},
        {"ISO14443-A READ", kIso14443a, "301028", kNak},
        {"ISO14443-A WRITE", kIso14443a, "A2100102030428", kNak},
        {"ISO14443-A COMPATIBILITY WRITE", kIso14443a, "A01028", kNak},
        {"TOPAZ READ", kTopaz, "01780011223344A8", kNoTag},
        {"TOPAZ WRITE-E", kTopaz, "53785A11223344A8", kNoTag},
        {"TOPAZ WRITE-NE", kTopaz, "1A785A11223344A8", kNoTag},
        {"SOLA READ BLOCK", kSola, "0810", kNoTag},
        {"SOLA WRITE BLOCK", kSola, "0910DEADBEEF", kNoTag},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Board board(c.kind);
        const std::string last = board.send(c.kind.readLast);
        ASSERT_EQ(last.substr(0, 2), "80") << "the last place reads";
        EXPECT_EQ(board.send(c.request), c.refusal);
        EXPECT_EQ(board.send(c.kind.readLast), last);
    }
}

}  // namespace
}  // namespace simboard
