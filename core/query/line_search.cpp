#include "core/query/line_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace line_search {
namespace {

// Vectors of GCC's (and clang's) extension, with no intrinsics: sixteen bytes are plain SSE2
// on x86-64, which every such processor has; thirty-two are built for AVX2 there and used only
// where the processor has it. Other targets get portable code for both.
using Bytes16 = unsigned char __attribute__((vector_size(16)));
using Bytes32 = unsigned char __attribute__((vector_size(32)));

using BytePair = std::array<char, 2>;

// The first round of two blocks of vector width, at or after `p`, at one of whose positions a
// pair of bytes (or a single byte) starts. A round also reads the byte after it, so the search
// stops at the first round that would read past the text and returns its offset when nothing
// was found before. Two blocks a round, so that each pair's bytes are fetched once for both.
template <class Bytes>
[[gnu::always_inline]] inline std::ptrdiff_t NextCandidateRound(const char* data, std::ptrdiff_t p,
                                                                std::ptrdiff_t size,
                                                                std::span<const BytePair> pairs,
                                                                std::span<const char> singles) {
    constexpr std::ptrdiff_t kBlock = sizeof(Bytes);
    Bytes firsts[kMaxTextsPerScan], seconds[kMaxTextsPerScan], ones[kMaxTextsPerScan];
    for (size_t k = 0; k < pairs.size(); ++k) {
        std::memset(&firsts[k], pairs[k][0], sizeof(Bytes));
        std::memset(&seconds[k], pairs[k][1], sizeof(Bytes));
    }
    for (size_t k = 0; k < singles.size(); ++k) std::memset(&ones[k], singles[k], sizeof(Bytes));
    for (; p + 2 * kBlock < size; p += 2 * kBlock) {
        Bytes first, second, first2, second2;
        std::memcpy(&first, data + p, sizeof first);
        std::memcpy(&second, data + p + 1, sizeof second);
        std::memcpy(&first2, data + p + kBlock, sizeof first);
        std::memcpy(&second2, data + p + kBlock + 1, sizeof second);
        Bytes hits{}, hits2{};
        for (size_t k = 0; k < pairs.size(); ++k) {
            hits |= (first == firsts[k]) & (second == seconds[k]);
            hits2 |= (first2 == firsts[k]) & (second2 == seconds[k]);
        }
        for (size_t k = 0; k < singles.size(); ++k) {
            hits |= first == ones[k];
            hits2 |= first2 == ones[k];
        }
        hits |= hits2;
        uint64_t lanes[kBlock / 8];
        std::memcpy(lanes, &hits, sizeof lanes);
        uint64_t any = 0;
        for (const uint64_t lane : lanes) any |= lane;
        if (any) break;
    }
    return p;
}

std::ptrdiff_t NextCandidateRound16(const char* data, std::ptrdiff_t p, std::ptrdiff_t size,
                                    std::span<const BytePair> pairs,
                                    std::span<const char> singles) {
    return NextCandidateRound<Bytes16>(data, p, size, pairs, singles);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]]
#endif
std::ptrdiff_t
NextCandidateRound32(const char* data, std::ptrdiff_t p, std::ptrdiff_t size,
                     std::span<const BytePair> pairs, std::span<const char> singles) {
    return NextCandidateRound<Bytes32>(data, p, size, pairs, singles);
}

// Line starts of one block of the text, from `from` to `to`, as a line-by-line reader sees
// them: at the top of the text and after each CR LF. Returns false at a zero byte, with the
// starts before it counted and `zero` set to its offset.
inline bool CountStartsPlain(const char* data, std::ptrdiff_t from, std::ptrdiff_t to,
                             std::ptrdiff_t& count, std::ptrdiff_t& zero) {
    for (std::ptrdiff_t p = from; p < to; ++p) {
        if (data[p] == '\0') {
            zero = p;
            return false;
        }
        if (p == 0 || (p >= 2 && data[p - 2] == '\r' && data[p - 1] == '\n')) ++count;
    }
    return true;
}

