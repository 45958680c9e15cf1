/*
 * Checks the text the console derives from a reader's answer, given as hex digits. The panel
 * decoders turn an answer into a list of optional lines, which a helper flattens to plain strings
 * so that a table row can be compared whole, order and count included. The last test covers the
 * step that chooses what the answer box shows and whether the answer goes on to be decoded; it is
 * called on its own, with no decoder behind it. The tests share no state.
 */
#include "console/answer_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using console::ExplainLines;

namespace {

// Lines as text, "-" for a hidden box.
std::vector<std::string> shown(const ExplainLines& lines) {
    std::vector<std::string> out;
    // An empty line stays an empty string, so a box shown with no text differs from a hidden one.
    for (const auto& l : lines) out.push_back(l ? l->text : "-");
    return out;
}

using Lines = std::vector<std::string>;

}  // namespace

// The wording depends on the command as well as the code: 00 reads OK under 08 but "Data was
// successfully sent" under 09. In a SendRecv frame such as 80 05 1122 AABB 00, the last byte is
// the protocol result, the two before it are the CRC, and what remains is the tag answer, which
// may be empty.
TEST(AnswerDecoder, GenericPanelExplainsEachCommandsCodes) {
    struct Case {
        const char* command;
        // Two hex digits per byte: the code, the length, then the data. An answer may stop early;
        // a missing code or length then leaves a blank before the colon.
        std::string answer;
        // Empty where the decoder returns no lines at all, as for 82 under 01 and 04, although 08
        // and 09 have a wording for that same code.
        Lines lines;
    };
    const std::vector<Case> cases = {
        // IDN: the characters of every data byte but the last two.
        {"01",
         "000F54513733524E2D53494D2D32410102",
         {"00 : Result code = OK", "0F : Lenght of Data (15)", "TQ73RN-SIM-2A"}},
        // A character code past 7F is shown as the byte the board sent.
        {"01",
         "0005E941420102",
         {"00 : Result code = OK", "05 : Lenght of Data (5)",
          "\xE9"
          "AB"}},
        {"01", "8200", {}},
        // SendRecv frames: tag answer, CRC, protocol result.
        {"04",
         "80051122AABB00",
         {"80 : Result code = OK", "05 : Lenght of Data (5)", "11 22 : Tag answer", "AA BB : CRC",
          "00 : Protocol result"}},
        {"04",
         "8003AABB00",
         {"80 : Result code = OK", "03 : Lenght of Data (3)", ": Tag answer", "AA BB : CRC",
          "00 : Protocol result"}},
        // Too short for a CRC and a result: the missing bytes are left out.
        {"04",
         "800100",
         {"80 : Result code = OK", "01 : Lenght of Data (1)", ": Tag answer", "  : CRC",
          "00 : Protocol result"}},
        {"04",
         "8000",
         {"80 : Result code = OK", "00 : Lenght of Data (0)", ": Tag answer", "  : CRC",
          " : Protocol result"}},
        {"04", "90040A", {"90 : Error code = ", "04 : Valid bits (4)", "ACK"}},
        {"04", "900401", {"90 : Error code = ", "04 : Valid bits (4)", "NAK"}},
        {"04", "900404", {"90 : Error code = ", "04 : Valid bits (4)", "NAK"}},
        {"04", "900755", {"90 : Error code = ", "07 : Valid bits (7)", "????"}},
        {"04", "8600", {"86 : Error code = Communication error", "00 : Lenght of Data (0)"}},
        {"04",
         "8700",
         {"87 : Error code = Frame wait time out or no TAG", "00 : Lenght of Data = 0"}},
        {"04", "8800", {"88 : Error code = Invalid SOF", "00 : Lenght of Data (0)"}},
        {"04",
         "8E00",
         {"8E : Error code = Reception lost without EOF received", "00 : Lenght of Data (0)"}},
        {"04", "8200", {}},
        {"04", "", {}},
        // RdReg: every data byte.
        {"08", "00020102", {"00 : Result code = OK", "02 : Lenght of Data (2)", "Data : 01 02 "}},
        {"08", "0000", {"00 : Result code = OK", "00 : Lenght of Data (0)", "Data : "}},
        {"08", "8200", {"82 : Error code = Invalid command lenght", "00 : Lenght of Data (0)"}},
        {"08", "8700", {"87 : Error code ", "00 : Lenght of Data (0)"}},
        {"08", "", {" : Error code ", " : Lenght of Data (0)"}},
        {"09",
         "0000",
         {"00 : Result code = Data was successfully sent", "00 : Lenght of Data (0)"}},
        {"09", "8200", {"82 : Error code = Invalid command lenght", "00 : Lenght of Data (0)"}},
        {"09", "8C00", {"8C : Error code ", "00 : Lenght of Data (0)"}},
        {"0A", "5500", {"55 : Pseudo-response of 0x55", "00 : Lenght of Data (0)"}},
        {"0A", "55", {"55 : Pseudo-response of 0x55", " : Lenght of Data (0)"}},
        {"0A", "0000", {"00 : Result code = OK", "00 : Lenght of Data (0)"}},
        {"0A", "8300", {"83 : Error code ", "00 : Lenght of Data (0)"}},
        // BaudRate has no line of its own for an invalid length.
        {"0A", "8200", {"82 : Error code ", "00 : Lenght of Data (0)"}},
        // Echo shows only the raw answer.
        {"55", "5500", {}},
    };
    for (const auto& c : cases) {
        // The streamed command and answer identify the row, since EXPECT_EQ lets the loop run on
        // after a mismatch.
        EXPECT_EQ(shown(console::decodeGenericAnswer(c.command, c.answer)), c.lines)
            << c.command << " " << c.answer;
    }
}

