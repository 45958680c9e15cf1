// A paste by mistake never holds a window up: every one-line box of every window takes a
// few hundred characters at most, so a huge paste returns at once instead of being laid
// out. And every entry box holds its own limit, typed or pasted.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "entry_keys.hpp"
#include "every_view.hpp"
#include "transceiver/hex_text.hpp"
#include "widgets/hex_entry_box.hpp"

namespace {

// More than the longest request or answer with a blank after each byte (383), far less
// than a paste that takes seconds to lay out.
constexpr int kLongestLine = 512;
// A paste of that much returns within this; the sanitizer build runs several times slower,
// and a paste that lays out its text again and again takes seconds in either.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kAtOnceMs = 500;
#else
constexpr qint64 kAtOnceMs = 100;
#endif

TEST(EntryBoxLength, EveryBoxTakesAFewHundredCharactersAndAHugePasteReturnsAtOnce) {
    apptest::Program program;
    const QString huge(100000, QLatin1Char('A'));
    QApplication::clipboard()->setText(huge);
    int pasted = 0;
    program.forEveryWindow([&pasted](core::ToolWindow* w) {
        for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
            SCOPED_TRACE(box->objectName().toStdString());
            EXPECT_LE(box->maxLength(), kLongestLine);
            if (box->isReadOnly()) continue;
            QElapsedTimer took;
            took.start();
            box->selectAll();
            box->paste();
            if (auto* hex = qobject_cast<widgets::HexEntryBox*>(box)) hex->commit();
            QCoreApplication::processEvents();
            EXPECT_LT(took.elapsed(), kAtOnceMs);
            EXPECT_LE(box->text().size(), kLongestLine);
            ++pasted;
        }
    });
    EXPECT_GT(pasted, 50);
}

// Every entry box holds its length limit: what is typed or pasted up to it goes in whole,
// one character more never does. A paste that does not fit is refused whole with a beep,
// as text that is not hex is refused at Send: a box that kept the part that fits would
// send a value or a frame that the user never wrote.

// Marks a box whose limit is the width of the selected product's memory.
constexpr int kMemoryWidth = -1;
// Marks a raw-frame box: 382 characters long, for the longest request, 255 digits, with a
// blank after each of its 127 whole bytes; typed (no blanks) it takes those 255 digits.
constexpr int kRawFrame = -2;
constexpr int kRawFrameLength = 382;
constexpr int kLongestRequest = 255;

// The limit of every entry box of every window, by name (the members of an array share
// their name's limit), as the windows' descriptions give it. The request and data boxes
// take the longest request the reader library passes, 255 characters; a raw frame that
// request with a blank after each of its 127 whole bytes, 382; the console's SendRecv data
// the 255 bytes its one-byte length counts.
const std::map<QString, int>& entryBoxLimits() {
    static const std::map<QString, int> limits = {
        // Command console
        {"txtCode02Frame", 2},
        {"txtBitsByte0", 1},
        {"txtByte0Configuration", 2},
        {"txtBitsByte1", 1},
        {"txtByte1Configuration", 2},
        {"txtByte12Configuration", 2},
        {"txtCodeXXFrame", 2},
        {"txtCodeXXFrameData", 510},
        {"txtCode07Frame", 2},
        // Board tools
        {"txtAnyKVCmdRequest", 255},
        // Tag detection
        {"txtWUPeriod", 2},
        {"txtOscStart", 2},
        {"txtDacStart", 2},
        {"txtSwingsCnt", 2},
        {"txtTimeOut", 2},
        {"txt_TagDetection_DacDataL_value", 2},
        {"txt_TagDetection_DacDataH_value", 2},
        {"txt_TagDetection_AInitIdx_value", 2},
        // Script, and the ISO15693 window's loop count
        {"txtLOOPnumber", 9},
        // ISO15693
        {"txtInventoryOptionalAFI", 2},
        {"txtInventoryMaskLenght", 2},
        {"txtInventoryMaskValue", 2},
        {"txt_ISO15693_AnyFrame", kRawFrame},
        {"txtEHconfig", 2},
        {"txtWriteDOconfig", 2},
        {"txtTransponderUID", 16},
        // ISO15693, ISO14443-A and ISO14443-B
        {"txtUserAddress", kMemoryWidth},
        // ISO14443-B
        {"txt_ISO14443B_ReqB_SN", 1},
        {"txt_iso14443B_reqB_afi", 2},
        {"txt_ISO14443B_SN", 1},
        {"txt_ISO14443B_ChipID", 2},
        {"txtAttriBrequest_Pupi", 8},
        {"txtAttriBrequest_autorizedRespTime", 2},
        {"txtAttriBrequest_MaxFrameSize", 2},
        {"txtAttriBrequest_ISO14443compliant", 2},
        {"txtAttriBrequest_CID", 2},
        {"txt_ISO14443B_AnyFrame", kRawFrame},
        // ISO14443-A
        {"txtUIDforSelect123", 16},
        {"txtISO14443A_Anticol_Arg", 2},
        {"txtUID_cmdSelect", 16},
        {"txt_ISO14443A_transFlag", 2},
        {"txt_ISO14443A_AnyFrame", kRawFrame},
        // ISO18092
        {"txt_ISO18092_AnyFrame", kRawFrame},
    };
    return limits;
}

