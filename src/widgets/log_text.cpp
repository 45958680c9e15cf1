/*
 * Stores growing text as one byte per UTF-16 unit and finds its lines without keeping every line's
 * position. An append fills the bytes, sets aside stretches with wider characters and moves the
 * line bookkeeping on in the same call, so the queries only read. A lookup by line or shown offset
 * starts from a recorded line start, walks on from there and cuts the characters out through mid,
 * which puts the wide ones back. The recorded offsets point into the bytes, so clearing resets all
 * of it together.
 */
#include "widgets/log_text.hpp"

#include <algorithm>
#include <cstring>

namespace widgets {

namespace {

// Every so many lines a line's start is written down: finding another walks at most this
// many lines from one, a few hundred bytes.
constexpr int kStep = 32;
// Where a character no byte holds stands in the bytes. Never a line end.
constexpr char kStandIn = '?';

}  // namespace

void LogText::append(QStringView entry) {
    const qsizetype base = bytes_.size();
    const qsizetype n = entry.size();
    if (n == 0) return;
    bytes_.resize(base + n);
    char* out = bytes_.data() + base;
    const char16_t* in = entry.utf16();
    qsizetype firstWide = -1;
    qsizetype lastWide = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = in[i];
        if (u <= 0xFF) {
            out[i] = static_cast<char>(u);
        } else {
            // One byte per unit keeps offsets equal to the QString's. Cutting U+010A down to its
            // low byte would leave an LF, which the scan below would count as a line end.
            out[i] = kStandIn;
            if (firstWide < 0) firstWide = i;
            lastWide = i;
        }
    }
    if (firstWide >= 0) {
        const qsizetype length = lastWide - firstWide + 1;
        // Narrow characters between two wide ones go in as well, so an entry adds at most one
        // stretch and the stretches stay sorted.
        wide_.push_back(Wide{base + firstWide, units_.size(), length});
        units_.append(entry.mid(firstWide, length));
    }

    const char* data = bytes_.constData();
    const qsizetype end = base + n;
    for (qsizetype p = base; p < end;) {
        const void* hit = std::memchr(data + p, '\n', static_cast<std::size_t>(end - p));
        if (!hit) break;
        const qsizetype lf = static_cast<const char*>(hit) - data;
        qsizetype shownEnd = lf;
        // Looks at the stored bytes, not the entry, so a CR from an earlier append is dropped too.
        // For "ab\r\ncd" the LF is at 3 and shownEnd is 2, so the next line starts at 4 in the
        // text and 3 as shown.
        if (shownEnd > last_.at && data[shownEnd - 1] == '\r') --shownEnd;
        last_ = Start{lf + 1, last_.shown + (shownEnd - last_.at) + 1};
        ++lines_;
        if ((lines_ - 1) % kStep == 0) starts_.push_back(last_);
        p = lf + 1;
    }
}

void LogText::clear() {
    bytes_ = QByteArray();
    wide_ = {};
    units_ = QString();
    starts_ = {Start{}};
    lines_ = 1;
    last_ = Start{};
}

qsizetype LogText::heldBytes() const {
    return bytes_.capacity() + units_.capacity() * 2 +
           static_cast<qsizetype>(wide_.capacity() * sizeof(Wide) +
                                  starts_.capacity() * sizeof(Start));
}

QString LogText::mid(qsizetype from, qsizetype length) const {
    from = std::clamp<qsizetype>(from, 0, size());
    length = std::clamp<qsizetype>(length, 0, size() - from);
    QString s = QString::fromLatin1(bytes_.constData() + from, length);
    if (wide_.empty() || length == 0) return s;
    const qsizetype to = from + length;
    // The stretches lie in order and apart, so their ends are in order too.
    auto w = std::upper_bound(wide_.begin(), wide_.end(), from,
                              [](qsizetype at, const Wide& x) { return at < x.at + x.length; });
    QChar* dst = s.data();
    for (; w != wide_.end() && w->at < to; ++w) {
        // Only the overlap is copied: with a stretch at 10 of length 3 and from 12, its third unit
        // lands on the first character of the result.
        const qsizetype a = std::max(from, w->at);
        const qsizetype b = std::min(to, w->at + w->length);
        std::copy_n(units_.constData() + w->from + (a - w->at), b - a, dst + (a - from));
    }
    return s;
}

