// Every check of hexadecimal text in the program, walked over one table of characters.
// It lives with the shell's tests because their program links every folder: the checks
// stand in core, transceiver, widgets, the script language, the board tools, the settings
// file and the simulated board.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <functional>
#include <string>
#include <vector>

#include "boardtools/board_tools_logic.hpp"
#include "core/hex_checks.hpp"
#include "core/settings_file.hpp"
#include "entry_keys.hpp"
#include "script/language.hpp"
#include "shell/main_window.hpp"
#include "simboard/board_config.hpp"
#include "simboard/hex.hpp"
#include "test_context.hpp"
#include "transceiver/hex_text.hpp"
#include "widgets/hex_entry_box.hpp"

namespace {

using widgets::HexEntryBox;
using Kind = HexEntryBox::Kind;

// What each check takes, as a person says it: the digits and the capitals A to F, and the
// small letters too where the check takes lower case.
constexpr char kCapitals[] = "0123456789ABCDEF";
constexpr char kEitherCase[] = "0123456789ABCDEFabcdef";

struct HexCheck {
    std::string name;
    const char* takes;
    // Whether the check takes text holding `c` in a digit's place.
    std::function<bool(char c)> takesCharacter;
};

QString text(char c, const char* before = "", const char* after = "") {
    return QLatin1String(before) + QLatin1Char(c) + QLatin1String(after);
}

// A box of `kind` on its own.
struct Box {
    testsupport::TestContext t;
    HexEntryBox box;
    explicit Box(Kind kind) : box(*t.ctx, kind) {}
};

void typeInto(QWidget& box, char c) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text(c));
    QCoreApplication::sendEvent(&box, &press);
}