// Entry boxes left to tests of their own: the page-write panel's rows and fill box take
// bytes through an input mask; the ISO14443-A window's page-size box is never shown and
// only the window writes it.
bool maskedOrNeverShown(const QString& name) {
    return name == QLatin1String("PWData") || name == QLatin1String("mskFillPage") ||
           name == QLatin1String("txtPageSize");
}

// The name an array's member shares with the others: "txtUserAddress_1" is a
// "txtUserAddress".
QString arrayName(const QString& name) {
    static const QRegularExpression index(QStringLiteral("_\\d+$"));
    return QString(name).remove(index);
}

// The memory of a product in bytes, as its selection computes it: 64 for the small
// memory tags, the density's bytes for every other one.
int memoryBytes(const core::Product& p) {
    if (p.Reference == QLatin1String("SOLA-A") || p.Reference == QLatin1String("SOLT-A")) return 64;
    return p.Density * 1024 / 8;
}
int highestBlock(const core::Product& p) { return memoryBytes(p) / p.PageSize - 1; }

// The width of the block-address boxes, in hex digits, for a memory of `bytes` bytes, as
// the tag windows' load gives it: 1 up to 23 bytes, 2 up to 363, 3 up to 5793, 4 at 8192.
int addressWidth(int bytes) {
    if (bytes <= 23) return 1;
    if (bytes <= 363) return 2;
    if (bytes <= 5793) return 3;
    EXPECT_EQ(bytes, 8192) << "no width is known for this memory";
    return 4;
}

bool isIso14443aWindow(const QWidget* w) {
    return w->objectName() == QLatin1String("frmTQ73RN_ISO14443A_UI");
}

// Chooses a console command as the user does.
void chooseCommand(core::ToolWindow* console, const QString& entry) {
    auto* list = console->findChild<QComboBox*>(QStringLiteral("cboTQ73RN_CommandList"));
    ASSERT_NE(list, nullptr);
    const int i = list->findText(entry);
    ASSERT_GE(i, 0) << entry.toStdString();
    list->setCurrentIndex(i);
    emit list->activated(i);
}

// Types `limit` characters and one more, then pastes one character more than the limit
// and exactly the limit, as the keyboard and the clipboard bring them.
void holdsItsLimit(QLineEdit* box, int limit, const testsupport::ScriptedUi& ui) {
    EXPECT_EQ(box->maxLength(), limit == kRawFrame ? kRawFrameLength : limit);
    if (limit == kRawFrame) limit = kLongestRequest;
    // A read-only box takes nothing from the user; the window writes it whole.
    if (box->isReadOnly()) return;
    ASSERT_TRUE(box->isEnabled()) << "a box the walk cannot type into";
    // "1" is a digit of every kind: hex, decimal and bit.
    const QString full(limit, QLatin1Char('1'));
    box->clear();
    testsupport::typeKeys(box, full);
    EXPECT_EQ(box->text(), full);
    testsupport::typeKeys(box, QStringLiteral("1"));
    EXPECT_EQ(box->text(), full) << "a character typed past the limit got in";

    box->clear();
    const int beeps = ui.beeps();
    testsupport::pasteWithKeys(box, full + QLatin1Char('1'));
    EXPECT_EQ(box->text(), QString()) << "a paste one character too long was kept in part";
    EXPECT_EQ(ui.beeps(), beeps + 1) << "a paste one character too long was refused unheard";
    testsupport::pasteWithKeys(box, full);
    EXPECT_EQ(box->text(), full);
    EXPECT_EQ(ui.beeps(), beeps + 1);
}