qsizetype LogText::nextLine(qsizetype at) const {
    const void* hit =
        std::memchr(bytes_.constData() + at, '\n', static_cast<std::size_t>(size() - at));
    return hit ? static_cast<const char*>(hit) - bytes_.constData() + 1 : -1;
}

qsizetype LogText::shownEnd(int line, qsizetype at) const {
    const qsizetype next = line == lines_ - 1 ? -1 : nextLine(at);
    qsizetype end = next < 0 ? size() : next - 1;
    // The check against `at` keeps an empty first line from reading before the buffer.
    if (end > at && bytes_.at(end - 1) == '\r') --end;
    return end;
}

LogText::Start LogText::startOf(int line) const {
    if (line >= lines_ - 1) return last_;
    if (line <= 0) return Start{};
    Start s = starts_[static_cast<std::size_t>(line / kStep)];
    for (int l = line - line % kStep; l < line; ++l) {
        const qsizetype length = shownEnd(l, s.at) - s.at;
        s = Start{nextLine(s.at), s.shown + length + 1};
    }
    return s;
}

qsizetype LogText::lineLength(int line) const {
    if (line < 0 || line >= lines_) return 0;
    const Start s = startOf(line);
    return shownEnd(line, s.at) - s.at;
}

QString LogText::line(int line) const {
    if (line < 0 || line >= lines_) return {};
    const Start s = startOf(line);
    return mid(s.at, shownEnd(line, s.at) - s.at);
}

QStringList LogText::lines(int first, int count) const {
    QStringList out;
    if (first < 0 || first >= lines_) return out;
    Start s = startOf(first);
    for (int l = first; l < lines_ && l < first + count; ++l) {
        const qsizetype end = shownEnd(l, s.at);
        out << mid(s.at, end - s.at);
        // The last line has no LF to step past, where nextLine would give -1.
        if (l + 1 < lines_) s = Start{nextLine(s.at), s.shown + (end - s.at) + 1};
    }
    return out;
}

qsizetype LogText::shownStart(int line) const {
    return startOf(std::clamp(line, 0, lines_ - 1)).shown;
}

qsizetype LogText::shownSize() const { return last_.shown + lineLength(lines_ - 1); }

int LogText::lineAtShown(qsizetype shown) const {
    if (shown >= last_.shown) return lines_ - 1;
    if (shown <= 0) return 0;
    const auto mark = std::upper_bound(starts_.begin(), starts_.end(), shown,
                                       [](qsizetype s, const Start& x) { return s < x.shown; });
    const auto index = static_cast<int>(mark - starts_.begin()) - 1;
    int line = index * kStep;
    Start s = starts_[static_cast<std::size_t>(index)];
    while (line < lines_ - 1) {
        const qsizetype next = s.shown + (shownEnd(line, s.at) - s.at) + 1;
        if (next > shown) break;
        s = Start{nextLine(s.at), next};
        ++line;
    }
    return line;
}

QString LogText::shownText(qsizetype from, qsizetype to) const {
    const qsizetype total = shownSize();
    from = std::clamp<qsizetype>(from, 0, total);
    to = std::clamp<qsizetype>(to, from, total);
    QString out;
    if (from == to) return out;
    out.reserve(to - from);
    int line = lineAtShown(from);
    Start s = startOf(line);
    while (true) {
        const qsizetype length = shownEnd(line, s.at) - s.at;
        const qsizetype a = std::max(from, s.shown);
        const qsizetype b = std::min(to, s.shown + length);
        // Nothing is taken when the range starts on the LF itself. For "ab\r\ncd" from 1 to 4,
        // this adds "b", then the LF, then "c".
        if (b > a) out += mid(s.at + (a - s.shown), b - a);
        // The LF ending the line stands at s.shown + length.
        if (to <= s.shown + length || line == lines_ - 1) break;
        out += QLatin1Char('\n');
        s = Start{nextLine(s.at), s.shown + length + 1};
        ++line;
    }
    return out;
}

}  // namespace widgets
