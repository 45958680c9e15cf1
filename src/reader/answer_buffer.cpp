#include "reader/answer_buffer.hpp"

#include <algorithm>
#include <cstring>

namespace reader {

bool AnswerBuffer::hasNul() const { return std::memchr(bytes_.data(), '\0', kSize) != nullptr; }

std::string AnswerBuffer::text() const {
    const char* end = static_cast<const char*>(std::memchr(bytes_.data(), '\0', kSize));
    return std::string(bytes_.data(), end ? static_cast<std::size_t>(end - bytes_.data()) : kSize);
}

void AnswerBuffer::setText(std::string_view text) {
    const std::size_t n = std::min(text.size(), kSize - 1);
    // Not memcpy: an empty view may hold no address at all, which memcpy must not be given.
    std::copy_n(text.begin(), n, bytes_.begin());
    bytes_[n] = '\0';
}

}  // namespace reader
