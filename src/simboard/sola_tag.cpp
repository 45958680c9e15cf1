/*
 * Simulates a memory tag as a state machine fed one frame at a time, and builds such tags from ini
 * sections. A frame passes first through the inventory commands, then selection, and reaches the
 * memory and UID commands only when the tag is Selected. Whatever the tag does not accept gets
 * silence, never an error answer. The factory refuses unreadable values, while the constructor
 * clamps the block count and sizes the memory to match, which the block accessors rely on.
 */
#include "simboard/sola_tag.hpp"

#include <algorithm>
#include <charconv>
#include <span>

#include "simboard/hex.hpp"
#include "simboard/iso14443b_frames.hpp"

namespace simboard {

namespace {
constexpr std::uint8_t kInitiateCode = 0x06;
constexpr std::uint8_t kInitiateParam = 0x00;
constexpr std::uint8_t kPcall16Param = 0x04;
constexpr std::uint8_t kSlotMarkerLowDigit = 0x06;
constexpr std::uint8_t kSelect = 0x0E;
constexpr std::uint8_t kGetUid = 0x0B;
constexpr std::uint8_t kReadBlock = 0x08;
constexpr std::uint8_t kWriteBlock = 0x09;
constexpr std::uint8_t kCompletion = 0x0F;
constexpr std::uint8_t kResetToInventory = 0x0C;
constexpr int kBlockBytes = 4;
// Block addresses travel in one byte.
constexpr int kMaxBlocks = 256;
}  // namespace

std::optional<int> solaBlockCount(std::string_view reference) {
    if (reference == "SOLA-A" || reference == "SOLT-A") return 16;
    if (reference == "SOLA-B" || reference == "SOLA-C" || reference == "SOLX-A") {
        // 4096 bits are 512 bytes, hence 128 blocks.
        return 4 * 1024 / 8 / kBlockBytes;
    }
    return std::nullopt;
}

SolaTag::SolaTag(SolaTagConfig config) : config_(std::move(config)) {
    config_.blocks = std::clamp(config_.blocks, 1, kMaxBlocks);
    memory_.resize(static_cast<std::size_t>(config_.blocks) * kBlockBytes);
    // Configured bytes come first and any beyond the memory's size are dropped. With data AA BB
    // the memory starts AA BB 02 03; the pattern restarts at 00 every 256 bytes.
    for (std::size_t i = 0; i < memory_.size(); ++i) {
        memory_[i] =
            i < config_.memory.size() ? config_.memory[i] : static_cast<std::uint8_t>(i & 0xFF);
    }
}

std::optional<TagAnswer> SolaTag::receive(const TagRequest& request) {
    const Bytes& frame = request.frame;
    // Once Deactivated, the tag stays mute until fieldOff returns it to Ready.
    if (frame.empty() || state_ == State::Deactivated) return std::nullopt;
    const std::uint8_t code = frame[0];

    // A marker carries its slot in the high digit: chip ID 0x37 sits in slot 7 and answers 0x76.
    // Slot 0 would give 0x06, which is the INITIATE code, so it is excluded here.
    if (frame.size() == 1 && (code & 0x0F) == kSlotMarkerLowDigit && code != kInitiateCode) {
        const bool mine = state_ == State::Inventory && (code >> 4) == slot();
        return mine ? chipIdAnswer() : std::nullopt;
    }
    if (code == kInitiateCode && frame.size() == 2) {
        // A Selected tag ignores INITIATE, so a new inventory does not disturb it.
        if (frame[1] == kInitiateParam && state_ != State::Selected) {
            state_ = State::Inventory;
            return chipIdAnswer();
        }
        // PCALL16 changes no state and needs an earlier INITIATE; tags in other slots wait for
        // their marker.
        if (frame[1] == kPcall16Param && state_ == State::Inventory && slot() == 0) {
            return chipIdAnswer();
        }
        return std::nullopt;
    }
    // Comes before the Selected check, since a tag still in Inventory must be able to hear it.
    if (code == kSelect) return onSelect(frame);
    if (state_ != State::Selected) return std::nullopt;

    switch (code) {
        case kGetUid:
            if (frame.size() != 1) return std::nullopt;
            // Reversed because the configuration holds the most significant byte first.
            return iso14443bAnswer(Bytes(config_.uid.rbegin(), config_.uid.rend()));
        case kReadBlock:
            return onRead(frame);
        case kWriteBlock:
            // The tag writes and keeps silent; a reader checks a write by reading the
            // block back.
            onWrite(frame);
            return std::nullopt;
        case kCompletion:
            if (frame.size() == 1) state_ = State::Deactivated;
            return std::nullopt;
        case kResetToInventory:
            if (frame.size() == 1) state_ = State::Inventory;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<TagAnswer> SolaTag::chipIdAnswer() const {
    return iso14443bAnswer(Bytes{config_.chipId});
}

std::optional<TagAnswer> SolaTag::onSelect(const Bytes& frame) {
    // A tag that has not been through INITIATE cannot be selected.
    if (frame.size() != 2 || state_ == State::Ready) return std::nullopt;
    if (frame[1] == config_.chipId) {
        state_ = State::Selected;
        return chipIdAnswer();
    }
    // Selecting another tag sends this one back among the inventoried tags.
    if (state_ == State::Selected) state_ = State::Inventory;
    return std::nullopt;
}

// Blocks are reached through a span, which a checked build bounds: a write past the
// memory answers nothing either way, so nothing else would show it.
std::span<const std::uint8_t> SolaTag::block(std::uint8_t address) const {
    return std::span(memory_).subspan(std::size_t{address} * kBlockBytes, kBlockBytes);
}

std::span<std::uint8_t> SolaTag::block(std::uint8_t address) {
    return std::span(memory_).subspan(std::size_t{address} * kBlockBytes, kBlockBytes);
}

std::optional<TagAnswer> SolaTag::onRead(const Bytes& frame) const {
    // This range check keeps block() within the memory; with 16 blocks, address 0x0F is the last
    // one read.
    if (frame.size() != 2 || frame[1] >= config_.blocks) return std::nullopt;
    const auto bytes = block(frame[1]);
    return iso14443bAnswer(Bytes(bytes.begin(), bytes.end()));
}

void SolaTag::onWrite(const Bytes& frame) {
    // Code, address and exactly four data bytes: the length check makes the copy fill one block
    // and no more.
    if (frame.size() != 2 + kBlockBytes || frame[1] >= config_.blocks) return;
    std::copy(frame.begin() + 2, frame.end(), block(frame[1]).begin());
}

std::unique_ptr<Tag> makeSolaTag(const TagSpec& spec) {
    SolaTagConfig c;
    // The pointer refers into spec, and null means the key is absent, so the default stays.
    const auto value = [&](const char* key) -> const std::string* {
        const auto it = spec.keys.find(key);
        return it == spec.keys.end() ? nullptr : &it->second;
    };
    if (const auto* v = value("chipid")) {
        const auto b = parseHex(*v);
        if (!b || b->size() != 1) return nullptr;
        c.chipId = b->front();
    }
    if (const auto* v = value("uid")) {
        const auto b = parseHex(*v);
        if (!b || b->size() != c.uid.size()) return nullptr;
        std::copy(b->begin(), b->end(), c.uid.begin());
    }
    if (const auto* v = value("product")) {
        const auto blocks = solaBlockCount(*v);
        if (!blocks) return nullptr;
        c.blocks = *blocks;
    }
    // Read after product so that it overrides it, though an unknown product still refuses the tag.
    if (const auto* v = value("blocks")) {
        const char* end = v->data() + v->size();
        const auto [ptr, ec] = std::from_chars(v->data(), end, c.blocks);
        // The whole text must be a number: "16x" stops before the end and is refused, as are 0 and
        // 257.
        if (v->empty() || ec != std::errc{} || ptr != end || c.blocks < 1 ||
            c.blocks > kMaxBlocks) {
            return nullptr;
        }
    }
    if (const auto* v = value("data")) {
        auto b = parseHex(*v);
        if (!b) return nullptr;
        c.memory = std::move(*b);
    }
    return std::make_unique<SolaTag>(std::move(c));
}

}  // namespace simboard
