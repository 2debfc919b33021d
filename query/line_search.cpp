#include "query/line_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace line_search {
namespace {

// Sixteen bytes in GCC's (and clang's) vector extension: plain SSE2 on x86-64, and portable
// code on any other target, with no intrinsics to keep apart.
using Bytes = unsigned char __attribute__((vector_size(16)));
constexpr qsizetype kBlock = 16;

Bytes Splat(char c) {
    Bytes v;
    std::memset(&v, c, sizeof v);
    return v;
}

Bytes Load(const char* at) {
    Bytes v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// Tracks where the line that holds a candidate starts, for candidates met in increasing order.
// Only the `readable` bytes before a candidate can hold the start of a line that has it in its
// readable part, so nothing further back is read, and no byte is read twice.
class LineStartTracker {
public:
    LineStartTracker(QByteArrayView text, qsizetype readable) : text_(text), readable_(readable) {}

    // The start of the line that holds position `p`, or -1 when that line starts more than
    // `readable` bytes before `p`.
    qsizetype StartOf(qsizetype p) {
        const char* const data = text_.data();
        const qsizetype from = std::max<qsizetype>(0, p - readable_);
        if (from > checked_) {
            // A line starting right at `from` could hold nothing in reach either.
            checked_ = from;
            last_ = from == 0 ? 0 : -1;
        }
        // A line starts right after each LF that follows a CR.
        const char* scan = data + checked_;
        const char* const end = data + p;
        while (scan < end) {
            const auto* lf =
                static_cast<const char*>(memchr(scan, '\n', static_cast<size_t>(end - scan)));
            if (!lf) break;
            if (lf > data && lf[-1] == '\r') last_ = lf + 1 - data;
            scan = lf + 1;
        }
        checked_ = p;
        return last_;
    }

private:
    QByteArrayView text_;
    qsizetype readable_;
    qsizetype checked_ = -1;  // every line start up to here has been seen
    qsizetype last_ = -1;     // the last of them, -1 when none lies close enough
};

// One scan for up to 64 texts.
class Scan {
public:
    Scan(QByteArrayView haystack, std::span<const QByteArrayView> texts, qsizetype readable)
        : text_(haystack),
          texts_(texts),
          readable_(readable),
          lines_(haystack, readable),
          found_(texts.size(), -1) {
        for (size_t k = 0; k < texts.size(); ++k) {
            const QByteArrayView t = texts[k];
            // A text holding CR LF spans a line end wherever it stands; one longer than the
            // readable part fits in none.
            if (t.isEmpty() || t.size() > readable || t.contains("\r\n")) continue;
            active_ |= uint64_t{1} << k;
            byFirst_[static_cast<unsigned char>(t[0])] |= uint64_t{1} << k;
        }
    }

    std::vector<qsizetype> Plain() {
        PlainFrom(0);
        return std::move(found_);
    }

    std::vector<qsizetype> Vector() {
        BuildFilter();
        const char* const data = text_.data();
        qsizetype p = 0;
        // Each block also reads the byte after it, for the texts' second bytes.
        for (; active_ && p + kBlock < text_.size(); p += kBlock) {
            const Bytes first = Load(data + p);
            const Bytes second = Load(data + p + 1);
            Bytes hits{};
            for (const Pair& pair : pairs_) {
                hits |= (first == pair.first) & (second == pair.second);
            }
            for (const Bytes& single : singles_) hits |= first == single;
            uint64_t lanes[2];
            std::memcpy(lanes, &hits, sizeof lanes);
            if ((lanes[0] | lanes[1]) == 0) continue;
            const uint64_t before = active_;
            for (qsizetype i = 0; i < kBlock; ++i) {
                if (hits[i]) TryAt(p + i);
            }
            if (active_ != before) BuildFilter();
        }
        PlainFrom(p);
        return std::move(found_);
    }

private:
    struct Pair {
        Bytes first;
        Bytes second;
    };

    void PlainFrom(qsizetype p) {
        const auto* const data = reinterpret_cast<const unsigned char*>(text_.data());
        for (; active_ && p < text_.size(); ++p) {
            if (byFirst_[data[p]] & active_) TryAt(p);
        }
    }

    // The filter on the first two bytes of every text still sought (the first alone for a
    // one-byte text), each distinct pair once.
    void BuildFilter() {
        pairs_.clear();
        singles_.clear();
        std::vector<std::array<char, 2>> seen;
        for (uint64_t rest = active_; rest; rest &= rest - 1) {
            const QByteArrayView t = texts_[static_cast<size_t>(std::countr_zero(rest))];
            if (t.size() == 1) {
                singles_.push_back(Splat(t[0]));
                continue;
            }
            const std::array<char, 2> key{t[0], t[1]};
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            seen.push_back(key);
            pairs_.push_back({Splat(t[0]), Splat(t[1])});
        }
    }

    // Every text still sought that starts with the byte at `p`: a hit counts when no line end
    // touches it and its line starts close enough before it.
    void TryAt(qsizetype p) {
        const char* const data = text_.data();
        const qsizetype size = text_.size();
        for (uint64_t rest = byFirst_[static_cast<unsigned char>(data[p])] & active_; rest;
             rest &= rest - 1) {
            const int k = std::countr_zero(rest);
            const QByteArrayView t = texts_[static_cast<size_t>(k)];
            const qsizetype end = p + t.size();
            if (end > size || std::memcmp(data + p, t.data(), static_cast<size_t>(t.size())) != 0)
                continue;
            // The hit must not begin on the LF or end on the CR of a line end.
            if (p > 0 && data[p - 1] == '\r' && data[p] == '\n') continue;
            if (end < size && data[end - 1] == '\r' && data[end] == '\n') continue;
            const qsizetype start = lines_.StartOf(p);
            if (start < 0 || end - start > readable_) continue;
            found_[static_cast<size_t>(k)] = start;
            active_ &= ~(uint64_t{1} << k);
        }
    }

    QByteArrayView text_;
    std::span<const QByteArrayView> texts_;
    qsizetype readable_;
    LineStartTracker lines_;
    std::vector<qsizetype> found_;
    uint64_t active_ = 0;
    std::array<uint64_t, 256> byFirst_{};
    std::vector<Pair> pairs_;
    std::vector<Bytes> singles_;
};

}  // namespace

std::vector<qsizetype> FirstLineStarts(QByteArrayView haystack,
                                       std::span<const QByteArrayView> texts, qsizetype readable,
                                       Path path) {
    std::vector<qsizetype> starts;
    starts.reserve(texts.size());
    for (size_t from = 0; from < texts.size(); from += kMaxTextsPerScan) {
        Scan scan(haystack, texts.subspan(from, std::min(kMaxTextsPerScan, texts.size() - from)),
                  readable);
        const std::vector<qsizetype> part = path == Path::Plain ? scan.Plain() : scan.Vector();
        starts.insert(starts.end(), part.begin(), part.end());
    }
    return starts;
}

}  // namespace line_search
