/*
 * Pins down how raw reader answers become the texts shown for tag commands, by comparing each
 * formatter's output with exact strings, tabs and blanks included. A call status and answer text
 * go through checkAnswer into a TagAnswer, which the formatters for block reads, writes, security
 * status, system information and energy harvesting then turn into lines. Most cases skip that
 * first step and build the TagAnswer with response(), or pass kNoAnswer. The anticollision records
 * are the exception: they are parsed straight from the status and text. The tests share only
 * constants, so they can run in any order.
 */
#include "iso15693/answers.hpp"

#include <gtest/gtest.h>

namespace {

using namespace iso15693;

// An accepted response with a sound CRC.
TagAnswer response(const std::string& hex) {
    // The length counts what the reader would announce: the response bytes plus two CRC bytes and
    // one status byte. For "0011223344" that is 5 + 3 = 8, the 08 in the raw answers below. The
    // CRC verdict stays at its default.
    TagAnswer t;
    t.accepted = true;
    t.length = static_cast<int>(hex.size() / 2) + 3;
    t.response = hex;
    return t;
}
// Default-constructed, so it stands for a command that got no answer. The formatters must keep it
// apart from an accepted answer with an empty response.
const TagAnswer kNoAnswer{};

// Raw layout: 80, a length byte, the response, two CRC bytes, one status byte. The length covers
// everything after itself, so 08 = 5 + 2 + 1.
TEST(AnswerCheckTest, AcceptanceAndCrcVerdict) {
    // Response 00 11 22 33 44 with its CRC 043E (low byte first).
    const TagAnswer clean = checkAnswer(0, "80080011223344043E00");
    EXPECT_TRUE(clean.valid());
    EXPECT_EQ(clean.response, "0011223344");
    EXPECT_EQ(clean.crcVerdict, QString());

    // Status byte "00": the CRC is not compared, even a wrong one.
    EXPECT_TRUE(checkAnswer(0, "80080011223344FFFF00").valid());

    // A nonzero status byte adds a verdict text that starts with two blanks and repeats the
    // status.
    const TagAnswer vouched = checkAnswer(0, "80080011223344043E02");
    EXPECT_TRUE(vouched.valid());
    EXPECT_EQ(vouched.crcVerdict, QStringLiteral("  02 -> CRC OK"));

    // One CRC digit differs (3F for 3E), so the answer is refused and its length drops from the
    // announced 8 to 0. The expected CRC is printed in the byte order of the answer.
    const TagAnswer damaged = checkAnswer(0, "80080011223344043F01");
    EXPECT_FALSE(damaged.valid());
    EXPECT_EQ(damaged.length, 0);
    EXPECT_EQ(damaged.crcVerdict, QStringLiteral("  01 -> CRC HS (expected=043E)"));

    // Not accepted: no verdict, nothing read.
    for (const auto& [status, text] : std::vector<std::pair<int, std::string>>{
             {5, "80080011223344043E00"},  // the board was not reached
             {1, "80080011223344043E00"},
             {0, "8700"},
             {0, "8008001122"},  // cut short of what its length announces
             {0, "80020011"},    // a length that leaves no room for CRC and status
             {0, "80ZZ"},
             {0, std::string(256, ' ')}}) {
        // The first two rows carry the sound answer from above, so only the call status can refuse
        // them. The others have status 0 and must be refused on their text alone.
        const TagAnswer t = checkAnswer(status, text);
        EXPECT_FALSE(t.accepted) << text;
        EXPECT_FALSE(t.valid()) << text;
        EXPECT_TRUE(t.crcVerdict.isEmpty()) << text;
    }

    // Length 3: accepted, with an empty response that no command takes for an answer.
    const TagAnswer empty = checkAnswer(0, "8003FFFF00");
    // accepted and valid() part ways here: 3 bytes are just CRC and status, which leaves no
    // response byte. Code that needs response data must ask valid().
    EXPECT_TRUE(empty.accepted);
    EXPECT_EQ(empty.length, 3);
    EXPECT_FALSE(empty.valid());
}

TEST(ReportTextsTest, ErrorCodesAndShortResults) {
    // A known code gives its text after the code in brackets; 00 alone has no brackets. Unknown
    // codes are echoed in the case they came in, and lower-case 0f is one of them, though 0F has
    // its own text in the block reads below.
    EXPECT_EQ(ErrorCodeText(QStringLiteral("13")),
              QStringLiteral("(13) Block was not successfully programmed"));
    EXPECT_EQ(ErrorCodeText(QStringLiteral("10")),
              QStringLiteral("(10) Block address not available"));
    EXPECT_EQ(ErrorCodeText(QStringLiteral("00")), QStringLiteral("No Error"));
    EXPECT_EQ(ErrorCodeText(QStringLiteral("0f")), QStringLiteral("(0f) Unknown error code"));
    EXPECT_EQ(ErrorCodeText(QStringLiteral("A3")), QStringLiteral("(A3) Unknown error code"));

    // The first response byte decides: 00 is success, 01 means an error code follows. Anything
    // else yields nullopt, the same as no answer, so a caller cannot tell those two apart from
    // this result.
    EXPECT_EQ(shortResult(response("00")), QStringLiteral("OK"));
    // Every error code alike, also those the error table knows.
    EXPECT_EQ(shortResult(response("010F")), QStringLiteral("0F : unknown error code"));
    EXPECT_EQ(shortResult(response("0112")), QStringLiteral("12 : unknown error code"));
    EXPECT_EQ(shortResult(response("02")), std::nullopt);
    EXPECT_EQ(shortResult(kNoAnswer), std::nullopt);
}

TEST(BlockLinesTest, SingleBlockReads) {
    // The fallback text, handed back unchanged when there is no answer to format.
    const QString box = QStringLiteral("8700");
    EXPECT_EQ(singleBlockLine(response("0011223344"), box, 4, false),
              QStringLiteral("11 22 33 44 "));
    // With the last argument true, the byte after the flags is the block's security status, set
    // off by three blanks before the data.
    EXPECT_EQ(singleBlockLine(response("000111223344"), box, 4, true),
              QStringLiteral("01   11 22 33 44 "));
    // Bytes the tag did not send read as blanks: the line keeps its width.
    EXPECT_EQ(singleBlockLine(response("001122"), box, 4, false), QStringLiteral("11 22       "));
    EXPECT_EQ(singleBlockLine(response("0110"), box, 4, false),
              QStringLiteral("(10) Block address not available"));
    // The first byte is neither 00 nor 01, so the number in brackets is that byte itself, not an
    // error code.
    EXPECT_EQ(singleBlockLine(response("02"), box, 4, false),
              QStringLiteral("(02) Answer format problemz"));
    EXPECT_EQ(singleBlockLine(kNoAnswer, box, 4, false), box);
}

TEST(BlockLinesTest, MultipleBlockReads) {
    // With the option flag each block takes 5 bytes, a status and 4 of data; without it, 4.
    EXPECT_EQ(multipleBlockLines(response("00"
                                          "00112233440155667788"),
                                 2, 4, true),
              (QStringList{"00   11 22 33 44 ", "01   55 66 77 88 "}));
    EXPECT_EQ(multipleBlockLines(response("00"
                                          "1122334455667788"),
                                 2, 4, false),
              (QStringList{"11 22 33 44 ", "55 66 77 88 "}));
    // With the option flag the third block starts at response byte 10.
    const QStringList three = multipleBlockLines(response("00"
                                                          "00AAAAAAAA"
                                                          "01BBBBBBBB"
                                                          "02CCCCCCCC"),
                                                 3, 4, true);
    EXPECT_EQ(three.last(), QStringLiteral("02   CC CC CC CC "));
    // Failures fill one line per requested block, so the list keeps its size: the count comes from
    // the argument, not from the answer.
    EXPECT_EQ(multipleBlockLines(response("010F"), 4, 4, false),
              QStringList(4, QStringLiteral("(0F) Error with no information given")));
    EXPECT_EQ(multipleBlockLines(kNoAnswer, 4, 4, false),
              QStringList(4, QStringLiteral("no detected answer")));
    EXPECT_EQ(multipleBlockLines(response("03"), 2, 4, false),
              QStringList(2, QStringLiteral("no Tag answer")));
    // A tag frame of response flags and CRC only, its response empty: a tag answered.
    EXPECT_EQ(multipleBlockLines(checkAnswer(0, "8003FFFF00"), 2, 4, false),
              QStringList(2, QStringLiteral("no Tag answer")));
    // A nonzero status byte and the option flag change nothing: an empty response still reads
    // differently from "no detected answer".
    EXPECT_EQ(multipleBlockLines(checkAnswer(0, "8003000005"), 2, 4, true),
              QStringList(2, QStringLiteral("no Tag answer")));
}

TEST(BlockLinesTest, SecurityStatusAndWrites) {
    // One flags byte, then one status byte per block, alternating 00 and 01 so that a shift by one
    // block would show.
    std::string statuses = "00";
    for (int i = 0; i < 32; ++i) statuses += i % 2 ? "01" : "00";
    const QStringList lines = securityStatusLines(response(statuses), 32);
    // Asserted, not expected, because the lines below index into the list.
    ASSERT_EQ(lines.size(), 32);
    EXPECT_EQ(lines[0], QStringLiteral("00"));
    EXPECT_EQ(lines[1], QStringLiteral("01"));
    EXPECT_EQ(securityStatusLines(response("000100"), 3),
              (QStringList{"01", "00", "  "}));  // a block the tag did not answer for
    EXPECT_EQ(securityStatusLines(response("0110"), 2),
              QStringList(2, QStringLiteral("(10) Block address not available")));
    EXPECT_EQ(securityStatusLines(kNoAnswer, 2),
              QStringList(2, QStringLiteral("no detected answer")));
    EXPECT_EQ(securityStatusLines(checkAnswer(0, "8003FFFF00"), 2),
              QStringList(2, QStringLiteral("no Tag answer")));

    const QString box = QStringLiteral("8700");
    // line is the full report and label the short mark beside it. The label is OK or HS when the
    // tag reported a result, and nullopt when the first byte is neither 00 nor 01.
    WriteOutcome ok = writeOutcome(response("00"), box);
    EXPECT_EQ(ok.line, QStringLiteral("(00) No error during Prog sequence"));
    EXPECT_EQ(ok.label, QStringLiteral("OK"));
    WriteOutcome locked = writeOutcome(response("0112"), box);
    EXPECT_EQ(locked.line, QStringLiteral("(12) Block is locked, content cannot be changed"));
    EXPECT_EQ(locked.label, QStringLiteral("HS"));
    EXPECT_EQ(writeOutcome(response("05"), box).line,
              QStringLiteral("(05) Answer format problemz"));
    EXPECT_EQ(writeOutcome(response("05"), box).label, std::nullopt);
    EXPECT_EQ(writeOutcome(kNoAnswer, box).line, box);
}

TEST(InventoryListTest, TagLinesAndTheirUid) {
    EXPECT_EQ(inventoryListHeader(), (QStringList{"\tUID\t\t\tDSFID", ""}));
    // The response holds flags, DSFID, then the UID low byte first; the line shows the UID high
    // byte first. The leading 00 is not the DSFID: it remains below when the response has none.
    const QString line =
        singleTagLine(response("0000"
                               "07060504030201E0"));
    EXPECT_EQ(line, QStringLiteral(" 00\tE001020304050607\t\t00"));
    // Reads back what singleTagLine wrote, so the tab layout of the line is a contract between the
    // two.
    EXPECT_EQ(uidOfListLine(line), QStringLiteral("E001020304050607"));
    EXPECT_EQ(singleTagLine(response("00")), QStringLiteral(" 00\t\t\t"));
    // Turns the displayed UID back into the byte order used in the frames above.
    EXPECT_EQ(frameOrderUid(QStringLiteral("E001020304050607")),
              QStringLiteral("07060504030201E0"));
}

TEST(InventoryListTest, AnticollisionRecordsReallyPresent) {
    // A record is 9 bytes: the DSFID, then the UID low byte first.
    const std::string a =
        "1A"
        "01020304050607E0";
    const std::string b =
        "2B"
        "11121314151617E0";
    // Length 13 hex is 19 bytes: the count byte and two records of 9. These answers carry no CRC
    // or status byte after the records.
    const auto two = anticollisionRecords(0,
                                          "8013"
                                          "02" +
                                              a + b);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].uid, QStringLiteral("E007060504030201"));
    EXPECT_EQ(two[0].dsfid, QStringLiteral("1A"));
    EXPECT_EQ(two[1].uid, QStringLiteral("E017161514131211"));
    // The list number is printed as two hex digits, so 10 becomes 0A.
    EXPECT_EQ(inventoryListLine(10, two[1].uid, two[1].dsfid),
              QStringLiteral(" 0A\tE017161514131211\t\t2B"));

    // A count beyond the records the answer holds lists only those present.
    EXPECT_EQ(anticollisionRecords(0,
                                   "8013"
                                   "05" +
                                       a + b)
                  .size(),
              2u);
    // Length and count both promise two records, but the text ends 3 bytes into the second; a
    // partial record is dropped whole.
    EXPECT_EQ(anticollisionRecords(0,
                                   "8013"
                                   "02" +
                                       a + "2B1112")
                  .size(),
              1u);
    // A length one short of two records (the count byte and 9 bytes each) holds one.
    EXPECT_EQ(anticollisionRecords(0,
                                   "8012"
                                   "02" +
                                       a + b)
                  .size(),
              1u);
    EXPECT_TRUE(anticollisionRecords(0, "800100").empty());
    EXPECT_TRUE(anticollisionRecords(0, "8000").empty());
    EXPECT_TRUE(anticollisionRecords(5,
                                     "8013"
                                     "02" +
                                         a + b)
                    .empty());
    EXPECT_TRUE(anticollisionRecords(0, "8200").empty());
    // A length or a count that is not hex is a damaged answer: no tag is read from it,
    // though its first digit would read as a count of one.
    for (const std::string damaged : {"801Z02", "80131Z", "8013Z1"}) {
        SCOPED_TRACE(damaged);
        EXPECT_TRUE(anticollisionRecords(0, damaged + a + b).empty());
    }
    // Fourteen records need 1 + 14 * 9 = 127 bytes, well within the announced 255, and all are in
    // the text. The result of 13 is therefore a limit of the parser itself.
    std::string fourteen =
        "80FF"
        "0E";
    for (int i = 0; i < 14; ++i) fourteen += a;
    EXPECT_EQ(anticollisionRecords(0, fourteen).size(), 13u);
}

