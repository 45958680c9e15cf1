/*
 * Checks how ISO 14443-A requests are built and how their answers are decoded, up to a full
 * cascade that collects a UID over several levels. At each level an ANTICOLLISION request goes
 * out, its answer is decoded, and the five bytes found there go back unchanged in a SELECT. The
 * decoded answer then decides whether another level follows. Further tests cover the check byte,
 * the status bytes at the end of an answer and the SAK returned by a SELECT. Everything is hex
 * text held in memory, so no reader is needed.
 */
#include "transceiver/iso14443a_answers.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using transceiver::AnticollisionAnswer;

TEST(Iso14443aAnswers, TransmissionFlagBytesOfTheCommands) {
    EXPECT_EQ(transceiver::transmissionFlag(7, false), transceiver::kFlagShortFrame);
    EXPECT_EQ(transceiver::transmissionFlag(8, false), transceiver::kFlagAnticollision);
    EXPECT_EQ(transceiver::transmissionFlag(8, true), transceiver::kFlagWithCrc);
    EXPECT_EQ(transceiver::transmissionFlag(8, true, false, true), transceiver::kFlagTopaz);
    // 0x13 keeps only its low four bits, 3, and the third argument adds 40, giving 43. Without the
    // mask the extra bit would spill into the option digit.
    EXPECT_EQ(transceiver::transmissionFlag(0x13, false, true), "43") << "bit count kept to 4 bits";
    EXPECT_EQ(transceiver::reqaRequest(), "2607");
    EXPECT_EQ(transceiver::wupaRequest(), "5207");
}

// The level changes just the first byte. ANTICOLLISION continues with 20 and the flag 08; SELECT
// continues with 70, the five bytes and the flag 28, which asks for a CRC.
TEST(Iso14443aAnswers, EachCascadeLevelHasItsSelectCode) {
    const struct {
        int level;
        const char* code;
    } cases[] = {{1, "93"}, {2, "95"}, {3, "97"}};
    for (const auto& c : cases) {
        EXPECT_EQ(transceiver::selectCode(c.level), c.code) << c.level;
        EXPECT_EQ(transceiver::anticollisionRequest(c.level), std::string(c.code) + "2008")
            << c.level;
        EXPECT_EQ(transceiver::selectRequest(c.level, "0102030404"),
                  std::string(c.code) + "70010203040428")
            << c.level;
    }
}

// Runs the cascade over the ANTICOLLISION answers of each level, as the probes do:
// returns the requests sent and the UID text collected.
struct CascadeRun {
    std::vector<std::string> requests;
    // Holds UID bytes only: cascade tags and check bytes are left out.
    std::string uid;
    // Turns true only when a SELECT was built and no further level is due, so a run that stops
    // early can still hold requests and UID pieces.
    bool selected = false;
};
CascadeRun runCascade(const std::vector<std::string>& anticolAnswers) {
    CascadeRun run;
    for (int level = 1; level <= transceiver::kCascadeLevels; ++level) {
        run.requests.push_back(transceiver::anticollisionRequest(level));
        // at() throws when an answer is missing, which is why each case lists three answers and
        // pads unused levels with empty texts.
        const AnticollisionAnswer a =
            transceiver::decodeAnticollisionAnswer(anticolAnswers.at(level - 1));
        // Leaving before the SELECT is built means a short answer adds neither a request nor a UID
        // piece. A BCC that does not match does not stop the run, since only complete is tested.
        if (!a.complete) return run;
        run.uid += a.uidPiece;
        // SELECT needs uidPart, which still has the cascade tag and BCC, whereas the UID takes
        // uidPiece. For 8804A1B29F the request carries all five bytes and the UID gains 04A1B2.
        run.requests.push_back(transceiver::selectRequest(level, a.uidPart));
        // At level 3 this is false even when the answer starts with 88, so the loop ends with
        // selected set.
        if (!transceiver::cascadeContinues(level, a)) {
            run.selected = true;
            return run;
        }
    }
    return run;
}

// In the 7-byte case level 1 gives 04A1B2 behind the tag 88, level 2 gives C3D4E5F6 without a tag,
// and the run stops after four requests with the third answer unused. The last two cases stop
// after a single request.
TEST(Iso14443aAnswers, CascadesOfFourSevenAndTenBytes) {
    const struct {
        const char* what;
        std::vector<std::string> answers;
        std::vector<std::string> requests;
        const char* uid;
        bool selected;
    } cases[] = {
        {"4-byte UID",
         {"800811223344"
          "44"
          "080000",
          "", ""},
         {"932008",
          "937011223344"
          "4428"},
         "11223344",
         true},
        {"7-byte UID",
         {"800888"
          "04A1B2"
          "9F"
          "080000",
          "8008C3D4E5F6"
          "C4"
          "080000",
          ""},
         {"932008",
          "9370"
          "8804A1B29F"
          "28",
          "952008",
          "9570"
          "C3D4E5F6C4"
          "28"},
         "04A1B2C3D4E5F6",
         true},
        {"10-byte UID",
         {"800888"
          "010203"
          "8A"
          "080000",
          "800888"
          "040506"
          "8B"
          "080000",
          "800807080910"
          "10"
          "080000"},
         {"932008",
          "9370"
          "880102038A"
          "28",
          "952008",
          "9570"
          "880405068B"
          "28",
          "972008",
          "9770"
          "0708091010"
          "28"},
         "01020304050607080910",
         true},
        {"88 at level 3 still ends the cascade",
         {"800888"
          "010203"
          "8A"
          "080000",
          "800888"
          "040506"
          "8B"
          "080000",
          "800888070809"
          "06"
          "080000"},
         {"932008",
          "9370"
          "880102038A"
          "28",
          "952008",
          "9570"
          "880405068B"
          "28",
          "972008",
          "9770"
          "8807080906"
          "28"},
         "010203040506070809",
         true},
        {"short ANTICOL answer: no SELECT", {"8008112233", "", ""}, {"932008"}, "", false},
        {"no frame", {"8700", "", ""}, {"932008"}, "", false},
    };
    for (const auto& c : cases) {
        const CascadeRun run = runCascade(c.answers);
        EXPECT_EQ(run.requests, c.requests) << c.what;
        EXPECT_EQ(run.uid, c.uid) << c.what;
        EXPECT_EQ(run.selected, c.selected) << c.what;
    }
}

