/*
 * Plays an ISO15693 tag with block memory: a request frame goes in, and silence or an answer with
 * its CRC comes out. receive() passes the frame to respond(), which settles whether the tag is
 * meant and hands the same Cursor on to inventory(), command() or custom(), so each starts reading
 * where respond() stopped. A refusal the reader should see is a two-byte error, while a request
 * for another tag yields no value. Selection, INITIATE and presented passwords last until
 * fieldOff(); memory, locks, sector protection and a kill outlast it.
 */
#include "simboard/iso15693_tag.hpp"

#include <algorithm>
#include <utility>

#include "simboard/hex.hpp"

namespace simboard {

using namespace iso15693;

namespace {

constexpr std::uint8_t kOk = 0x00;
constexpr std::uint8_t kErrorFlag = 0x01;

Bytes ok() { return Bytes{kOk}; }
// Returning this is still an answer, which receive() sends with a CRC; silence is std::nullopt
// instead.
Bytes error(std::uint8_t code) { return Bytes{kErrorFlag, code}; }
// A command the tag knows, in a frame too short or too long for it.
Bytes malformed() { return error(kErrNotRecognized); }

bool isFastCommand(std::uint8_t code) { return code >= 0xC0 && code <= 0xC3; }

// Bits 5-4 of the ISO15693 select parameter: 01 is the doubled (fast) rate.
bool fastRateSelected(const ProtocolConfig& config) {
    // A first parameter byte of 0x1D shifts down to 1 and selects the fast rate, 0x0D gives 0 and
    // does not. Without parameters the rate counts as normal.
    return !config.params.empty() && ((config.params[0] >> 4) & 0x03) == 0x01;
}

// ISO AFI matching: 00 reaches every tag, a zero nibble is a wildcard for that half.
bool afiMatches(std::uint8_t requested, std::uint8_t own) {
    if (requested == 0) return true;
    // Requested 05 matches an own AFI of 35, whose low nibble is 5; requested 30 matches it
    // through the next test, on the high nibble.
    if ((requested & 0xF0) == 0) return (own & 0x0F) == requested;
    if ((requested & 0x0F) == 0) return (own & 0xF0) == requested;
    return own == requested;
}

std::uint64_t lowBits(std::uint64_t value, int bits) {
    // Shifting a 64-bit value by 64 is undefined, so a full-length mask takes the value whole.
    // With 4 bits, 0x35 becomes 0x35 & 0x0F = 5.
    return bits >= 64 ? value : value & ((std::uint64_t{1} << bits) - 1);
}

}  // namespace

// Reads a request front to back; every read says whether the bytes were there.
class Iso15693Tag::Cursor {
  public:
    // The frame is held by reference and must outlive the cursor.
    explicit Cursor(const Bytes& frame) : frame_(frame) {}

    // Cannot wrap below zero, because each read checks the length before it moves pos_, and a
    // failed read leaves pos_ where it was.
    std::size_t left() const { return frame_.size() - pos_; }
    bool atEnd() const { return pos_ == frame_.size(); }

    bool byte(std::uint8_t& out) {
        if (left() < 1) return false;
        out = frame_[pos_++];
        return true;
    }
    // A little-endian number of `width` bytes.
    bool number(int width, int& out) {
        if (left() < static_cast<std::size_t>(width)) return false;
        out = 0;
        // The bytes 34 01 read with width 2 give 0x34 | 0x100 = 0x134. Callers pass a width of 1
        // or 2, which an int holds without overflow.
        for (int i = 0; i < width; ++i) out |= frame_[pos_++] << (8 * i);
        return true;
    }
    bool uid(std::uint64_t& out) {
        if (left() < 8) return false;
        out = 0;
        // Each byte is widened before the shift, since shifts go up to 56 bits and an int would
        // lose the upper half of the UID.
        for (int i = 0; i < 8; ++i) out |= std::uint64_t{frame_[pos_++]} << (8 * i);
        return true;
    }
    Bytes rest() {
        Bytes out(frame_.begin() + static_cast<std::ptrdiff_t>(pos_), frame_.end());
        pos_ = frame_.size();
        return out;
    }

