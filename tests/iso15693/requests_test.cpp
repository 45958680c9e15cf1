/*
 * Checks the hex text of ISO 15693 requests against expected strings, with no reader or tag
 * involved. Small helpers pack options and a UID into the arguments the request builders take. The
 * tests pin first how the flags byte is put together, then whole requests: flags, command code,
 * the maker's code 02 and the UID where they apply, then parameters. The builders run while a case
 * table is initialised, so its loop just compares finished strings. The last test returns to the
 * flags byte and runs the commands under one fixed set of options.
 */
#include "iso15693/requests.hpp"

#include <gtest/gtest.h>

namespace {

using namespace iso15693;

// Written in the order it goes out, lowest byte first and E0 last. The expected strings join it in
// unchanged, so a builder that reversed it would fail.
const QString kUid = QStringLiteral("07060504030201E0");

// Supplies the UID but does not set the address flag: that comes from `o`, so callers pass options
// with `address` true to get 0x20 in the flags.
Addressing addressed(CommandOptions o = {}) { return {o, kUid}; }

// Leaves `base` at its default, so the flags in the expected strings come from these four
// arguments and the command's own rules.
CommandOptions options(DataRate rate, bool select, bool address, bool lockBits) {
    CommandOptions o;
    o.rate = rate;
    o.selectFlag = select;
    o.addressFlag = address;
    o.lockBits = lockBits;
    return o;
}

TEST(FlagsTest, CommandFormFromTheOptionsAndTheCommandsRules) {
    struct Case {
        CommandOptions o;
        // How a command settles the option flag (0x40) and the extension flag (0x08): Base keeps
        // the bit from `o.base`, Options takes it from `lockBits`, Cleared drops it and Set raises
        // it.
        FlagRule option, extension;
        std::uint8_t expected;
    };
    // The rate fills the two low bits: Low 00, LowTwoSc 01, High 02, HighTwoSc 03. Select adds
    // 0x10 and address 0x20, so LowTwoSc with both is 01 + 10 + 20 = 0x31, and High with both and
    // the extension set is 02 + 10 + 20 + 08 = 0x3A.
    const Case cases[] = {
        {{}, FlagRule::Base, FlagRule::Base, 0x02},
        {options(DataRate::Low, false, false, false), FlagRule::Base, FlagRule::Base, 0x00},
        {options(DataRate::HighTwoSc, false, false, false), FlagRule::Base, FlagRule::Base, 0x03},
        {options(DataRate::LowTwoSc, true, true, false), FlagRule::Base, FlagRule::Base, 0x31},
        // "Block Locking status" counts only for the commands that read it.
        {options(DataRate::High, false, false, true), FlagRule::Options, FlagRule::Base, 0x42},
        {options(DataRate::High, false, false, true), FlagRule::Base, FlagRule::Base, 0x02},
        {options(DataRate::High, false, false, true), FlagRule::Cleared, FlagRule::Base, 0x02},
        {{}, FlagRule::Base, FlagRule::Set, 0x0A},
        {options(DataRate::High, true, true, false), FlagRule::Base, FlagRule::Set, 0x3A},
    };
    for (const Case& c : cases) {
        // The cast makes the failure message print a number; a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(commandFlags(c.o, c.option, c.extension), c.expected) << int(c.expected);
    }
    // A base with bits the rule clears: the extension goes, whatever the base held.
    CommandOptions based;
    based.base = 0x08;
    EXPECT_EQ(commandFlags(based, FlagRule::Base, FlagRule::Cleared), 0x02);
    // Under the Base rule the same 0x08 survives and High adds 0x02, giving 0x0A.
    EXPECT_EQ(commandFlags(based, FlagRule::Base, FlagRule::Base), 0x0A);
}

// In this form 0x04 is set, and it changes what two other bits mean: 0x10 is the AFI flag and 0x20
// is one slot, where a command has select and address.
TEST(FlagsTest, InventoryForm) {
    struct Case {
        DataRate rate;
        bool afi, oneSlot;
        std::uint8_t expected;
    };
    // For example, High with AFI and one slot is 02 + 04 + 10 + 20 = 0x36; dropping both leaves
    // 0x06.
    const Case cases[] = {
        {DataRate::High, false, true, 0x26},     {DataRate::High, true, true, 0x36},
        {DataRate::High, false, false, 0x06},    {DataRate::Low, false, true, 0x24},
        {DataRate::LowTwoSc, false, true, 0x25}, {DataRate::HighTwoSc, false, true, 0x27},
    };
    for (const Case& c : cases) {
        // Built afresh on each pass, so no setting carries over from the case before.
        InventoryOptions o;
        o.rate = c.rate;
        o.afiFlag = c.afi;
        o.oneSlot = c.oneSlot;
        EXPECT_EQ(inventoryFlags(o), c.expected) << int(c.expected);
    }
}

TEST(RequestsTest, BlockCommands) {
    const Addressing plain{};
    // Flags 02 + 20 + 40 = 62 for a command that reads the lock bits option.
    const auto lockBitsAddressed = addressed(options(DataRate::High, false, true, true));
    struct Case {
        std::string request;
        std::string expected;
    };
    // The last argument is the number of address bytes. Two bytes go low byte first and raise the
    // extension flag: 0x123 becomes 2301 under flags 0A. Block counts go out as one less, so 4 is
    // sent as 03 and 32 as 1F. With two address bytes the security status count widens too (1F00),
    // while the fast multiple read keeps a single count byte (07).
    const Case cases[] = {
        {readSingleBlock(plain, 0x05, 1), "022005"},
        {readSingleBlock(lockBitsAddressed, 0x05, 1), "6220" + kUid.toStdString() + "05"},
        {readSingleBlock(plain, 0x123, 2), "0A202301"},
        {fastReadSingleBlock(plain, 0x05, 1), "02C00205"},
        {readMultipleBlock(Addressing{options(DataRate::High, false, false, true), {}}, 0x08, 4, 1),
         "42230803"},
        {fastReadMultipleBlock(plain, 0x10, 8, 2), "0AC302100007"},
        {writeSingleBlock(plain, 0x05, 1, QStringLiteral("01 02 03 04 ")), "02210501020304"},
        {writeSingleBlock(Addressing{options(DataRate::High, false, false, true), {}}, 0x0A, 1,
                          QStringLiteral("11 22 33 44 ")),
         "42210A11223344"},
        // LOCK keeps the base option flag: "Block Locking status" does not change it.
        {lockBlock(Addressing{options(DataRate::High, false, false, true), {}}, 0x0A, 1), "02220A"},
        {lockBlock(addressed(options(DataRate::High, true, true, false)), 0x0A, 2),
         "3A22" + kUid.toStdString() + "0A00"},
        {getMultipleBlockSecurityStatus(plain, 0x10, 32, 1), "022C101F"},
        {getMultipleBlockSecurityStatus(plain, 0x123, 32, 2), "0A2C23011F00"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.request, c.expected);
}

TEST(RequestsTest, TagStateAfiDsfidAndSystemInfo) {
    const Addressing plain{};
    const auto addressFlag = addressed(options(DataRate::High, false, true, false));
    // Address flag set but no UID to send: the flags still become 22 and nothing is appended for
    // the UID.
    const Addressing noTagChosen{options(DataRate::High, false, true, false), {}};
    // SELECT gets its UID as a separate argument and sends it even with the address flag clear. In
    // the next case the flags are LowTwoSc 01 + select 10 = 11.
    EXPECT_EQ(selectTag({}, kUid), "0225" + kUid.toStdString());
    EXPECT_EQ(selectTag(options(DataRate::LowTwoSc, true, false, false), kUid),
              "1125" + kUid.toStdString());
    EXPECT_EQ(resetToReady(plain), "0226");
    EXPECT_EQ(resetToReady(addressFlag), "2226" + kUid.toStdString());
    EXPECT_EQ(resetToReady(noTagChosen), "2226");
    EXPECT_EQ(stayQuiet(plain), "0202");
    // The option box does not reach the state commands.
    EXPECT_EQ(stayQuiet(Addressing{options(DataRate::High, false, false, true), {}}), "0202");

    // Blanks in the typed data are dropped, so "12 " and "12" both send one byte.
    EXPECT_EQ(writeAfi(plain, QStringLiteral("12 ")), "022712");
    EXPECT_EQ(writeDsfid(plain, QStringLiteral("12")), "022912");
    EXPECT_EQ(lockAfi(plain), "0228");
    EXPECT_EQ(lockDsfid(addressed(options(DataRate::High, false, true, true))),
              "622A" + kUid.toStdString());
    EXPECT_EQ(lockAfi(noTagChosen), "2228");

    EXPECT_EQ(getSystemInfo(plain, false), "022B");
    // The second argument asks for the protocol extension: 02 + 08 = 0A, with no address bytes
    // involved.
    EXPECT_EQ(getSystemInfo(plain, true), "0A2B");
    // The lock bits option is on here too, yet the flags are 22 and not 62, because this command
    // clears the option flag.
    EXPECT_EQ(getSystemInfo(Addressing{options(DataRate::High, false, true, true), kUid}, false),
              "222B" + kUid.toStdString());
}

TEST(RequestsTest, MakersCustomCommands) {
    const Addressing plain{};
    const auto addressFlag = addressed(options(DataRate::High, false, true, false));
    const Addressing lockBits{options(DataRate::High, false, false, true), {}};
    struct Case {
        std::string request;
        std::string expected;
    };
    // The maker's code 02 follows the command code, and a UID goes between that code and the
    // parameters. Passwords are preceded by their number: sector password 2 gives 02 11223344.
    // LOCK SECTOR PASSWORD puts the block address there instead, so 0x105 in two bytes becomes
    // 0501, followed by the lock byte 03.
    const Case cases[] = {
        {writeKill(plain, QStringLiteral("11 22 33 44 ")), "02B1020011223344"},
        {kill(plain, QStringLiteral("11223344")), "02A6020011223344"},
        {kill(addressFlag, QStringLiteral("11223344")),
         "22A602" + kUid.toStdString() + "0011223344"},
        {writeSectorPassword(plain, 2, QStringLiteral("11223344")), "02B1020211223344"},
        {presentPassword(plain, 3, QStringLiteral("11223344")), "02B3020311223344"},
        {lockSectorPassword(plain, 0x05, 1, QStringLiteral("03 ")), "02B2020503"},
        {lockSectorPassword(plain, 0x105, 2, QStringLiteral("03")), "0AB202050103"},
        {presentPassword(lockBits, 1, QStringLiteral("00000000")), "42B3020100000000"},
        // LOCK KILL: the lock command for the kill password (number 00), lock byte 01.
        {lockKill(plain), "02B2020001"},
        {lockKill(addressFlag), "22B202" + kUid.toStdString() + "0001"},
        {lockKill(lockBits), "42B2020001"},
        {initiate({}), "02D202"},
        // INITIATE never carries the UID, whatever "Address Flag" says.
        {initiate(options(DataRate::High, false, true, false)), "22D202"},
        {fastInitiate({}), "02C202"},
        // The energy-harvesting reads clear the option flag; the writes take it.
        {readEhConfig(lockBits), "02A002"},
        {checkEhEnable(plain), "02A302"},
        {writeEhConfig(lockBits, QStringLiteral("05")), "42A10205"},
        {setResetEhConfig(plain, "01"), "02A20201"},
        {setResetEhConfig(plain, "00"), "02A20200"},
        {writeDoConfig(addressFlag, QStringLiteral("01")), "22A402" + kUid.toStdString() + "01"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.request, c.expected);
}

TEST(RequestsTest, InventoriesWithAfiAndMask) {
    // The defaults are High, one slot and no AFI flag, which give flags 26; setting `afiFlag` on
    // the second copy gives 36.
    InventoryOptions o;
    InventoryOptions afi;
    afi.afiFlag = true;
    // All three values are hex text, as typed into boxes; the length counts mask bits, not bytes.
    auto params = [](const char* afiText, const char* length, std::vector<QString> mask) {
        InventoryParameters p;
        p.afi = QString::fromLatin1(afiText);
        p.maskLength = QString::fromLatin1(length);
        p.mask = std::move(mask);
        return p;
    };
    // Listed in sending order. The cases hand over all eight bytes whatever the length, to show
    // that the surplus is left out.
    const std::vector<QString> eight{"34", "12", "56", "78", "9A", "BC", "DE", "F0"};
    struct Case {
        std::string request;
        std::string expected;
    };
    // After the command code come the AFI byte, when its flag is set, the mask length, then the
    // mask bytes. Length 0C is 12 bits, which need two bytes, so 34 and 12 follow; 08 needs just
    // 34. The length byte itself is sent as given, not rounded to whole bytes.
    const Case cases[] = {
        {inventory(o, params("00", "00", eight)), "260100"},
        {inventoryInitiated(o, params("00", "00", eight)), "26D10200"},
        {fastInventoryInitiated(o, params("00", "00", eight)), "26C10200"},
        {inventory(afi, params("00", "00", eight)), "36010000"},
        {fastInventoryInitiated(afi, params("00", "10", eight)),
         "36C102001034"
         "12"},
        {inventory(o, params("00", "0C", eight)), "26010C3412"},
        {inventory(o, params("00", "09", eight)), "2601093412"},
        {inventory(o, params("00", "08", eight)), "26010834"},
        {inventory(o, params("00", "40", eight)),
         "260140"
         "3412"
         "5678"
         "9ABC"
         "DEF0"},
        // Empty boxes go as their design value "00": the AFI flag always with its byte,
        // as many mask bytes as the length says.
        {inventory(afi, params("", "", eight)), "36010000"},
        {inventory(o, params("", "10", {"", ""})), "2601100000"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.request, c.expected);
    // Bits are rounded up to whole bytes: 01 needs one byte and 40 (64 bits) needs eight. An empty
    // length counts as zero.
    EXPECT_EQ(maskByteCount(QStringLiteral("00")), 0);
    EXPECT_EQ(maskByteCount(QStringLiteral("01")), 1);
    EXPECT_EQ(maskByteCount(QStringLiteral("40")), 8);
    EXPECT_EQ(maskByteCount(QString()), 0);
}

}  // namespace

namespace {

// Every command's flags byte with "High" chosen and "Block Locking status" ticked, taken
// from the table of flag sources: the option flag (0x40) from the box, cleared or the base
// value (0); the protocol extension flag (0x08) set by two address bytes, by the
// extension option, or the base value.
TEST(FlagsTest, EachCommandTakesItsFlagsFromItsOwnSources) {
    const CommandOptions ticked = options(DataRate::High, false, false, true);
    // No UID and no address flag, so differences in the flags byte come from the command's rules,
    // the address width and the extension argument alone.
    const Addressing a{ticked, {}};
    const QString four = QStringLiteral("11223344");
    const QString one = QStringLiteral("12");
    struct Case {
        // Used just to name the command in a failure message.
        const char* command;
        std::string request;
        const char* flags;
    };
    // From High's 02, the ticked box adds 40 and two address bytes add 08, so a command taking
    // both shows 4A. LOCK takes the second but not the first and shows 0A. As the base is 0, a 02
    // fits both a cleared flag and one left at its base value.
    const Case cases[] = {
        {"READ SINGLE BLOCK", readSingleBlock(a, 1, 2), "4A"},
        {"READ SINGLE BLOCK, one address byte", readSingleBlock(a, 1, 1), "42"},
        {"FAST READ SINGLE BLOCK", fastReadSingleBlock(a, 1, 2), "4A"},
        {"READ MULTIPLE BLOCK", readMultipleBlock(a, 1, 2, 2), "4A"},
        {"FAST READ MULTIPLE BLOCK", fastReadMultipleBlock(a, 1, 2, 2), "4A"},
        {"WRITE SINGLE BLOCK", writeSingleBlock(a, 1, 2, four), "4A"},
        {"LOCK", lockBlock(a, 1, 2), "0A"},
        {"GET MULTIPLE BLOCK SECURITY STATUS", getMultipleBlockSecurityStatus(a, 1, 2, 2), "0A"},
        {"LOCK SECTOR PASSWORD", lockSectorPassword(a, 1, 2, QStringLiteral("03")), "4A"},
        {"LOCK SECTOR PASSWORD, one address byte", lockSectorPassword(a, 1, 1, "03"), "42"},
        {"GET SYSTEM INFO", getSystemInfo(a, false), "02"},
        {"GET SYSTEM INFO, extension", getSystemInfo(a, true), "0A"},
        {"SELECT", selectTag(ticked, kUid), "02"},
        {"RESET TO READY", resetToReady(a), "02"},
        {"STAY QUIET", stayQuiet(a), "02"},
        {"WRITE AFI", writeAfi(a, one), "42"},
        {"LOCK AFI", lockAfi(a), "42"},
        {"WRITE DSFID", writeDsfid(a, one), "42"},
        {"LOCK DSFID", lockDsfid(a), "42"},
        {"WRITE KILL", writeKill(a, four), "42"},
        {"KILL", kill(a, four), "42"},
        {"WRITE SECTOR PASSWORD", writeSectorPassword(a, 1, four), "42"},
        {"PRESENT PASSWORD", presentPassword(a, 1, four), "42"},
        {"INITIATE", initiate(ticked), "02"},
        {"FAST INITIATE", fastInitiate(ticked), "02"},
        {"READ EH CONFIG", readEhConfig(a), "02"},
        {"CHECK EH ENABLE", checkEhEnable(a), "02"},
        {"WRITE EH CONFIG", writeEhConfig(a, one), "42"},
        {"SET RESET EH CONFIG", setResetEhConfig(a, "01"), "42"},
        {"WRITE DO CONFIG", writeDoConfig(a, one), "42"},
    };
    // Two hex digits are the flags byte. EXPECT_EQ lets the loop go on after a mismatch, so one
    // run reports every command that differs.
    for (const Case& c : cases) EXPECT_EQ(c.request.substr(0, 2), c.flags) << c.command;
}

}  // namespace