// Hands every entry box of every window to `hold` with the name it shares with the other
// members of its array, the console with SendRecv chosen; the number of boxes handed.
template <class Hold>
int forEveryEntryBox(apptest::Program& program, Hold hold) {
    int held = 0;
    program.forEveryWindow([&](core::ToolWindow* w) {
        if (w->objectName() == QLatin1String("frmTQ73RN_UserInterface")) {
            // The data box is as long as the command shown needs: SendRecv's here. The
            // Protocol Select boxes of byte 1 and bytes 1 and 2 take typing once their
            // check boxes are ticked.
            chooseCommand(w, QStringLiteral(" 04 : SendRecv "));
            for (const char* optional : {"chkiso18092_SlotCounterByte1", "OptByte12optional"}) {
                auto* tick = w->findChild<QAbstractButton*>(QLatin1String(optional));
                if (tick) tick->click();
                EXPECT_NE(tick, nullptr) << optional;
            }
        }
        for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
            // The other one-line boxes only show what the window writes.
            if (!qobject_cast<widgets::HexEntryBox*>(box) && box->isReadOnly()) continue;
            const QString name = arrayName(box->objectName());
            if (maskedOrNeverShown(name)) continue;
            SCOPED_TRACE(box->objectName().toStdString());
            hold(w, box, name);
            ++held;
        }
    });
    return held;
}

// Holds every entry box of every window at its limit; the number of boxes held.
int holdEveryEntryBox(apptest::Program& program) {
    return forEveryEntryBox(program, [&](core::ToolWindow* w, QLineEdit* box, const QString& name) {
        const core::Product& product = program.tc.values().SelectedProduct;
        const auto limit = entryBoxLimits().find(name);
        if (limit == entryBoxLimits().end()) {
            ADD_FAILURE() << "an entry box whose limit the table does not give";
            return;
        }
        if (limit->second != kMemoryWidth) {
            holdsItsLimit(box, limit->second, program.tc.ui);
        } else if (isIso14443aWindow(w) && box->objectName().endsWith(QLatin1String("_1"))) {
            // The ISO14443-A window reads one address; its hidden "to" box holds the
            // highest block, whole, in two digits at least.
            EXPECT_FALSE(box->isVisibleTo(w));
            EXPECT_EQ(box->text(),
                      QString::number(highestBlock(product), 16).toUpper().rightJustified(2, '0'));
        } else {
            // As the load leaves them: "from" all zeros, "to" the highest block
            // address, both in the whole width.
            const int width = addressWidth(memoryBytes(product));
            EXPECT_EQ(box->text(), box->objectName().endsWith(QLatin1String("_0"))
                                       ? QString(width, QLatin1Char('0'))
                                       : QString::number(program.tc.values().AddressMask, 16)
                                             .toUpper()
                                             .rightJustified(width, QLatin1Char('0')));
            holdsItsLimit(box, width, program.tc.ui);
        }
    });
}

// The shipped products file with memories larger than the shipped ones: an ISO14443-A
// card of 2048 bytes and a TOPAZ of 512 (three-digit addresses), a memory tag and an
// ISO15693 tag of 8192 (four digits).
QByteArray withLargerMemories(QByteArray file) {
    const std::pair<const char*, const char*> larger[] = {
        {"\"ISO14443-A\",2,4,1,1,", "\"ISO14443-A\",16,4,1,1,"},
        {"\"TOPAZ\",1,1,1,1,", "\"TOPAZ\",4,1,1,1,"},
        {"\"SOLA-B\",4,4,1,1,", "\"SOLA-B\",64,4,1,1,"},
        {"\"VEL-C\",2,4,1,1,", "\"VEL-C\",64,4,2,2,"},
    };
    for (const auto& [shipped, edited] : larger) {
        EXPECT_TRUE(file.contains(shipped)) << shipped;
        file.replace(shipped, edited);
    }
    return file;
}

