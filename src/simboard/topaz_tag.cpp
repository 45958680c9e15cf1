/*
 * Simulates a TOPAZ tag as a two-state machine over a 120-byte memory. A REQA or WUPA short frame
 * makes the tag ready; from then on receive checks the shape and CRC of a frame, strips the CRC
 * and passes seven bytes to command, which reads or changes the memory and appends a new CRC.
 * Writes are filtered by writable, which reads the lock bytes from that same memory, so a lock bit
 * set by one write already holds for the next.
 */
#include "simboard/topaz_tag.hpp"

#include <algorithm>

#include "simboard/iso14443a_tag.hpp"

namespace simboard {

namespace {

constexpr std::uint8_t kReqa = 0x26;
constexpr std::uint8_t kWupa = 0x52;
// ATQA 0C00: no UID size or bit frame anticollision announced, proprietary coding 0C.
// Least significant byte first on air, as every ATQA.
constexpr std::uint8_t kAtqaLow = 0x00;
constexpr std::uint8_t kAtqaHigh = 0x0C;
constexpr std::uint8_t kRid = 0x78;
constexpr std::uint8_t kRall = 0x00;
constexpr std::uint8_t kRead = 0x01;
constexpr std::uint8_t kWriteErase = 0x53;
constexpr std::uint8_t kWriteNoErase = 0x1A;
// Every command: code, address, data, then the first four UID bytes (zeros for RID).
constexpr std::size_t kCommandBytes = 7;
constexpr std::size_t kUidEchoBytes = 4;
constexpr std::size_t kReservedBlock = 0x0D;
constexpr std::size_t kLockBlock = 0x0E;
constexpr std::size_t kLock0 = 0x70;
constexpr std::size_t kLock1 = 0x71;

const Bytes kDefaultUid = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
const char* const kDefaultText = "TQ73RN TOPAZ tag";

}  // namespace

Bytes topazMemory(const Bytes& uid7, const Bytes& content) {
    Bytes memory(TopazTag::kMemoryBytes, 0x00);
    std::copy_n(uid7.begin(), std::min<std::size_t>(uid7.size(), 7), memory.begin());
    // Capability container: NDEF magic number, version 1.0, 120 bytes, open access.
    memory[8] = 0xE1;
    memory[9] = 0x10;
    memory[10] = 0x0E;
    memory[11] = 0x00;
    // Content is cut at 0x68 - 12 = 92 bytes, so it ends before reserved block D, which starts at
    // 0x68.
    std::copy_n(content.begin(), std::min<std::size_t>(content.size(), 0x68 - 12),
                memory.begin() + 12);
    memory[kLock0] = 0x01;  // the UID block is read-only
    return memory;
}

std::optional<TagAnswer> TopazTag::receive(const TagRequest& request) {
    const auto air = airFrameOf(request);
    if (!air) return std::nullopt;
    if (air->isShortFrame()) {
        // A short frame carries seven bits, so the top bit is masked off before the comparison.
        const std::uint8_t code = air->bytes[0] & 0x7F;
        if (code != kReqa && code != kWupa) return std::nullopt;
        // Answered again while ready, so a second REQA click is not met by silence.
        state_ = State::Ready;
        return TagAnswer{{kAtqaLow, kAtqaHigh}, 8};
    }
    // The fixed length of 7 + 2 bytes is what lets command index its payload without checks. A
    // refused frame leaves the state as it was.
    if (state_ != State::Ready || !air->topaz || air->lastBits != 8 ||
        air->bytes.size() != kCommandBytes + 2 || !endsWithCrcA(air->bytes)) {
        return std::nullopt;
    }
    return command(Bytes(air->bytes.begin(), air->bytes.end() - 2));
}

// Needs an address below kMemoryBytes, which command tests first. Each lock byte has one bit per
// block: address 0x4B is in block 9, so bit 1 of the byte at 0x71 decides. The lock block itself
// stays writable because command only ever sets bits there.
bool TopazTag::writable(std::size_t address) const {
    const std::size_t block = address >> 3;
    if (block == kReservedBlock) return false;
    if (block == kLockBlock) return true;
    const std::uint8_t lock = config_.memory[block < 8 ? kLock0 : kLock1];
    return ((lock >> (block % 8)) & 1) == 0;
}

std::optional<TagAnswer> TopazTag::command(const Bytes& payload) {
    const std::uint8_t code = payload[0];
    const std::size_t address = payload[1];
    const std::uint8_t data = payload[2];
    auto& memory = config_.memory;
    TagAnswer answer;
    // RID is answered before the UID comparison, since a reader uses it to learn the UID bytes
    // that it must echo afterwards.
    if (code == kRid) {
        answer.bytes = {config_.hr0, config_.hr1};
        answer.bytes.insert(answer.bytes.end(), memory.begin(), memory.begin() + kUidEchoBytes);
        appendCrcA(answer.bytes);
        return answer;
    }
    // Every other command names the tag by its UID.
    if (!std::equal(memory.begin(), memory.begin() + kUidEchoBytes, payload.begin() + 3)) {
        return std::nullopt;
    }
    // The address byte can reach 255 but the memory ends at 119; a read or write beyond it falls
    // through to silence.
    const bool inMemory = address < kMemoryBytes;
    if (code == kRall) {
        answer.bytes = {config_.hr0, config_.hr1};
        answer.bytes.insert(answer.bytes.end(), memory.begin(), memory.end());
    } else if (code == kRead && inMemory) {
        answer.bytes = {static_cast<std::uint8_t>(address), memory[address]};
    } else if ((code == kWriteErase || code == kWriteNoErase) && inMemory && writable(address)) {
        // Without erase, and in the one-time block, bits can only be set.
        const bool orOnly = code == kWriteNoErase || (address >> 3) == kLockBlock;
        // With 0x01 stored and 0x06 sent, setting bits gives 0x07 and replacing gives 0x06. The
        // answer is read back from memory, so it shows the stored result and not the byte sent.
        memory[address] = orOnly ? static_cast<std::uint8_t>(memory[address] | data) : data;
        answer.bytes = {static_cast<std::uint8_t>(address), memory[address]};
    } else {
        return std::nullopt;
    }
    appendCrcA(answer.bytes);
    return answer;
}

std::unique_ptr<Tag> makeTopazTag(const TagSpec& spec) {
    TopazTagConfig config;
    Bytes uid = kDefaultUid;
    const auto uidKey = spec.keys.find("uid");
    if (uidKey != spec.keys.end()) {
        const auto parsed = parseHexSetting(uidKey->second);
        if (!parsed || parsed->size() != 7) return nullptr;
        uid = *parsed;
    }
    if (const auto it = spec.keys.find("memory"); it != spec.keys.end()) {
        const auto memory = parseHexSetting(it->second);
        // The exact size matters: the lock bytes and the UID are later indexed without a bounds
        // check.
        if (!memory || memory->size() != TopazTag::kMemoryBytes) return nullptr;
        config.memory = *memory;
        // Only a uid key in the spec replaces the start of the image; without one the image keeps
        // its own UID and the default is not used.
        if (uidKey != spec.keys.end()) std::copy(uid.begin(), uid.end(), config.memory.begin());
    } else {
        config.memory = topazMemory(uid, ndefTextTlv(kDefaultText));
    }
    // An absent key leaves the default header byte in place, while a malformed one refuses the
    // whole tag.
    for (auto [key, target] : {std::pair{"hr0", &config.hr0}, std::pair{"hr1", &config.hr1}}) {
        if (const auto it = spec.keys.find(key); it != spec.keys.end()) {
            const auto value = parseHexSetting(it->second);
            if (!value || value->size() != 1) return nullptr;
            *target = value->front();
        }
    }
    // The constructor is private and open to this friend function only, so std::make_unique could
    // not call it.
    return std::unique_ptr<TopazTag>(new TopazTag(std::move(config)));
}

}  // namespace simboard