TEST(Iso14443aAnswers, AnticollisionFieldsAndBcc) {
    // The BCC is the XOR of the four bytes before it: 88 ^ 04 = 8C, ^ A1 = 2D, ^ B2 = 9F.
    const AnticollisionAnswer good = transceiver::decodeAnticollisionAnswer(
        "8008"
        "8804A1B29F"
        "080000");
    EXPECT_TRUE(good.complete);
    EXPECT_TRUE(good.cascadeTag);
    EXPECT_EQ(good.uidPart, "8804A1B29F");
    EXPECT_EQ(good.uidPiece, "04A1B2");
    EXPECT_EQ(good.bcc, "9F");
    EXPECT_TRUE(good.bccMatches);

    const AnticollisionAnswer wrongBcc = transceiver::decodeAnticollisionAnswer("80081122334400");
    EXPECT_TRUE(wrongBcc.complete) << "a wrong BCC is reported, not refused";
    EXPECT_FALSE(wrongBcc.bccMatches);

    // A reader library's garbage never passes for a sound UID, even where the hex before
    // the first stray character would XOR to the BCC.
    const AnticollisionAnswer garbled =
        transceiver::decodeAnticollisionAnswer("80081122334G04080000");
    // 11 ^ 22 ^ 33 is 00, and reading 4G as 4 would make the total 04, equal to the BCC that
    // follows. The stray G must therefore rule out a match by itself.
    EXPECT_FALSE(garbled.bccMatches);

    // A frame that arrived but is too short still hands over the part it has, so callers must look
    // at complete, not just frameReceived.
    const AnticollisionAnswer cut = transceiver::decodeAnticollisionAnswer("800811");
    EXPECT_TRUE(cut.frameReceived);
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.uidPart, "11");
    EXPECT_FALSE(cut.bccMatches);
}

// The last three bytes of the text are status, collision byte and collision bit: 800103 means
// status 80 at byte 1, bit 3. Status 80 or 20 counts as several tags, while 10 alone does not. If
// those bytes are absent or not hex, present is false and the positions stay 0.
TEST(Iso14443aAnswers, TheTrailingStatusTellsACollisionFromOneTag) {
    struct Case {
        const char* answer;
        bool present;
        bool severalTags;
        int byte;
        int bit;
    };
    const Case cases[] = {
        {"8008048D2432273B000000", true, false, 0, 0},
        {"800804ADB6F3F7FF800103", true, true, 1, 3},   // collision at byte 1 bit 3
        {"8008048D2432273B200000", true, true, 0, 0},   // CRC error
        {"8008048D2432273B100000", true, false, 0, 0},  // parity error alone
        {"8700", false, false, 0, 0},
        {"8003", false, false, 0, 0},
        {"80040000ZZ00", false, false, 0, 0},
    };
    for (const auto& c : cases) {
        const transceiver::ResponseStatus s = transceiver::responseStatusOf(c.answer);
        EXPECT_EQ(s.present, c.present) << c.answer;
        EXPECT_EQ(s.severalTags(), c.severalTags) << c.answer;
        EXPECT_EQ(s.collisionByte, c.byte) << c.answer;
        EXPECT_EQ(s.collisionBit, c.bit) << c.answer;
    }
}

// The SAK is the first data byte; what follows it may be missing. An empty optional keeps an
// unreadable answer apart from a real SAK of 00.
TEST(Iso14443aAnswers, SakOfASelectAnswer) {
    EXPECT_EQ(transceiver::sakOf("8003"
                                 "04"
                                 "DA17"
                                 "080000"),
              std::optional<std::uint8_t>(0x04));
    EXPECT_EQ(transceiver::sakOf("8003"
                                 "20"),
              std::optional<std::uint8_t>(0x20));
    EXPECT_EQ(transceiver::sakOf("8700"), std::nullopt);
    EXPECT_EQ(transceiver::sakOf("8003"), std::nullopt);
    EXPECT_EQ(transceiver::sakOf("8003ZZ"), std::nullopt);
    EXPECT_EQ(transceiver::anticollisionRequest(2, ""), "9508") << "the NVB as the user typed it";
}

}  // namespace
