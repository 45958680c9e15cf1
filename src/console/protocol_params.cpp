/*
 * Describes the drop-down lists and protocol options behind parameter bytes 0 and 1, and converts
 * between item texts, bit texts and hex bytes. A protocol option names its lists by control name,
 * and findParamList turns such a name into the list's entry. bitsForItem then turns an item into
 * bit texts, and byteFromBits packs eight of those into a number. An item's text is therefore data
 * as well as caption: changing its leading digits changes the bits that are written.
 */
#include "console/protocol_params.hpp"

#include <algorithm>

#include "transceiver/frames.hpp"

namespace console {

namespace {

// Builds " 0 : 1 slot " up to " F : 16 slots ". The digit is the field's value and the count is
// one more, so value 0 still means one slot. The leading blank puts the digit at position 1, where
// bitsForItem looks for it.
std::vector<std::string> slotCounterItems() {
    std::vector<std::string> items;
    items.reserve(16);
    const char* digits = "0123456789ABCDEF";
    for (int n = 0; n < 16; ++n) {
        items.push_back(std::string(" ") + digits[n] + " : " + std::to_string(n + 1) +
                        (n == 0 ? " slot " : " slots "));
    }
    return items;
}

// A digit that is not hex counts as 0.
int digitValue(char c) {
    // The cast keeps a char with its top bit set from being passed on as a negative number.
    return std::max(0, transceiver::hexDigitValue(static_cast<unsigned char>(c)));
}

}  // namespace

// The table is built once, on the first call, and not changed afterwards, so references and
// pointers into it stay valid for later callers.
const std::vector<ParamList>& paramLists() {
    static const std::vector<ParamList> lists = [] {
        // Every item begins with one blank followed by the field's digits, two for a two-bit field
        // and one otherwise. bitsForItem depends on these positions, so a new item must keep the
        // same form.
        const std::vector<std::string> rate14443A = {" 00 : 106k ", " 01 : 212k ", " 10 : RFU ",
                                                     " 11 : RFU "};
        const std::vector<std::string> rate14443B = {" 00 : 106k ", " 01 : RFU ", " 10 : RFU ",
                                                     " 11 : RFU "};
        // Entry 0 is RFU here, so the two lists that use these rates start at item 1, 212k.
        const std::vector<std::string> rate18092 = {" 00 : RFU ", " 01 : 212k ", " 10 : 424k ",
                                                    " 11 : RFU "};
        const std::vector<std::string> rateCard = {" 00 : 106k ", " 01 : 212k ", " 10 : 424k ",
                                                   " 11 : 847k "};
        const std::vector<std::string> field = {" 0 : return an error if no field ",
                                                " 1 : wait for field "};
        // ClkRec carries the digit 1: with a 0 it could never select the recovered clock.
        const std::vector<std::string> clock = {" 0 : HFO ", " 1 : ClkRec "};
        // Lists of different protocols may cover the same bits of byte 0, as all the data rate
        // lists do. Only the lists named by one protocol option have to stay clear of each other.
        return std::vector<ParamList>{
            {"cboAppendCRC", "append CRC", 0, 0, 1, {" 0 : No Append CRC ", " 1 : Append CRC "}, 0},
            {"cboISO15693reader_DataRate",
             "data rate",
             0,
             4,
             2,
             {" 00 : 26k ", " 01 : 52k ", " 10 : 6k ", " 11 : RFU "},
             0},
            {"cboISO15693reader_Delay",
             "delay",
             0,
             3,
             1,
             {" 0 : respect delay 312us ", " 1 : wait for sof "},
             1},
            {"cboISO15693reader_Modulation",
             "modulation",
             0,
             2,
             1,
             {" 0 : 100% modulation ", " 1 : 10% modulation "},
             1},
            {"cboISO15693reader_Subcarrier",
             "subcarrier",
             0,
             1,
             1,
             {" 0 : Single Subcarrier ", " 1 : Dual Subcarrier "},
             0},
            {"cboISO14443Areader_TransDataRate", "send data rate", 0, 6, 2, rate14443A, 0},
            {"cboISO14443Areader_RecepDataRate", "receive data rate", 0, 4, 2, rate14443A, 0},
            {"cboISO14443Breader_TransDataRate", "send data rate", 0, 6, 2, rate14443B, 0},
            {"cboISO14443Breader_RecepDataRate", "receive data rate", 0, 4, 2, rate14443B, 0},
            {"cboISO18092reader_TransDataRate", "send data rate", 0, 6, 2, rate18092, 1},
            {"cboISO18092reader_RecepDataRate", "receive data rate", 0, 4, 2, rate18092, 1},
            {"cboISO18092reader_Disregard_SlotCounter",
             "disregard slot counter",
             1,
             4,
             1,
             {" 0 : respect slot counter ", " 1 : search for the reply "},
             1},
            {"cboISO18092reader_SlotCounter", "slot counter", 1, 0, 4, slotCounterItems(), 0},
            {"cboISO14443Bcard_TransDataRate", "send data rate", 0, 6, 2, rateCard, 0},
            {"cboISO14443Bcard_RecepDataRate", "receive data rate", 0, 4, 2, rateCard, 0},
            {"cboISO14443Bcard_Field", "field", 0, 3, 1, field, 0},
            {"cboISO14443Bcard_Clk", "clock", 0, 1, 1, clock, 0},
            {"cboISO18092card_Field", "field", 0, 3, 1, field, 0},
            {"cboISO18092card_Clk", "clock", 0, 1, 1, clock, 0},
        };
    }();
    return lists;
}

// Compares the characters of the names, not their addresses, and gives null for an unknown name.
// The result points into the static table, so the caller must not free it.
const ParamList* findParamList(std::string_view name) {
    for (const auto& l : paramLists()) {
        if (name == l.name) return &l;
    }
    return nullptr;
}

// For a two-bit list with lowBit 6, " 10 : 424k " gives the value 2, so bit 6 becomes "0" and bit
// 7 becomes "1". For the slot counter, " A : 11 slots " gives 10, so bits 0 to 3 become "0", "1",
// "0", "1". The other entries stay empty, which tells the caller to leave those bits alone.
std::array<std::string, 8> bitsForItem(const ParamList& list, std::string_view item) {
    std::array<std::string, 8> bits;
    int v = 0;
    if (list.width == 2) {
        // Two digits written as bits, higher bit first ("10" is bit high set).
        v = digitValue(item.size() > 1 ? item[1] : '0') * 2 +
            digitValue(item.size() > 2 ? item[2] : '0');
        v &= 3;
    } else {
        // One-bit and four-bit fields are both written as a single hex digit. An item too short to
        // hold one reads as 0.
        v = digitValue(item.size() > 1 ? item[1] : '0');
    }
    // The second condition keeps a field that would reach past bit 7 from writing outside the
    // eight texts.
    for (int i = 0; i < list.width && list.lowBit + i < 8; ++i) {
        const int bit = list.lowBit + i;
        bits[static_cast<std::size_t>(bit)].assign(1, ((v >> i) & 1) ? '1' : '0');
    }
    return bits;
}

// Two rules tie this table to its users. For options 1 to 7 paramIndex equals the option's
// position, since ProtocolSelectModel saves bits under the one and loads them under the other. In
// each option the lists and RFU fields together cover bits 0 to 7 once, which the panel needs to
// draw every bit's line. No option has more than two RFU fields, the number of RFU labels the
// panel builds.
const std::array<ProtocolOption, kProtocolOptionCount>& protocolOptions() {
    static const std::array<ProtocolOption, kProtocolOptionCount> options = {{
        {"00 : Field OFF",
         kNoProtocolShown,
         "00",
         "Field Off byte 0 configuration",
         {"0", "0", "0", "0", "0", "0", "0", "0"},
         {},
         {{7, 0}},
         ExtraBytes::None,
         ""},
        {"01 : ISO15693",
         1,
         "01",
         "ISO15693 reader byte 0 configuration",
         {"1", "0", "1", "1", "0", "0", "0", "0"},
         {"cboISO15693reader_DataRate", "cboISO15693reader_Delay", "cboISO15693reader_Modulation",
          "cboISO15693reader_Subcarrier", "cboAppendCRC"},
         {{7, 6}},
         ExtraBytes::None,
         ""},
        {"02 : ISO14443-A",
         2,
         "02",
         "ISO14443-A reader byte 0 configuration",
         {"0", "0", "0", "0", "0", "0", "0", "0"},
         {"cboISO14443Areader_TransDataRate", "cboISO14443Areader_RecepDataRate"},
         {{3, 3}, {2, 0}},
         ExtraBytes::Optional12,
         "ISO14443-A reader byte 1 && 2 configuration"},
        {"03 : ISO14443-B",
         3,
         "03",
         "ISO14443-B reader byte 0 configuration",
         {"1", "0", "0", "0", "0", "0", "0", "0"},
         {"cboISO14443Breader_TransDataRate", "cboISO14443Breader_RecepDataRate", "cboAppendCRC"},
         {{3, 1}},
         ExtraBytes::Optional12,
         "ISO14443-B reader byte 1 && 2 configuration"},
        {"04 : Felica",
         4,
         "04",
         "Felica reader byte 0 configuration",
         {"1", "0", "0", "0", "1", "0", "1", "0"},
         {"cboISO18092reader_TransDataRate", "cboISO18092reader_RecepDataRate", "cboAppendCRC"},
         {{3, 1}},
         ExtraBytes::FelicaByte1,
         "Felica reader byte 1 configuration"},
        {"12 : ISO14443A",
         5,
         "05",
         "ISO14443-A card byte 0 configuration",
         {"0", "0", "0", "0", "0", "0", "0", "0"},
         {"cboISO14443Bcard_TransDataRate", "cboISO14443Bcard_RecepDataRate",
          "cboISO14443Bcard_Field", "cboISO14443Bcard_Clk"},
         {{2, 2}, {0, 0}},
         ExtraBytes::None,
         ""},
        {"13 : ISO14443B",
         6,
         "05",
         "ISO14443-B card byte 0 configuration",
         {"1", "0", "0", "0", "0", "0", "0", "0"},
         {"cboISO14443Bcard_TransDataRate", "cboISO14443Bcard_RecepDataRate",
          "cboISO14443Bcard_Field", "cboISO14443Bcard_Clk", "cboAppendCRC"},
         {{2, 2}},
         ExtraBytes::None,
         ""},
        {"14 : ISO18092",
         7,
         "05",
         "Felica card byte 0 configuration",
         {"1", "0", "0", "0", "0", "0", "0", "0"},
         {"cboISO18092card_Field", "cboISO18092card_Clk", "cboAppendCRC"},
         {{7, 4}, {2, 2}},
         ExtraBytes::None,
         ""},
    }};
    return options;
}

// Starts at bit 7 and doubles at each step, so bit 0 ends up lowest. The ISO15693 defaults "1",
// "0", "1", "1" and four zeros have bits 0, 2 and 3 set and give 1 + 4 + 8 = 13, or 0D.
int byteFromBits(const std::array<std::string, 8>& bits) {
    int v = 0;
    for (int i = 7; i >= 0; --i) {
        const std::string& t = bits[static_cast<std::size_t>(i)];
        // Only the first character is looked at; a hex letter is not a decimal digit and counts as
        // 0.
        const int bit = (!t.empty() && t[0] >= '0' && t[0] <= '9') ? (t[0] - '0') & 1 : 0;
        v = v * 2 + bit;
    }
    return v;
}

// A single digit is padded, so "5" becomes "05", and a longer text keeps its lowest byte, so "1FF"
// becomes "FF". The empty text is returned early because it would otherwise turn into "00" and
// hide that the box was cleared.
std::string normaliseByteText(std::string_view text) {
    if (text.empty()) return {};
    return transceiver::hexByte(static_cast<std::uint8_t>(transceiver::hexValue(text) & 0xFF));
}

// An odd value gives "1" and an even one "0", so "3" becomes "1" and "2" becomes "0".
std::string normaliseBitText(std::string_view text) {
    if (text.empty()) return "0";
    return (transceiver::hexValue(text) & 1) ? "1" : "0";
}

}  // namespace console