std::vector<HexCheck> everyHexCheck() {
    std::vector<HexCheck> checks = {
        // The shared checks every window's commands go through, with their message boxes.
        {"a box's pasted text (IsHexBox)", kEitherCase,
         [](char c) {
             testsupport::ScriptedUi ui;
             ui.allowAnyMessage();
             return core::IsHexBox(ui, text(c, "0"), QStringLiteral("AFI"));
         }},
        {"an address (IsHexAddress)", kEitherCase,
         [](char c) {
             testsupport::ScriptedUi ui;
             ui.allowAnyMessage();
             return core::IsHexAddress(ui, text(c, "1"));
         }},
        {"an address of a memory of 256 blocks (IsMemoryAddress)", kEitherCase,
         [](char c) {
             testsupport::ScriptedUi ui;
             ui.allowAnyMessage();
             return core::IsMemoryAddress(ui, text(c), 0xFF);
         }},
        {"spaced data, a byte's first digit (IsHexData)", kEitherCase,
         [](char c) {
             testsupport::ScriptedUi ui;
             ui.allowAnyMessage();
             return core::IsHexData(ui, text(c, "", "0 "), true);
         }},
        {"spaced data, a byte's second digit (IsHexData)", kEitherCase,
         [](char c) {
             testsupport::ScriptedUi ui;
             ui.allowAnyMessage();
             return core::IsHexData(ui, text(c, "0", " "), true);
         }},
        {"unspaced data, a byte's first digit (IsHexData)", kEitherCase,
         [](char c) {
             testsupport::ScriptedUi ui;
             ui.allowAnyMessage();
             return core::IsHexData(ui, text(c, "", "0"), false);
         }},
        {"unspaced data, a byte's second digit (IsHexData)", kEitherCase,
         [](char c) {
             testsupport::ScriptedUi ui;
             ui.allowAnyMessage();
             return core::IsHexData(ui, text(c, "0"), false);
         }},
        // Answers and fields read as hex text.
        {"a digit's value (hexDigitValue)", kEitherCase,
         [](char c) { return transceiver::hexDigitValue(QLatin1Char(c)) >= 0; }},
        {"hex text (isHexText: the console's frame boxes, answers)", kEitherCase,
         [](char c) {
             return transceiver::isHexText(std::string{'0', c});
         }},
        {"an answer's byte, its first digit (hexByteAt)", kEitherCase,
         [](char c) { return transceiver::hexByteAt(text(c, "", "0"), 0) >= 0; }},
        {"an answer's byte, its second digit (hexByteAt)", kEitherCase,
         [](char c) { return transceiver::hexByteAt(text(c, "0"), 0) >= 0; }},
        {"a field's leading digits (hexValue)", kEitherCase,
         [](char c) {
             return transceiver::hexValue(std::string{'1', c}) != 1;
         }},
        // A script line: the run reads it cleaned (in capitals), and the check of its data
        // takes capitals only.
        {"a script line's data, as the run reads the line", kEitherCase,
         [](char c) {
             const script::CleanedLine cleaned =
                 script::cleanLine(text(c, "TQ73RNDLL_SELECT,", "0"));
             const script::CheckedLine line = script::checkLine(cleaned.text);
             return !line.error.has_value();
         }},
        {"a cleaned script line's data (checkLine)", kCapitals,
         [](char c) {
             return !script::checkLine(text(c, "TQ73RNDLL_SELECT,", "0")).error.has_value();
         }},
        {"a board tools raw command", kEitherCase,
         [](char c) {
             return boardtools::checkRawCommand(text(c, "", "0")).verdict ==
                    boardtools::RawCommand::Verdict::Send;
         }},
        // Files: the settings file's background colour, simulated-board.ini.
        {"the settings file's background colour (&h and hex digits)", kEitherCase,
         [](char c) {
             const auto record = core::parseUsageRecord(QByteArray("\"C:\\\\TQ73RN\",\"&h") + c +
                                                        QByteArray("0\"\r\n"));
             return record && shell::colourFromSetting(record->colour).has_value();
         }},
        {"simulated-board.ini, a board byte", kEitherCase,
         [](char c) {
             const simboard::ParsedBoardIni ini =
                 simboard::parseBoardIni(std::string("[board]\ninterfacepinstate=") + c + "1\n");
             return ini.warnings.empty();
         }},
        {"simulated-board.ini, a tag's UID", kEitherCase,
         [](char c) {
             const simboard::ParsedBoardIni ini = simboard::parseBoardIni(
                 std::string("[tag.1]\nkind=iso14443a\nuid=010203") + c + "0\n");
             return ini.warnings.empty();
         }},
        {"the simulated board's reading of a request, a first digit", kEitherCase,
         [](char c) {
             return simboard::parseHex(std::string{c, '0'}).has_value();
         }},
        {"the simulated board's reading of a request, a second digit", kEitherCase,
         [](char c) {
             return simboard::parseHex(std::string{'0', c}).has_value();
         }},
        // A plain box with a mask's hex places: the guard beeps at what the places drop.
        {"a masked box's hex place, pasted", kEitherCase,
         [](char c) {
             testsupport::ScriptedUi ui;
             QLineEdit box;
             box.setInputMask(QStringLiteral("HH"));
             widgets::refuseTextThatDoesNotFit(&box, ui);
             testsupport::pasteWithKeys(&box, text(c));
             const bool beeped = ui.beeps() > 0;
             EXPECT_EQ(box.text() == text(c), !beeped) << "the box and its beep disagree";
             return !beeped;
         }},
        // The UID box judges pasted text when it is left: sixteen digits.
        {"a UID box's text when left", kEitherCase,
         [](char c) {
             Box b(Kind::Uid);
             b.box.setText(text(c, "000000000000000"));
             return b.box.commit() && !b.t.ctx->values.TransponderUID.isEmpty();
         }},
    };
    // Each kind of hex box: a typed key, a paste (the UID box takes any paste and judges it
    // when left, above) and a window's own write, which shows red when it is not hex.
    const struct {
        Kind kind;
        const char* name;
    } kinds[] = {
        {Kind::Request, "request"},
        {Kind::Byte, "byte"},
        {Kind::FrameByte, "frame byte"},
        {Kind::FourByte, "four-byte"},
        {Kind::MaskLength, "mask"},
        {Kind::Address, "address"},
        {Kind::Data, "data"},
        {Kind::RawFrame, "raw frame"},
        {Kind::Uid, "UID"},
    };
    for (const auto& k : kinds) {
        const Kind kind = k.kind;
        checks.push_back({std::string("a ") + k.name + " box's key", kEitherCase, [kind](char c) {
                              Box b(kind);
                              typeInto(b.box, c);
                              return b.box.text() == text(c);
                          }});
        if (kind != Kind::Uid) {
            checks.push_back(
                {std::string("a ") + k.name + " box's paste", kEitherCase, [kind](char c) {
                     Box b(kind);
                     testsupport::pasteWithKeys(&b.box, text(c));
                     return b.box.text() == text(c);
                 }});
        }
        checks.push_back({std::string("a ") + k.name + " box's text written by its window",
                          kEitherCase, [kind](char c) {
                              Box b(kind);
                              b.box.setText(text(c));
                              return b.box.holdsValidText();
                          }});
    }
    return checks;
}

// Each check takes 0 to 9 and A to F (a to f where it takes lower case) and refuses every
// other printable character: the ones beside the ranges ("/" ":" "@" "G" "`" "g") most of
// all, where a bound written one off lets one in or keeps one out.
TEST(EveryHexCheck, TakesTheDigitsAndLettersItStatesAndNothingBesideThem) {
    for (const HexCheck& check : everyHexCheck()) {
        SCOPED_TRACE(check.name);
        std::string wronglyTaken;
        std::string wronglyRefused;
        for (char c = '!'; c <= '~'; ++c) {
            const bool expected = std::string(check.takes).find(c) != std::string::npos;
            if (check.takesCharacter(c) == expected) continue;
            (expected ? wronglyRefused : wronglyTaken) += c;
        }
        EXPECT_EQ(wronglyRefused, "") << "refused, though it takes " << check.takes;
        EXPECT_EQ(wronglyTaken, "") << "taken, though it takes only " << check.takes;
    }
}

}  // namespace