// The same a vector at a time: each lane counts the starts at its position in the vector, and
// a block with a zero byte in it is counted again plainly, to stop at that byte.
template <class Bytes>
[[gnu::always_inline]] inline std::ptrdiff_t CountLineStartsIn(const char* data,
                                                               std::ptrdiff_t size,
                                                               std::ptrdiff_t block,
                                                               std::ptrdiff_t* perBlock) {
    constexpr std::ptrdiff_t kWidth = sizeof(Bytes);
    using Mask = decltype(Bytes{} == Bytes{});
    Bytes lf, cr;
    std::memset(&lf, '\n', sizeof lf);
    std::memset(&cr, '\r', sizeof cr);
    for (std::ptrdiff_t from = 0, b = 0; from < size; from += block, ++b) {
        const std::ptrdiff_t to = std::min(size, from + block);
        std::ptrdiff_t count = 0, zero = size;
        std::ptrdiff_t p = from;
        // Lanes count at most block / kWidth starts each, well within a byte.
        Mask starts{}, zeros{};
        if (p < 2) {
            CountStartsPlain(data, p, std::min<std::ptrdiff_t>(2, to), count, zero);
            p = 2;
        }
        for (; p + kWidth <= to; p += kWidth) {
            Bytes at, before, twoBefore;
            std::memcpy(&at, data + p, sizeof at);
            std::memcpy(&before, data + p - 1, sizeof before);
            std::memcpy(&twoBefore, data + p - 2, sizeof twoBefore);
            zeros |= at == Bytes{};
            starts -= (before == lf) & (twoBefore == cr);
        }
        uint64_t lanes[kWidth / 8];
        std::memcpy(lanes, &zeros, sizeof lanes);
        uint64_t anyZero = 0;
        for (const uint64_t lane : lanes) anyZero |= lane;
        if (anyZero || zero < size) {
            count = 0;
            const bool whole = CountStartsPlain(data, from, to, count, zero);
            perBlock[b] = count;
            if (!whole) return zero;
            continue;
        }
        unsigned char perLane[kWidth];
        std::memcpy(perLane, &starts, sizeof perLane);
        for (const unsigned char n : perLane) count += n;
        if (!CountStartsPlain(data, p, to, count, zero)) {
            perBlock[b] = count;
            return zero;
        }
        perBlock[b] = count;
    }
    return size;
}

std::ptrdiff_t CountLineStarts16(const char* data, std::ptrdiff_t size, std::ptrdiff_t block,
                                 std::ptrdiff_t* perBlock) {
    return CountLineStartsIn<Bytes16>(data, size, block, perBlock);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]]
#endif
std::ptrdiff_t
CountLineStarts32(const char* data, std::ptrdiff_t size, std::ptrdiff_t block,
                  std::ptrdiff_t* perBlock) {
    return CountLineStartsIn<Bytes32>(data, size, block, perBlock);
}

// Tracks where the line that holds a candidate starts, for candidates met in increasing order.
// Only the `readable` bytes before a candidate can hold the start of a line that has it in its
// readable part, so nothing further back is read, and no byte is read twice.
class LineStartTracker {
public:
    LineStartTracker(std::string_view text, std::ptrdiff_t readable)
        : text_(text), readable_(readable) {}

    // The start of the line that holds position `p`, or -1 when that line starts more than
    // `readable` bytes before `p`.
    std::ptrdiff_t StartOf(std::ptrdiff_t p) {
        const char* const data = text_.data();
        const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, p - readable_);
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
    std::string_view text_;
    std::ptrdiff_t readable_;
    std::ptrdiff_t checked_ = -1;  // every line start up to here has been seen
    std::ptrdiff_t last_ = -1;     // the last of them, -1 when none lies close enough
};

// One scan for up to 64 texts.
class Scan {
public:
    Scan(std::string_view haystack, std::span<const std::string_view> texts,
         std::ptrdiff_t readable)
        : text_(haystack),
          texts_(texts),
          readable_(readable),
          lines_(haystack, readable),
          found_(texts.size(), -1) {
        for (size_t k = 0; k < texts.size(); ++k) {
            const std::string_view t = texts[k];
            // A text holding CR LF spans a line end wherever it stands; one longer than the
            // readable part fits in none.
            if (t.empty() || static_cast<std::ptrdiff_t>(t.size()) > readable ||
                t.find("\r\n") != std::string_view::npos)
                continue;
            active_ |= uint64_t{1} << k;
            byFirst_[static_cast<unsigned char>(t[0])] |= uint64_t{1} << k;
        }
    }

    std::vector<std::ptrdiff_t> Plain() {
        PlainFrom(0);
        return std::move(found_);
    }

    // Rounds of `round` positions, as `next` finds them, and the rest one byte at a time.
    template <class Next>
    std::vector<std::ptrdiff_t> Vector(Next next, std::ptrdiff_t round) {
        BuildFilter();
        const char* const data = text_.data();
        const auto size = static_cast<std::ptrdiff_t>(text_.size());
        std::ptrdiff_t p = 0;
        while (active_) {
            p = next(data, p, size, pairs_, singles_);
            if (p + round >= size) break;
            const uint64_t before = active_;
            for (std::ptrdiff_t i = 0; i < round; ++i) TryAt(p + i);
            if (active_ != before) BuildFilter();
            p += round;
        }
        PlainFrom(p);
        return std::move(found_);
    }

private:
    void PlainFrom(std::ptrdiff_t p) {
        const auto* const data = reinterpret_cast<const unsigned char*>(text_.data());
        for (const auto size = static_cast<std::ptrdiff_t>(text_.size()); active_ && p < size;
             ++p) {
            if (byFirst_[data[p]] & active_) TryAt(p);
        }
    }