TEST(EntryBoxLength, EveryEntryBoxTakesItsLimitTypedOrPastedAndRefusesOneCharacterMore) {
    apptest::Program program;
    EXPECT_GT(holdEveryEntryBox(program), 300);
}

TEST(EntryBoxLength, AnAddressBoxIsAsWideAsItsProductsMemoryAlsoALargerOneThanShipped) {
    apptest::Program program;
    program.useProductsFile(withLargerMemories(program.productsFileContent()));
    EXPECT_GT(holdEveryEntryBox(program), 300);
}

// A paste is held to the same rule as typing: text holding a character that the box's
// key filter refuses typed is refused whole, with the beep of a refused key, as text too
// long is. Qt would take the paste whole, and a loop count "3x" or "12AB" would end its
// loop after one pass without a word.

// What a box takes typed: the digits of its kind, or any character (no key filter).
enum class Keys { Hex, Decimal, Bit, Any };
// What a paste may hold besides: the blanks and tabs between the bytes of a frame copied
// from a log, which go when the box is left; the blanks of a raw command, which its Send
// takes out; anything, for the ISO15693 tag box, whose leave rule judges pasted text as it
// comes.
enum class Pasted { AsTyped, FrameBlanks, Blanks, Anything };

struct BoxKeys {
    Keys keys = Keys::Hex;
    Pasted pasted = Pasted::AsTyped;
};

// The boxes whose keys are not the hex digits, by name; every other entry box takes hex
// digits, typed or pasted.
BoxKeys keysOf(const QString& name) {
    static const std::map<QString, BoxKeys> keys = {
        {"txtBitsByte0", {Keys::Bit}},
        {"txtBitsByte1", {Keys::Bit}},
        {"txt_ISO14443B_ReqB_SN", {Keys::Bit}},
        {"txt_ISO14443B_SN", {Keys::Bit}},
        // The ISO15693 window's and the script's loop counts.
        {"txtLOOPnumber", {Keys::Decimal}},
        {"txtUIDforSelect123", {Keys::Any, Pasted::Anything}},
        {"txtISO14443A_Anticol_Arg", {Keys::Any, Pasted::Anything}},
        {"txtTransponderUID", {Keys::Hex, Pasted::Anything}},
        {"txtAnyKVCmdRequest", {Keys::Hex, Pasted::Blanks}},
        {"txt_ISO15693_AnyFrame", {Keys::Hex, Pasted::FrameBlanks}},
        {"txt_ISO14443A_AnyFrame", {Keys::Hex, Pasted::FrameBlanks}},
        {"txt_ISO14443B_AnyFrame", {Keys::Hex, Pasted::FrameBlanks}},
        {"txt_ISO18092_AnyFrame", {Keys::Hex, Pasted::FrameBlanks}},
    };
    const auto k = keys.find(name);
    return k == keys.end() ? BoxKeys{} : k->second;
}

bool takesTyped(Keys keys, QChar c) {
    switch (keys) {
        case Keys::Hex:
            return transceiver::hexDigitValue(c) >= 0;
        case Keys::Decimal:
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        case Keys::Bit:
            return c == QLatin1Char('0') || c == QLatin1Char('1');
        case Keys::Any:
            return true;
    }
    return false;
}

bool takesPasted(const BoxKeys& k, QChar c) {
    switch (k.pasted) {
        case Pasted::Anything:
            return true;
        case Pasted::FrameBlanks:
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) return true;
            break;
        case Pasted::Blanks:
            if (c == QLatin1Char(' ')) return true;
            break;
        case Pasted::AsTyped:
            break;
    }
    // A typed control character edits the text; it never goes into it.
    return c.isPrint() && takesTyped(k.keys, c);
}

// Printable characters that some box takes and others refuse.
const QString kTypedProbes = QStringLiteral("0179aFgxZ- _.");
// And in a paste, the line end and the tab a copied line may bring.
const QString kPastedProbes = kTypedProbes + QStringLiteral("\n\t");