TEST(AnswerDecoder, ProtocolSelectAndIdlePanels) {
    // With no data the third line is still present but empty; a hidden box would read "-" and fail
    // the comparison.
    EXPECT_EQ(shown(console::decodeProtocolSelectAnswer("0000")),
              (Lines{"00 : Result code = OK", "00 : Lenght of Data (0)", ""}));
    // Of the data bytes 41 01 02 the last two are dropped, as for IDN, and 41 is shown as the
    // character A.
    EXPECT_EQ(shown(console::decodeProtocolSelectAnswer("0003410102")),
              (Lines{"00 : Result code = OK", "03 : Lenght of Data (3)", "A"}));
    EXPECT_EQ(shown(console::decodeProtocolSelectAnswer("8200")), Lines{});

    // The data byte 01 is counted in the length but gets no line.
    EXPECT_EQ(shown(console::decodeIdleAnswer("000101")),
              (Lines{"00 : Result code = Device exits from Idle mode", "01 : Lenght of Data (1)"}));
    EXPECT_EQ(shown(console::decodeIdleAnswer("8200")),
              (Lines{"82 : Error code = Invalid command lenght", "00 : Lenght of Data (0)"}));
    // Idle words every other code alike, the no-tag code included.
    EXPECT_EQ(shown(console::decodeIdleAnswer("8700")),
              (Lines{"87 : Error code ", "00 : Lenght of Data (0)"}));
}

// The rows fix an order of checks. A non-empty malformed answer that the library wrote gives the
// incorrect-data text whatever the status. Failing that, a nonzero status gives the transaction
// error, even for a well-formed answer such as 8700. With status 0, only a well-formed answer is
// decoded.
TEST(AnswerDecoder, VerdictOnTheAnswerBox) {
    using console::FailureText;
    using console::judgeAnswer;
    const std::string blanks(256, ' ');
    // A well-formed answer is decoded whatever its size.
    const std::string long80 = "8064" + std::string(200, 'A');
    // 3E is 62 data bytes, so 124 digits follow the 4 of code and length, 128 characters in all.
    const std::string exactly128 = "003E" + std::string(124, '0');
    struct Case {
        int status;
        std::string answer;
        bool hadNul;
        // Chooses the wording of the transaction error alone: WithStatus adds the status and, in
        // parentheses, the answer's first two characters, so blanks give two spaces and an empty
        // answer gives (). The incorrect-data text is the same for both.
        FailureText failure;
        std::string box;
        // In these rows true goes only with the unchanged answer in the box.
        bool decode;
    };
    const std::vector<Case> cases = {
        {0, "0000", true, FailureText::Generic, "0000", true},
        {0, long80, true, FailureText::Generic, long80, true},
        {0, exactly128, true, FailureText::WithStatus, exactly128, true},
        {0, "55", true, FailureText::Generic, "55", true},
        {0, "5", true, FailureText::Generic, "Not correct data sent by DEMO-TQ73RN-A", false},
        {0, blanks, false, FailureText::Generic, "Not correct data sent by DEMO-TQ73RN-A", false},
        {0, "80ZZ", true, FailureText::Generic, "Not correct data sent by DEMO-TQ73RN-A", false},
        {0, "8005AABB", true, FailureText::WithStatus, "Not correct data sent by DEMO-TQ73RN-A",
         false},
        // Four characters are a result code and a length: the length must hold too.
        {0, "8005", true, FailureText::Generic, "Not correct data sent by DEMO-TQ73RN-A", false},
        {0, "800", true, FailureText::Generic, "Not correct data sent by DEMO-TQ73RN-A", false},
        // A bad answer the library wrote outranks a failed status...
        {5, "80ZZ", true, FailureText::Generic, "Not correct data sent by DEMO-TQ73RN-A", false},
        {1, "8005AABB", true, FailureText::WithStatus, "Not correct data sent by DEMO-TQ73RN-A",
         false},
        // ...but a failed call that left the buffer untouched is a broken link.
        {5, blanks, false, FailureText::Generic,
         "Transaction error : Check your reader connections", false},
        {5, blanks, false, FailureText::WithStatus, "Transaction error : 5 (  )", false},
        {-1, blanks, false, FailureText::WithStatus, "Transaction error : -1 (  )", false},
        {3, "", true, FailureText::Generic, "Transaction error : Check your reader connections",
         false},
        {3, "", true, FailureText::WithStatus, "Transaction error : 3 ()", false},
        {5, "8700", true, FailureText::WithStatus, "Transaction error : 5 (87)", false},
    };
    for (const auto& c : cases) {
        const auto v = judgeAnswer(c.status, c.answer, c.hadNul, c.failure);
        EXPECT_EQ(v.answerBox, c.box) << c.status << " " << c.answer;
        EXPECT_EQ(v.decode, c.decode) << c.status << " " << c.answer;
    }
}