    // The filter on the first two bytes of every text still sought (the first alone for a
    // one-byte text), each distinct pair once.
    void BuildFilter() {
        pairs_.clear();
        singles_.clear();
        for (uint64_t rest = active_; rest; rest &= rest - 1) {
            const std::string_view t = texts_[static_cast<size_t>(std::countr_zero(rest))];
            if (t.size() == 1) {
                singles_.push_back(t[0]);
                continue;
            }
            const BytePair pair{t[0], t[1]};
            if (std::find(pairs_.begin(), pairs_.end(), pair) == pairs_.end())
                pairs_.push_back(pair);
        }
    }

    // Every text still sought that starts with the byte at `p`: a hit counts when no line end
    // touches it and its line starts close enough before it.
    void TryAt(std::ptrdiff_t p) {
        const char* const data = text_.data();
        const auto size = static_cast<std::ptrdiff_t>(text_.size());
        for (uint64_t rest = byFirst_[static_cast<unsigned char>(data[p])] & active_; rest;
             rest &= rest - 1) {
            const int k = std::countr_zero(rest);
            const std::string_view t = texts_[static_cast<size_t>(k)];
            const std::ptrdiff_t end = p + static_cast<std::ptrdiff_t>(t.size());
            if (end > size || std::memcmp(data + p, t.data(), static_cast<size_t>(t.size())) != 0)
                continue;
            // The hit must not begin on the LF or end on the CR of a line end.
            if (p > 0 && data[p - 1] == '\r' && data[p] == '\n') continue;
            if (end < size && data[end - 1] == '\r' && data[end] == '\n') continue;
            const std::ptrdiff_t start = lines_.StartOf(p);
            if (start < 0 || end - start > readable_) continue;
            found_[static_cast<size_t>(k)] = start;
            active_ &= ~(uint64_t{1} << k);
        }
    }

    std::string_view text_;
    std::span<const std::string_view> texts_;
    std::ptrdiff_t readable_;
    LineStartTracker lines_;
    std::vector<std::ptrdiff_t> found_;
    uint64_t active_ = 0;
    std::array<uint64_t, 256> byFirst_{};
    std::vector<BytePair> pairs_;
    std::vector<char> singles_;
};

}  // namespace

std::vector<std::ptrdiff_t> FirstLineStarts(std::string_view haystack,
                                            std::span<const std::string_view> texts,
                                            std::ptrdiff_t readable, Path path) {
    std::vector<std::ptrdiff_t> starts;
    starts.reserve(texts.size());
    for (size_t from = 0; from < texts.size(); from += kMaxTextsPerScan) {
        Scan scan(haystack, texts.subspan(from, std::min(kMaxTextsPerScan, texts.size() - from)),
                  readable);
        std::vector<std::ptrdiff_t> part;
        switch (path) {
            case Path::Plain:
                part = scan.Plain();
                break;
            case Path::Vector16:
                part = scan.Vector(NextCandidateRound16, 2 * sizeof(Bytes16));
                break;
            case Path::Vector32:
                part = scan.Vector(NextCandidateRound32, 2 * sizeof(Bytes32));
                break;
        }
        starts.insert(starts.end(), part.begin(), part.end());
    }
    return starts;
}

std::ptrdiff_t CountLineStarts(std::string_view text, std::ptrdiff_t block,
                               std::vector<std::ptrdiff_t>& perBlock, Path path) {
    const char* const data = text.data();
    const auto size = static_cast<std::ptrdiff_t>(text.size());
    perBlock.assign(static_cast<size_t>((size + block - 1) / block), 0);
    switch (path) {
        case Path::Plain:
            for (std::ptrdiff_t from = 0, b = 0; from < size; from += block, ++b) {
                std::ptrdiff_t zero = size;
                const bool whole =
                    CountStartsPlain(data, from, std::min(size, from + block), perBlock[b], zero);
                if (!whole) return zero;
            }
            return size;
        case Path::Vector16:
            return CountLineStarts16(data, size, block, perBlock.data());
        case Path::Vector32:
            return CountLineStarts32(data, size, block, perBlock.data());
    }
    return size;
}

bool Runs(Path path) {
#if defined(__x86_64__)
    if (path == Path::Vector32) return __builtin_cpu_supports("avx2");
#endif
    return true;
}

Path Fastest() { return Runs(Path::Vector32) ? Path::Vector32 : Path::Vector16; }

}  // namespace line_search