// Each probe typed alone into the emptied box, then pasted behind a "1" (alone into a box
// of one character): taken whole without a beep, or refused whole with one.
void holdsItsKeys(QLineEdit* box, const BoxKeys& k, const testsupport::ScriptedUi& ui) {
    // A read-only box takes nothing from the user; the window writes it whole.
    if (box->isReadOnly()) return;
    for (QChar c : kTypedProbes) {
        SCOPED_TRACE("typed '" + QString(c).toStdString() + "'");
        box->clear();
        const int beeps = ui.beeps();
        testsupport::typeKeys(box, QString(c));
        const bool taken = takesTyped(k.keys, c);
        EXPECT_EQ(box->text(), taken ? QString(c) : QString());
        EXPECT_EQ(ui.beeps(), beeps + (taken ? 0 : 1));
    }
    for (QChar c : kPastedProbes) {
        const QString pasted = box->maxLength() > 1 ? QStringLiteral("1") + c : QString(c);
        SCOPED_TRACE("pasted \"" + pasted.toStdString() + "\"");
        box->clear();
        const int beeps = ui.beeps();
        testsupport::pasteWithKeys(box, pasted);
        const bool taken = takesPasted(k, c) && (pasted.size() == 1 || takesPasted(k, '1'));
        EXPECT_EQ(box->text(), taken ? pasted : QString())
            << (taken ? "refused" : "a paste holding a character typing refuses got in");
        EXPECT_EQ(ui.beeps(), beeps + (taken ? 0 : 1));
    }
}

// The masked boxes of the page-write panel (its rows and its fill box) take a letter or a
// digit in each place, typed or pasted; a paste of such characters writes over the places
// from the caret on.
void masksItsKeys(QLineEdit* box, const testsupport::ScriptedUi& ui) {
    const QString empty =
        box->displayText().replace(QRegularExpression(QStringLiteral("[^ ]")), QStringLiteral("_"));
    const struct {
        const char* pasted;
        bool taken;
    } cases[] = {
        {"12", true},  {"1!", false}, {"1-", false},  {"1_", false},
        {"1.", false}, {"1/", false}, {"1\n", false}, {"1\t", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pasted \"" + std::string(c.pasted) + "\"");
        box->clear();
        ASSERT_EQ(box->displayText(), empty);
        const int beeps = ui.beeps();
        testsupport::pasteWithKeys(box, QLatin1String(c.pasted));
        EXPECT_EQ(box->displayText(), c.taken ? QStringLiteral("12") + empty.mid(2) : empty)
            << (c.taken ? "refused" : "a paste holding a character typing refuses got in");
        EXPECT_EQ(ui.beeps(), beeps + (c.taken ? 0 : 1));
    }
    // Typed, a character no place takes is refused with the beep as well.
    box->clear();
    const int beeps = ui.beeps();
    testsupport::typeKeys(box, QStringLiteral("!"));
    EXPECT_EQ(box->displayText(), empty);
    EXPECT_EQ(ui.beeps(), beeps + 1);
}

TEST(EntryBoxKeys, EveryEntryBoxRefusesWholeAPasteHoldingACharacterItRefusesTyped) {
    apptest::Program program;
    const int boxes =
        forEveryEntryBox(program, [&](core::ToolWindow*, QLineEdit* box, const QString& name) {
            holdsItsKeys(box, keysOf(name), program.tc.ui);
        });
    EXPECT_GT(boxes, 300);

    int masked = 0;
    apptest::forEveryViewOfEveryWindow(
        program,
        [&](const apptest::WindowCase&, core::ToolWindow* w, const QString& view) {
            if (!view.startsWith(QLatin1String("set-up"))) return;
            for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
                if (box->inputMask().isEmpty() || !box->isVisibleTo(w)) continue;
                SCOPED_TRACE(box->objectName().toStdString());
                masksItsKeys(box, program.tc.ui);
                ++masked;
            }
        },
        apptest::forEveryActionView);
    // Each set-up shows the fill box and one row at least: the ISO15693 products five to
    // eight set-ups each, the ISO14443-A window two in either mode, the ISO14443-B window
    // one for each memory-tag product.
    EXPECT_GE(masked, 2 * apptest::kWriteSetUps);
}

