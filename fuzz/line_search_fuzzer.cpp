// Any bytes as a page, and a few texts cut from the input besides the parser's markers: the
// store's one-scan search, on each of its paths that the processor runs, must answer as the
// line-by-line rule does.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "fuzz_check.h"
#include "query/response_lines.h"
#include "tests/support/line_by_line_search.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<QByteArrayView> texts(std::begin(kProfileSearchTexts),
                                      std::end(kProfileSearchTexts));
    texts.push_back("\r");
    texts.push_back("\n");
    // The first byte tells how many texts of up to eight bytes follow, each after its length.
    if (!input.isEmpty()) {
        int own = static_cast<unsigned char>(input[0]) % 4;
        input = input.sliced(1);
        for (; own > 0 && !input.isEmpty(); --own) {
            const qsizetype length =
                std::min<qsizetype>(static_cast<unsigned char>(input[0]) % 8 + 1, input.size() - 1);
            texts.push_back(input.sliced(1, length));
            input = input.sliced(1 + length);
        }
    }
    ResponseLines lines;
    lines.SetText(input.toByteArray());
    const std::vector<int> reference = LineByLineSearch(lines, texts);
    for (const auto path :
         {line_search::Path::Plain, line_search::Path::Vector16, line_search::Path::Vector32}) {
        if (line_search::Runs(path)) FUZZ_CHECK(lines.FindLines(texts, path) == reference);
    }
    return 0;
}