  private:
    const Bytes& frame_;
    std::size_t pos_ = 0;
};

// Values out of range are bent to fit rather than refused: sizes are clamped, and locked block
// numbers outside the memory are skipped. At most 65536 blocks keeps each block number within the
// two address bytes of an extended request.
Iso15693Tag::Iso15693Tag(Iso15693TagConfig config)
    : uid_(config.uid),
      dsfid_(config.dsfid),
      afi_(config.afi),
      dsfidLocked_(config.dsfidLocked),
      afiLocked_(config.afiLocked),
      icReference_(config.icReference),
      blockCount_(std::clamp(config.blockCount, 1, 65536)),
      blockSize_(std::clamp(config.blockSize, 1, 32)),
      passwords_(std::move(config.passwords)),
      family_(config.family),
      killCode_(std::move(config.killCode)),
      energyHarvesting_(config.energyHarvesting),
      ehConfig_(config.ehConfig),
      ehEnable_(config.ehEnable),
      doConfig_(config.doConfig),
      strictDataRate_(config.strictDataRate) {
    memory_ = std::move(config.data);
    // Short data is padded with zeros and surplus data cut off, so block() can slice any block
    // below blockCount_ without a length check.
    memory_.resize(static_cast<std::size_t>(blockCount_) * blockSize_, 0);
    locked_.assign(static_cast<std::size_t>(blockCount_), false);
    for (int b : config.lockedBlocks) {
        if (b >= 0 && b < blockCount_) locked_[static_cast<std::size_t>(b)] = true;
    }
    sectors_ = std::move(config.sectorProtection);
    // Rounds up, so a last sector that is only partly filled still has its protection byte.
    // Sectors the configuration leaves out start at 0.
    sectors_.resize(
        static_cast<std::size_t>((blockCount_ + kBlocksPerSector - 1) / kBlocksPerSector), 0);
}

// The CRC goes on here, once for answers and errors alike. respond() parses up to the last byte of
// the request, so the frame has to arrive without CRC bytes; they would count as surplus and fail
// the length checks.
std::optional<TagAnswer> Iso15693Tag::receive(const TagRequest& request) {
    if (!hears(request.config)) return std::nullopt;
    auto answer = respond(request.frame, request.config);
    if (!answer) return std::nullopt;
    appendCrc16Iso13239(*answer);
    return TagAnswer{std::move(*answer)};
}

// Clears only what lives on field power. Killed and locked states stay, so a killed tag remains
// silent when the field returns.
void Iso15693Tag::fieldOff() {
    state_ = State::Ready;
    initiated_ = false;
    presented_ = 0;
}

// Returns a copy. The index is not checked, so callers must first compare it with blockCount_.
Bytes Iso15693Tag::block(int index) const {
    const auto start = memory_.begin() + static_cast<std::ptrdiff_t>(index) * blockSize_;
    return Bytes(start, start + blockSize_);
}

std::optional<Bytes> Iso15693Tag::respond(const Bytes& frame, const ProtocolConfig& config) {
    if (killed_) return std::nullopt;
    Cursor in(frame);
    std::uint8_t flags = 0;
    std::uint8_t code = 0;
    if (!in.byte(flags) || !in.byte(code)) return std::nullopt;
    // The custom range carries the maker code; another maker's command is not for us.
    if (code >= 0xA0 && code <= 0xDF) {
        std::uint8_t maker = 0;
        if (!in.byte(maker) || maker != kMakerCode) return std::nullopt;
    }
    // A strict tag wants command and rate to agree both ways: a fast code at the normal rate and a
    // normal code at the fast rate both meet silence.
    if (strictDataRate_ && isFastCommand(code) != fastRateSelected(config)) return std::nullopt;
    if (flags & kFlagInventory) return inventory(flags, code, in);

    // INITIATE answers like an inventory and takes no UID whatever the flags say.
    if (code == 0xD2 || code == 0xC2) {
        if (state_ == State::Quiet || !in.atEnd()) return std::nullopt;
        // Opens the tag to the inventories D1 and C1, which inventory() ignores until this is set.
        initiated_ = true;
        Bytes answer = ok();
        const Bytes id = identity();
        answer.insert(answer.end(), id.begin(), id.end());
        return answer;
    }
    // SELECT always carries the UID; a selected tag that hears another UID steps back.
    if (code == 0x25) {
        std::uint64_t target = 0;
        if (!in.uid(target)) return std::nullopt;
        // Stepping back without a word leaves the answer to the tag that was named, so two tags do
        // not stay selected together.
        if (target != uid_) {
            if (state_ == State::Selected) state_ = State::Ready;
            return std::nullopt;
        }
        if (!in.atEnd()) return malformed();
        if (flags & kFlagOption) return error(kErrOptionNotSupported);
        // This branch comes before the test for the quiet state, so SELECT also brings a quiet tag
        // back.
        state_ = State::Selected;
        return ok();
    }

    // An addressed request with the right UID gets through even to a quiet tag; an unaddressed one
    // is heard by ready and selected tags.
    if (flags & kFlagAddress) {
        std::uint64_t target = 0;
        if (!in.uid(target) || target != uid_) return std::nullopt;
    } else if (state_ == State::Quiet) {
        return std::nullopt;
    }
    // Checked in addition to the UID, so a request with both flags needs a tag that is addressed
    // and selected.
    if ((flags & kFlagSelect) && state_ != State::Selected) return std::nullopt;

    if (code >= 0xA0 && code <= 0xDF) return custom(flags, code, in);
    return command(flags, code, in);
}

// Each failure here is silence, never an error code, and the AFI and mask are compared only once
// the whole request has parsed. Inventory leaves the tag's state unchanged, so the same tag
// answers a repeated search again.
std::optional<Bytes> Iso15693Tag::inventory(std::uint8_t flags, std::uint8_t code, Cursor& in) {
    const bool initiatedOnly = code == 0xD1 || code == 0xC1;
    if (code != 0x01 && !initiatedOnly) return std::nullopt;
    if (state_ == State::Quiet || (initiatedOnly && !initiated_)) return std::nullopt;
    std::uint8_t afi = 0;
    if ((flags & kFlagAfi) && !in.byte(afi)) return std::nullopt;
    std::uint8_t maskLength = 0;
    if (!in.byte(maskLength)) return std::nullopt;
    const bool oneSlot = flags & kFlagOneSlot;
    // With sixteen slots, four UID bits after the mask are needed for the slot number: 60 + 4 =
    // 64. The limit also keeps the later shift of uid_ below 64 bits.
    if (maskLength > (oneSlot ? 64 : 60)) return std::nullopt;
    std::uint64_t mask = 0;
    const int maskBytes = (maskLength + 7) / 8;
    for (int i = 0; i < maskBytes; ++i) {
        std::uint8_t b = 0;
        if (!in.byte(b)) return std::nullopt;
        mask |= std::uint64_t{b} << (8 * i);
    }
    if (!in.atEnd()) return std::nullopt;

    if ((flags & kFlagAfi) && !afiMatches(afi, afi_)) return std::nullopt;
    // Bits beyond the mask length are dropped on both sides: a 12-bit mask sent as 34 F2 is
    // compared as 0x234.
    if (lowBits(uid_, maskLength) != lowBits(mask, maskLength)) return std::nullopt;
    // One request is one slot: with 16 slots only the tags of slot 0 answer it, the
    // slot being the four UID bits after the mask.
    if (!oneSlot && ((uid_ >> maskLength) & 0x0F) != 0) return std::nullopt;

    Bytes answer = ok();
    const Bytes id = identity();
    answer.insert(answer.end(), id.begin(), id.end());
    return answer;
}

std::optional<Bytes> Iso15693Tag::command(std::uint8_t flags, std::uint8_t code, Cursor& in) {
    // The extension flag widens block addresses to two bytes, low byte first. Fast reads come
    // through here as well, from custom().
    const int width = (flags & kFlagExtension) ? 2 : 1;
    const bool withStatus = flags & kFlagOption;
    int address = 0;
    int count = 0;
    switch (code) {
        case 0x20:  // READ SINGLE BLOCK
            if (!in.number(width, address) || !in.atEnd()) return malformed();
            // The range test has to come before mayRead(), which indexes the sector table with
            // this address unchecked.
            if (address >= blockCount_) return error(kErrBlockUnavailable);
            if (!mayRead(address)) return error(kErrReadProtected);
            return readBlocks(address, 1, withStatus);
        case 0x21: {  // WRITE SINGLE BLOCK
            if (!in.number(width, address)) return malformed();
            const Bytes data = in.rest();
            if (data.size() != static_cast<std::size_t>(blockSize_)) return malformed();
            if (address >= blockCount_) return error(kErrBlockUnavailable);
            // Two separate guards: a locked block refuses the write even when its sector's
            // password has been presented.
            if (locked_[static_cast<std::size_t>(address)] || !mayWrite(address)) {
                return error(kErrLockedContent);
            }
            std::copy(data.begin(), data.end(),
                      memory_.begin() + static_cast<std::ptrdiff_t>(address) * blockSize_);
            return ok();
        }
        case 0x22:  // LOCK BLOCK
            if (!in.number(width, address) || !in.atEnd()) return malformed();
            if (address >= blockCount_) return error(kErrBlockUnavailable);
            if (locked_[static_cast<std::size_t>(address)]) return error(kErrAlreadyLocked);
            // Locking needs the same right as writing, so a sector password also guards against
            // unwanted locks.
            if (!mayWrite(address)) return error(kErrLockedContent);
            locked_[static_cast<std::size_t>(address)] = true;
            return ok();
        case 0x23:  // READ MULTIPLE BLOCKS: the count stays one byte whatever the width
            if (!in.number(width, address) || !in.number(1, count) || !in.atEnd()) {
                return malformed();
            }
            // The count on air is one less than the number of blocks. First block 2 with count
            // byte 3 means blocks 2 to 5, and on a tag of 5 blocks 2 + 4 = 6 exceeds 5 and is
            // refused.
            ++count;
            if (address + count > blockCount_) return error(kErrBlockUnavailable);
            // All or nothing: one protected block in the range refuses the whole read before any
            // data is gathered.
            for (int b = address; b < address + count; ++b) {
                if (!mayRead(b)) return error(kErrReadProtected);
            }
            return readBlocks(address, count, withStatus);
        case 0x26:  // RESET TO READY
            if (!in.atEnd()) return malformed();
            if (flags & kFlagOption) return error(kErrOptionNotSupported);
            // Only the selection state is reset; presented passwords and the INITIATE mark stay
            // until the field goes off.
            state_ = State::Ready;
            return ok();
        case 0x02:  // STAY QUIET: never answered, and only taken when addressed to us
            if ((flags & kFlagAddress) && in.atEnd()) state_ = State::Quiet;
            return std::nullopt;
        case 0x27:    // WRITE AFI
        case 0x29: {  // WRITE DSFID
            std::uint8_t value = 0;
            if (!in.byte(value) || !in.atEnd()) return malformed();
            // Bound by reference so that both commands share one path; the choice here must match
            // the choice of the value written below.
            bool& locked = code == 0x27 ? afiLocked_ : dsfidLocked_;
            if (locked) return error(kErrLockedContent);
            (code == 0x27 ? afi_ : dsfid_) = value;
            return ok();
        }
        case 0x28:    // LOCK AFI
        case 0x2A: {  // LOCK DSFID
            if (!in.atEnd()) return malformed();
            bool& locked = code == 0x28 ? afiLocked_ : dsfidLocked_;
            if (locked) return error(kErrAlreadyLocked);
            locked = true;
            return ok();
        }
        case 0x2B: {  // GET SYSTEM INFO
            if (!in.atEnd()) return malformed();
            if (flags & kFlagOption) return error(kErrOptionNotSupported);
            // The second byte has four bits set, for the four items that follow the UID: DSFID,
            // AFI, memory size and IC reference.
            Bytes answer{kOk, 0x0F};
            for (int i = 0; i < 8; ++i)
                answer.push_back(static_cast<std::uint8_t>(uid_ >> (8 * i)));
            answer.push_back(dsfid_);
            answer.push_back(afi_);
            // Without the extension flag the count must fit one byte; a bigger tag says FF.
            const int last = blockCount_ - 1;
            // The number sent is that of the last block. For 512 blocks it is 511, sent as FF 01
            // in two bytes or capped to FF in one.
            if (width == 2) {
                answer.push_back(static_cast<std::uint8_t>(last & 0xFF));
                answer.push_back(static_cast<std::uint8_t>(last >> 8));
            } else {
                answer.push_back(static_cast<std::uint8_t>(std::min(last, 0xFF)));
            }
            answer.push_back(static_cast<std::uint8_t>(blockSize_ - 1));
            answer.push_back(icReference_);
            return answer;
        }
        case 0x2C:  // GET MULTIPLE BLOCK SECURITY STATUS: first block and count in the width
            if (!in.number(width, address) || !in.number(width, count) || !in.atEnd()) {
                return malformed();
            }
            if (flags & kFlagOption) return error(kErrOptionNotSupported);
            ++count;
            if (address + count > blockCount_) return error(kErrBlockUnavailable);
            // No read permission is asked for, so the status of a read-protected block can still
            // be queried.
            return securityStatuses(address, count);
        default:
            return error(kErrNotSupported);
    }
}

std::optional<Bytes> Iso15693Tag::custom(std::uint8_t flags, std::uint8_t code, Cursor& in) {
    const int width = (flags & kFlagExtension) ? 2 : 1;
    std::uint8_t value = 0;
    switch (code) {
        case 0xC0:  // FAST READ SINGLE BLOCK
        case 0xC3:  // FAST READ MULTIPLE BLOCK
            // The cursor already stands past the maker code, so the remaining bytes have the
            // layout of the ordinary read command.
            return command(flags, code == 0xC0 ? 0x20 : 0x23, in);
        case 0xA0:  // READ EH CONFIG
        case 0xA3:  // CHECK EH ENABLE
            if (!energyHarvesting_) return error(kErrNotSupported);
            if (!in.atEnd()) return malformed();
            return Bytes{kOk, code == 0xA0 ? ehConfig_ : ehEnable_};
        case 0xA1:  // WRITE EH CONFIG
        case 0xA2:  // SET RESET EH CONFIG
        case 0xA4:  // WRITE DO CONFIG
            if (!energyHarvesting_) return error(kErrNotSupported);
            if (!in.byte(value) || !in.atEnd()) return malformed();
            // Refused before the assignment, so a bad value leaves ehEnable_ as it was.
            if (code == 0xA2 && value > 1) return error(kErrNoInformation);
            (code == 0xA1 ? ehConfig_ : code == 0xA2 ? ehEnable_ : doConfig_) = value;
            return ok();
        case 0xA6: {  // KILL
            if (!in.byte(value)) return malformed();
            const Bytes given = in.rest();
            // A kill code that is empty or all zeros counts as not written, and then no KILL
            // succeeds, not even one that sends the same bytes.
            const bool written = std::any_of(killCode_.begin(), killCode_.end(),
                                             [](std::uint8_t b) { return b != 0; });
            if (value != 0 || !written || given != killCode_) return error(kErrNoInformation);
            killed_ = true;
            return ok();
        }
        case 0xB1: {  // WRITE KILL (password 00) and WRITE SECTOR PASSWORD (01 to 03)
            if (!in.byte(value)) return malformed();
            const Bytes secret = in.rest();
            // Bounds the password number before it is used as an index, and the secret to 1 to 8
            // bytes.
            if (value > 3 || secret.empty() || secret.size() > 8) return error(kErrNoInformation);
            if (value == 0) {
                if (killCodeLocked_) return error(kErrLockedContent);
                killCode_ = secret;
                return ok();
            }
            // A password is only replaced by someone who knows it.
            if (!presented(value)) return error(kErrNoInformation);
            // Passwords are numbered from 1, so number 1 sits at index 0. The presented mark is
            // kept, and the reader need not present the new password in the same session.
            passwords_[value - 1u] = secret;
            return ok();
        }
        case 0xB2:  // LOCK SECTOR PASSWORD, or LOCK KILL
            return family_ == Iso15693Family::KillCode ? lockKill(in)
                                                       : lockSectorPassword(width, in);
        case 0xB3: {  // PRESENT PASSWORD
            if (!in.byte(value)) return malformed();
            const Bytes secret = in.rest();
            // The number is tested first, so the lookup stays within the three passwords. The
            // comparison includes the length, and a wrong password leaves earlier successes in
            // place.
            if (value < 1 || value > 3 || secret != passwords_[value - 1u]) {
                return error(kErrNoInformation);
            }
            // Password 2 sets bit 2, value 4. Marks add up, so several sectors with different
            // passwords can be open at once.
            presented_ |= 1u << value;
            return ok();
        }
        default:
            return error(kErrNotSupported);
    }
}

// Changes the protection of the whole sector that holds the addressed block. The password that
// counts is the one the sector names now, not the one in the new value.
Bytes Iso15693Tag::lockSectorPassword(int width, Cursor& in) {
    int address = 0;
    std::uint8_t value = 0;
    if (!in.number(width, address) || !in.byte(value) || !in.atEnd()) return malformed();
    if (address >= blockCount_) return error(kErrBlockUnavailable);
    std::uint8_t& protection = sectors_[static_cast<std::size_t>(address / kBlocksPerSector)];
    if (!presented(protection & kSectorPasswordMask)) return error(kErrNoInformation);
    // Writes through the reference into sectors_. The mask drops other bits, which would otherwise
    // show up in the security status.
    protection = value & (kSectorPasswordMask | kSectorReadProtected);
    return ok();
}

// A locked kill code can no longer be written, and still kills; a lock is for good.
Bytes Iso15693Tag::lockKill(Cursor& in) {
    std::uint8_t password = 0;
    std::uint8_t lock = 0;
    if (!in.byte(password) || !in.byte(lock) || !in.atEnd()) return malformed();
    if (password != 0) return error(kErrNoInformation);
    // With bit 0 clear nothing is locked and the answer is still OK, even if the kill code was
    // locked before.
    if (!(lock & 0x01)) return ok();
    if (killCodeLocked_) return error(kErrAlreadyLocked);
    killCodeLocked_ = true;
    return ok();
}

// Callers have already checked range and read permission. With status, each block is preceded by
// its own status byte: two blocks of 4 bytes give 1 + 2 * 5 = 11 bytes.
Bytes Iso15693Tag::readBlocks(int first, int count, bool withStatus) const {
    Bytes answer = ok();
    for (int b = first; b < first + count; ++b) {
        if (withStatus) answer.push_back(securityStatus(b));
        const Bytes data = block(b);
        answer.insert(answer.end(), data.begin(), data.end());
    }
    return answer;
}

Bytes Iso15693Tag::securityStatuses(int first, int count) const {
    Bytes answer = ok();
    for (int b = first; b < first + count; ++b) answer.push_back(securityStatus(b));
    return answer;
}

// Nine bytes, DSFID then UID low byte first. With the status byte before them and the CRC behind,
// the frame has the 12 bytes that iso15693Anticollision() accepts as a record.
Bytes Iso15693Tag::identity() const {
    Bytes id{dsfid_};
    for (int i = 0; i < 8; ++i) id.push_back(static_cast<std::uint8_t>(uid_ >> (8 * i)));
    return id;
}

// Bit 0: the block is locked; bits 3-1: its sector's protection byte.
std::uint8_t Iso15693Tag::securityStatus(int block) const {
    // A locked block in a sector with protection byte 05 gives 1 | 0A = 0B.
    return static_cast<std::uint8_t>((locked_[static_cast<std::size_t>(block)] ? 1 : 0) |
                                     (sectorProtection(block) << 1));
}

std::uint8_t Iso15693Tag::sectorProtection(int block) const {
    return sectors_[static_cast<std::size_t>(block / kBlocksPerSector)];
}

// Reading needs the password only if the sector's read protection bit is set, whereas mayWrite()
// asks about the password whatever that bit says.
bool Iso15693Tag::mayRead(int block) const {
    const std::uint8_t p = sectorProtection(block);
    return !(p & kSectorReadProtected) || presented(p & kSectorPasswordMask);
}

bool Iso15693Tag::mayWrite(int block) const {
    return presented(sectorProtection(block) & kSectorPasswordMask);
}

}  // namespace simboard