// In a memory with a block 100, a typed "100" is that block, never "10": the ISO15693 and
// ISO14443-B windows read it, and the ISO14443-A window, whose READ carries one address
// byte, refuses it by name rather than read another page.
TEST(EntryBoxLength, ATypedAddressOfThreeDigitsIsReadAsItIs) {
    apptest::Program program;
    program.useProductsFile(withLargerMemories(program.productsFileContent()));
    program.tc.ui.allowAnyMessage();
    std::vector<std::string> exchanges;
    program.watched.watch = [&](reader::ReaderFunction f, std::string_view request) {
        if (f == reader::ReaderFunction::SendReceive) exchanges.emplace_back(request);
    };
    std::set<QString> windowsRead;
    for (const QString& product : apptest::menuProducts(program.productsFile())) {
        const apptest::WindowCase c{core::productFamily(product)->window, product};
        core::ToolWindow* w = program.open(c);
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(product.toStdString());
        auto* from = w->findChild<QLineEdit*>(QStringLiteral("txtUserAddress_0"));
        auto* to = w->findChild<QLineEdit*>(QStringLiteral("txtUserAddress_1"));
        if (!from || highestBlock(program.tc.values().SelectedProduct) < 0x100) {
            program.close(c.kind);
            continue;
        }
        for (QLineEdit* box : {from, to}) {
            if (box != from && isIso14443aWindow(w)) continue;
            box->clear();
            testsupport::typeKeys(box, QStringLiteral("100"));
        }
        exchanges.clear();
        const std::size_t messages = program.tc.ui.messages().size();
        for (const char* read : {"cmdReadUser", "cmd_ISO14443B_Read", "cmd_ISO14443A_Read"}) {
            if (auto* button = w->findChild<QAbstractButton*>(QLatin1String(read))) button->click();
        }
        EXPECT_EQ(transceiver::hexValue(transceiver::toLatin1(from->text())), 0x100u)
            << from->text().toStdString();
        if (isIso14443aWindow(w)) {
            EXPECT_TRUE(exchanges.empty()) << exchanges.front();
            ASSERT_EQ(program.tc.ui.messages().size(), messages + 1);
            EXPECT_EQ(
                program.tc.ui.messages().back().text,
                QStringLiteral("Invalid Address: check for Hexadecimal format or Adress value"));
        } else {
            EXPECT_FALSE(exchanges.empty());
            auto* view = w->findChild<QListWidget*>(QStringLiteral("lstReadView"));
            ASSERT_NE(view, nullptr);
            ASSERT_GE(view->count(), 1);
            EXPECT_TRUE(view->item(0)->text().startsWith(QLatin1String("0100   ")))
                << view->item(0)->text().toStdString();
        }
        windowsRead.insert(w->objectName());
        program.close(c.kind);
    }
    EXPECT_EQ(windowsRead.size(), 3u) << "a window of each family with a block 100";
}

// A SendRecv frame pasted longer than the 255 bytes its length counts is refused whole:
// the next Send does not send a part of it.
TEST(EntryBoxLength, ASendRecvFrameTooLongForTheConsoleIsRefusedAndNeverSent) {
    apptest::Program program;
    std::vector<std::string> sent;
    program.watched.watch = [&](reader::ReaderFunction f, std::string_view request) {
        if (f == reader::ReaderFunction::KvCmd) sent.emplace_back(request);
    };
    core::ToolWindow* console = program.open({core::WindowKind::Console, {}});
    ASSERT_NE(console, nullptr);
    chooseCommand(console, QStringLiteral(" 04 : SendRecv "));
    auto* data = console->findChild<widgets::HexEntryBox*>(QStringLiteral("txtCodeXXFrameData"));
    auto* send = console->findChild<QAbstractButton*>(QStringLiteral("cmdSendCommandCodeXX"));
    ASSERT_TRUE(data && send);

    const int beeps = program.tc.ui.beeps();
    testsupport::pasteWithKeys(data, QStringLiteral("A5").repeated(300));
    EXPECT_EQ(data->text(), QString());
    EXPECT_EQ(program.tc.ui.beeps(), beeps + 1);
    data->commit();
    send->click();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "010400");

    // The longest frame goes whole, behind its length.
    testsupport::pasteWithKeys(data, QStringLiteral("A5").repeated(255));
    data->commit();
    send->click();
    EXPECT_EQ(sent.back(), "0104FF" + QStringLiteral("A5").repeated(255).toStdString());
}

}  // namespace
