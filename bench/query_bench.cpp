// Sequential GETs of one sample page over loopback, a new connection each: the program's HTTP
// component against libcurl's easy interface, both asking for HTTP/1.0. The site comes from
// SKORVIK_BENCH_SITE ("127.0.0.1:PORT", the sample site that bench/run starts).
#include <QCoreApplication>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "platform/qt/http/nm_http.h"
#include "rows.h"

#ifdef SKORVIK_BENCH_CURL
#include "curl_get.h"
#endif

namespace {

constexpr const char* kPath = "/index.php?uid=20517";

std::string SiteUrl() {
    const char* site = std::getenv("SKORVIK_BENCH_SITE");
    return site && *site ? std::string("http://") + site + kPath : std::string();
}

// One TNMHTTP serves every iteration. The success and failure callbacks leave the body's size, or
// -1, in bytes, and the check after each Get counts on one of them having run by then, so 0
// (nothing came) or -1 stops the benchmark with an error.
void BM_SkorvikGet(benchmark::State& state) {
    const std::string url = SiteUrl();
    if (url.empty()) return state.SkipWithError("SKORVIK_BENCH_SITE is not set");
    TNMHTTP http;
    std::ptrdiff_t bytes = 0;
    http.OnSuccess = [&](CmdType) { bytes = std::ptrdiff_t(http.Body().size()); };
    http.OnFailure = [&](CmdType) { bytes = -1; };
    for (auto _ : state) {
        try {
            http.Get(url);
        } catch (...) {
            return state.SkipWithError("the GET failed");
        }
        if (bytes <= 0) return state.SkipWithError("no page came back");
    }
}
BENCHMARK(BM_SkorvikGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

#ifdef SKORVIK_BENCH_CURL
// One easy handle is made once and performed again each iteration; clearing body first makes an
// empty body mean that this very GET brought nothing.
void BM_CurlGet(benchmark::State& state) {
    const std::string url = SiteUrl();
    if (url.empty()) return state.SkipWithError("SKORVIK_BENCH_SITE is not set");
    std::string body;
    CURL* curl = OpenGet(url, &body);
    for (auto _ : state) {
        body.clear();
        if (curl_easy_perform(curl) != CURLE_OK || body.empty()) {
            state.SkipWithError("the GET failed");
            break;
        }
    }
    // The loop ends with break, not return, so the handle is freed on failure too.
    curl_easy_cleanup(curl);
}
BENCHMARK(BM_CurlGet)->Unit(benchmark::kMicrosecond)->UseRealTime();
#endif

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the HTTP component waits in Qt's event loop
#ifdef SKORVIK_BENCH_CURL
    curl_global_init(CURL_GLOBAL_DEFAULT);
#endif
    MedianCollector collector;
    const std::string rows = RunBenchmarks(argc, argv, collector);
#ifdef SKORVIK_BENCH_CURL
    // Both names carry /real_time because the benchmarks use real time; the median seconds times
    // 1e6 give microseconds.
    WriteRow(rows, "Query: one GET, new connection (vs libcurl)",
             collector.MedianSeconds("BM_SkorvikGet/real_time") * 1e6,
             collector.MedianSeconds("BM_CurlGet/real_time") * 1e6, "us", "ratio 1.0");
    curl_global_cleanup();
#else
    WriteRow(rows, "Query: one GET, new connection (libcurl not built)",
             collector.MedianSeconds("BM_SkorvikGet/real_time") * 1e6, -1, "us", "ratio 1.0");
#endif
    return 0;
}
