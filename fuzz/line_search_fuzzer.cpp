// Any bytes as a page, and a few texts cut from the input besides the parser's markers: the
// store's one-scan search, on each of its paths that the processor runs, must answer as the
// line-by-line rule does.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/query/response_lines.h"
#include "fuzz_check.h"
#include "tests/support/line_by_line_search.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> texts(std::begin(kProfileSearchTexts),
                                        std::end(kProfileSearchTexts));
    texts.push_back("\r");
    texts.push_back("\n");
    // The first byte tells how many texts of up to eight bytes follow, each after its length.
    if (!input.empty()) {
        int own = static_cast<unsigned char>(input[0]) % 4;
        input.remove_prefix(1);
        for (; own > 0 && !input.empty(); --own) {
            const size_t length =
                std::min<size_t>(static_cast<unsigned char>(input[0]) % 8 + 1, input.size() - 1);
            texts.push_back(input.substr(1, length));
            input.remove_prefix(1 + length);
        }
    }
    ResponseLines lines;
    lines.SetText(std::string(input));
    const std::vector<int> reference = LineByLineSearch(lines, texts);
    for (const auto path :
         {line_search::Path::Plain, line_search::Path::Vector16, line_search::Path::Vector32}) {
        if (line_search::Runs(path)) FUZZ_CHECK(lines.FindLines(texts, path) == reference);
    }
    return 0;
}