TEST(SystemInfoTest, LinesAndTheWidthOfTheBlockCount) {
    // Flags, the information flags 0F, the UID low byte first, DSFID 11 and AFI 22: 12 bytes
    // before the memory fields.
    const std::string head =
        "000F"
        "07060504030201E0"
        "11"
        "22";
    // The block count's width follows from the response length: 15 bytes here mean one byte, 16 in
    // the next case mean two. The last argument is deliberately the opposite width in both.
    const QStringList one = systemInfoLines(response(head + "3F"
                                                            "03"
                                                            "2A"),
                                            2);
    EXPECT_EQ(
        one, (QStringList{" UID : \t\tE001020304050607", " DSFID : \t\t11h", " AFI : \t\t22h",
                          " Memory size : \t3Fh", " Block size : \t03h", " IC reference : \t2Ah"}));
    // Two bytes of block count, low byte first, shown high byte first; whatever the
    // window's address bytes say.
    const QStringList two = systemInfoLines(response(head + "FF07"
                                                            "03"
                                                            "2A"),
                                            1);
    EXPECT_EQ(two[3], QStringLiteral(" Memory size : \t07FFh"));
    EXPECT_EQ(two[4], QStringLiteral(" Block size : \t03h"));
    EXPECT_EQ(two[5], QStringLiteral(" IC reference : \t2Ah"));

    // Information flags 0B lack the bit for memory size (04), so the IC reference directly follows
    // the AFI. The memory line stays in the list as N.A., which keeps the later lines at their
    // indexes.
    const QStringList b = systemInfoLines(response("000B"
                                                   "07060504030201E0"
                                                   "11"
                                                   "22"
                                                   "2A"),
                                          1);
    EXPECT_EQ(b[3], QStringLiteral(" Memory size : \tN.A."));
    EXPECT_EQ(b[5], QStringLiteral(" IC reference : \t2Ah"));

    // Two-byte responses are too short for the fields, so the second byte is reported as a code,
    // whether the first is 00 or 01.
    EXPECT_EQ(systemInfoLines(response("0007"), 1), QStringList{"07 : unknown error code"});
    EXPECT_EQ(systemInfoLines(response("0003"), 1),
              QStringList{"error code 03 : cmd option not supported"});
    EXPECT_EQ(systemInfoLines(response("010F"), 1), QStringList{"error code 0F : other error"});
    EXPECT_EQ(systemInfoLines(response("0101"), 1), QStringList{"01 : unknown error code"});
    EXPECT_EQ(systemInfoLines(response("0000"), 1), QStringList{"No Error"});
}

TEST(EnergyHarvestingTest, ReadResults) {
    // Three outcomes must stay distinct: a text, possibly empty, for a successful read; XX when a
    // tag answered but gave no usable result; nullopt when nothing answered.
    EXPECT_EQ(ehReadResult(response("0001")), QStringLiteral("01"));
    EXPECT_EQ(ehReadResult(response("00")), QString());  // the flags alone
    EXPECT_EQ(ehReadResult(response("010F")), QStringLiteral("XX"));
    EXPECT_EQ(ehReadResult(response("02")), QStringLiteral("XX"));
    EXPECT_EQ(ehReadResult(checkAnswer(0, "8003FFFF00")), QStringLiteral("XX"));
    EXPECT_EQ(ehReadResult(kNoAnswer), std::nullopt);
}

}  // namespace
