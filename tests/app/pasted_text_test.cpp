// Where a window's command says what becomes of the blanks in a text pasted into its
// entry box, the box takes such a paste and the command does what it says. Where the
// command would pass the characters that are not hex digits to the board as they stand,
// they never get there: the box refuses the paste whole with the beep, or the command
// refuses the text by its box's name.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <string>
#include <vector>

#include "boardtools/board_tools_window.hpp"
#include "entry_keys.hpp"
#include "every_window.hpp"
#include "widgets/hex_entry_box.hpp"

namespace {

using K = core::WindowKind;

enum class Route { Typed, Pasted };  // Pasted: by every way a paste reaches a box

struct Example {
    const char* what;
    apptest::WindowCase window;
    const char* box;
    Route route;
    const char* text;
    bool taken;          // the text stands in the box as it came, without a beep
    const char* button;  // clicked once the box is left
    const char* sent;    // what the board is sent, nullptr for nothing
    const char* logged;  // how the log's last entry begins, nullptr where not looked at
};

const apptest::WindowCase kBoardTools{K::BoardTools, {}};
const apptest::WindowCase kIso15693{K::Iso15693, QStringLiteral("VEL-C")};
const apptest::WindowCase kIso14443a{K::Iso14443A, QStringLiteral("ISO14443-A")};
const apptest::WindowCase kIso14443b{K::Iso14443B, QStringLiteral("ISO14443-B")};
const apptest::WindowCase kIso18092{K::Iso18092, QStringLiteral("ISO18092")};

constexpr char kKvBox[] = "txtAnyKVCmdRequest";
constexpr char kKvSend[] = "cmdSendAnyKVCmdRequest";
constexpr char kKvSent[] = ">>> TQ73RNDll_KVCmd, 010100\r\n\t\t<<< ";
constexpr char kNoRequest[] =
    ">>> TQ73RNDll_KVCmd, \r\n\t\t<<< Command not sent = no request found";
constexpr char kBadFormat[] =
    ">>> TQ73RNDll_KVCmd, \r\n\t\t<<< Command not sent = request format problem";
// A frame copied with a letter O where a zero belongs.
constexpr char kNotHexFrame[] = "26 01 0O";

const Example kExamples[] = {
    // The raw command of the board tools: its length counts the blanks, then they go.
    {"an empty box sends nothing", kBoardTools, kKvBox, Route::Typed, "", true, kKvSend, nullptr,
     kNoRequest},
    {"three digits are refused as odd", kBoardTools, kKvBox, Route::Typed, "010", true, kKvSend,
     nullptr, kBadFormat},
    {"two bytes go behind 01", kBoardTools, kKvBox, Route::Typed, "0100", true, kKvSend, "010100",
     kKvSent},
    {"six characters, blanks among them, send the two bytes", kBoardTools, kKvBox, Route::Pasted,
     "01 00 ", true, kKvSend, "010100", kKvSent},
    {"five characters are refused as odd", kBoardTools, kKvBox, Route::Pasted, "01 00", true,
     kKvSend, nullptr, kBadFormat},
    // Half a byte, or the transceiver's prefix alone, is no command.
    {"an even text of three digits sends nothing", kBoardTools, kKvBox, Route::Pasted, "01 0", true,
     kKvSend, nullptr, kBadFormat},
    {"blanks alone send nothing", kBoardTools, kKvBox, Route::Pasted, "  ", true, kKvSend, nullptr,
     kNoRequest},
    // Only blanks go: a tab would reach the transceiver.
    {"a tab is refused", kBoardTools, kKvBox, Route::Pasted, "01\t00 ", false, kKvSend, nullptr,
     kNoRequest},

    // The free frames are sent as the box holds them: a paste that is not hex never gets
    // in; the blanks of a frame copied from a log go when the box is left.
    {"ISO15693 frame not hex", kIso15693, "txt_ISO15693_AnyFrame", Route::Pasted, kNotHexFrame,
     false, "cmd_ISO15693_SendFrame", nullptr, nullptr},
    {"ISO15693 frame with blanks", kIso15693, "txt_ISO15693_AnyFrame", Route::Pasted, "26 01 00",
     true, "cmd_ISO15693_SendFrame", "260100", nullptr},
    {"ISO18092 frame not hex", kIso18092, "txt_ISO18092_AnyFrame", Route::Pasted, kNotHexFrame,
     false, "cmd_ISO18092_SendFrame", nullptr, nullptr},
    {"ISO18092 frame with blanks", kIso18092, "txt_ISO18092_AnyFrame", Route::Pasted,
     "06 00 FF FF 00 00", true, "cmd_ISO18092_SendFrame", "0600FFFF0000", nullptr},
    {"ISO14443-A frame not hex", kIso14443a, "txt_ISO14443A_AnyFrame", Route::Pasted, kNotHexFrame,
     false, "cmd_ISO14443A_SendFrame", nullptr, nullptr},
    {"ISO14443-B frame not hex", kIso14443b, "txt_ISO14443B_AnyFrame", Route::Pasted, kNotHexFrame,
     false, "cmd_ISO14443B_SendFrame", nullptr, nullptr},

    // The ISO15693 tag box takes a paste as it comes; sixteen characters that are not all
    // hex digits choose no tag, and SELECT goes without a UID.
    {"ISO15693 tag not hex", kIso15693, "txtTransponderUID", Route::Pasted, "E0020304050607ZZ",
     true, "cmdSelect", "0225", nullptr},
    // The data for SELECT goes into the frame as the box holds it: blanks or not, text
    // that is not hex is refused by name at the click.
    {"data for SELECT with blanks", kIso14443a, "txtUIDforSelect123", Route::Pasted, "88 04 A1 B2",
     true, "cmd_ISO14443A_Select_0", nullptr, nullptr},
};

// The route's ways of bringing text: typed key by key, or each way a paste comes.
std::vector<testsupport::PasteRoute> waysOf(Route route) {
    if (route == Route::Pasted) return testsupport::pasteRoutes();
    return {
        {"typed", [](QLineEdit* box, const QString& text) { testsupport::typeKeys(box, text); }}};
}

TEST(PastedText, EachBoxDoesWithBlanksAndOtherCharactersWhatItsCommandSays) {
    apptest::Program program;
    program.tc.ui.allowAnyMessage();
    std::vector<std::string> sent;
    program.watched.watch = [&sent](reader::ReaderFunction f, std::string_view request) {
        if (f == reader::ReaderFunction::KvCmd || f == reader::ReaderFunction::SendReceive)
            sent.emplace_back(request);
    };
    for (const Example& e : kExamples) {
        for (const testsupport::PasteRoute& way : waysOf(e.route)) {
            SCOPED_TRACE(std::string(e.what) + ", " + way.name);
            core::ToolWindow* w = program.open(e.window);
            ASSERT_NE(w, nullptr);
            auto* box = w->findChild<QLineEdit*>(QLatin1String(e.box));
            auto* button = w->findChild<QAbstractButton*>(QLatin1String(e.button));
            ASSERT_NE(box, nullptr);
            ASSERT_NE(button, nullptr);
            box->clear();
            const int beeps = program.tc.ui.beeps();
            way.bring(box, QLatin1String(e.text));
            EXPECT_EQ(box->text(), e.taken ? QLatin1String(e.text) : QString());
            EXPECT_EQ(program.tc.ui.beeps(), beeps + (e.taken ? 0 : 1));
            // The user leaves the box for the button.
            if (auto* hex = qobject_cast<widgets::HexEntryBox*>(box)) hex->commit();
            sent.clear();
            button->click();
            EXPECT_EQ(sent, e.sent ? std::vector<std::string>{e.sent} : std::vector<std::string>{});
            if (e.logged) {
                auto* tools = qobject_cast<boardtools::BoardToolsWindow*>(w);
                ASSERT_NE(tools, nullptr);
                const QString& log = tools->windowLogText();
                EXPECT_TRUE(log.mid(log.lastIndexOf(QLatin1String(">>> ")))
                                .startsWith(QLatin1String(e.logged)))
                    << log.right(200).toStdString();
            }
            program.close(e.window.kind);
        }
    }
}

}  // namespace
