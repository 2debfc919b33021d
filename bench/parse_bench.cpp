// The line store's set text plus the whole parse of a generated page, against a floor that
// only finds the page's CR LF line ends with memchr.
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "core/query/profile_parser.h"
#include "core/query/response_lines.h"
#include "page_generator.h"
#include "rows.h"

namespace {

constexpr std::size_t kMiB = 1024 * 1024;
constexpr int kSizesMiB[] = {1, 16, 128};

// Shared, as the HTTP component hands its body to the store: a set text copies nothing.
std::shared_ptr<const std::string> Page(int64_t mib) {
    static std::map<int64_t, std::shared_ptr<const std::string>> pages;
    std::shared_ptr<const std::string>& page = pages[mib];
    if (!page)
        page = std::make_shared<const std::string>(
            GeneratedProfilePage(static_cast<std::size_t>(mib) * kMiB));
    return page;
}

// The floor: every line end of the page found, nothing else done.
size_t CountLineEnds(const std::string& page) {
    size_t count = 0;
    const char* at = page.data();
    const char* const end = at + page.size();
    while (at < end) {
        const void* cr = std::memchr(at, '\r', static_cast<size_t>(end - at));
        if (!cr) break;
        at = static_cast<const char*>(cr) + 1;
        if (at < end && *at == '\n') ++count;
    }
    return count;
}

void SetBytes(benchmark::State& state, const std::string& page) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(page.size()));
}

void BM_Floor_CrLfScan(benchmark::State& state) {
    const std::shared_ptr<const std::string> page = Page(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(CountLineEnds(*page));
    SetBytes(state, *page);
}

// What a query does with a body: a fresh store takes the text, then the parser cuts it.
void BM_SetTextAndParse(benchmark::State& state) {
    const std::shared_ptr<const std::string> page = Page(state.range(0));
    {
        ResponseLines lines;
        lines.SetText(page);
        const ProfileCuts cuts = ParseProfilePage(lines);
        if (cuts[ProfileField::Uid] != "807" || cuts[ProfileField::WinPercentage] != "61%") {
            state.SkipWithError("the generated page does not parse");
            return;
        }
    }
    for (auto _ : state) {
        ResponseLines lines;
        lines.SetText(page);
        ProfileCuts cuts = ParseProfilePage(lines);
        benchmark::DoNotOptimize(cuts);
    }
    SetBytes(state, *page);
}

// The two halves on their own, to show where the time goes.
void BM_SetTextOnly(benchmark::State& state) {
    const std::shared_ptr<const std::string> page = Page(state.range(0));
    for (auto _ : state) {
        ResponseLines lines;
        lines.SetText(page);
        benchmark::DoNotOptimize(lines.Count());
    }
    SetBytes(state, *page);
}

void BM_ParseOnly(benchmark::State& state) {
    const std::shared_ptr<const std::string> page = Page(state.range(0));
    ResponseLines lines;
    lines.SetText(page);
    for (auto _ : state) {
        ProfileCuts cuts = ParseProfilePage(lines);
        benchmark::DoNotOptimize(cuts);
    }
    SetBytes(state, *page);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int mib : kSizesMiB) b->Arg(mib);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Floor_CrLfScan)->Apply(Sizes);
BENCHMARK(BM_SetTextAndParse)->Apply(Sizes);
BENCHMARK(BM_SetTextOnly)->Apply(Sizes);
BENCHMARK(BM_ParseOnly)->Apply(Sizes);

std::string Name(const char* bench, int mib) {
    return std::string(bench) + "/" + std::to_string(mib) + "/real_time";
}

}  // namespace

int main(int argc, char** argv) {
    MedianCollector collector;
    const std::string rows = RunBenchmarks(argc, argv, collector);
    for (int mib : kSizesMiB) {
        const std::string size = std::to_string(mib) + " MiB";
        WriteRow(rows, "Parse " + size + " (set text + parse vs CR LF scan)",
                 collector.MedianSeconds(Name("BM_SetTextAndParse", mib)) * 1e3,
                 collector.MedianSeconds(Name("BM_Floor_CrLfScan", mib)) * 1e3, "ms", "ratio 3");
    }
    for (int mib : kSizesMiB) {
        WriteRow(rows, "  of which set text, " + std::to_string(mib) + " MiB",
                 collector.MedianSeconds(Name("BM_SetTextOnly", mib)) * 1e3,
                 collector.MedianSeconds(Name("BM_Floor_CrLfScan", mib)) * 1e3, "ms", "none");
    }
    for (int mib : kSizesMiB) {
        WriteRow(rows, "  of which parse, " + std::to_string(mib) + " MiB",
                 collector.MedianSeconds(Name("BM_ParseOnly", mib)) * 1e3,
                 collector.MedianSeconds(Name("BM_Floor_CrLfScan", mib)) * 1e3, "ms", "none");
    }
    WriteRow(rows, "Parse linearity (128 MiB vs 16 MiB)",
             collector.MedianSeconds(Name("BM_SetTextAndParse", 128)) * 1e3,
             collector.MedianSeconds(Name("BM_SetTextAndParse", 16)) * 1e3, "ms", "ratio 8.8");
    // A 16 MiB page can stay in a large last-level cache between runs and a 128 MiB one
    // cannot: the floor's own ratio shows how much of the figure above is the memory's.
    WriteRow(rows, "  the CR LF scan's own (128 MiB vs 16 MiB)",
             collector.MedianSeconds(Name("BM_Floor_CrLfScan", 128)) * 1e3,
             collector.MedianSeconds(Name("BM_Floor_CrLfScan", 16)) * 1e3, "ms", "none");
    return 0;
}
