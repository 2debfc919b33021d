#include "core/cli/batch.h"

#include <algorithm>

#include "core/cli/failures.h"
#include "core/cli/progress.h"
#include "core/error/exception.h"
#include "core/query/ladder_query.h"
#include "core/query/ladder_site.h"
#include "core/query/profile_parser.h"
#include "core/query/response_lines.h"
#include "core/records/records.h"

namespace {

// A status line that cannot be read (no code, or a tab before it) leaves the reader's status at
// 0. The window shows such a page all the same; a record would say "status":0 as if a server had
// sent it, so here the query fails.
constexpr char kUnreadableStatus[] = "The status line of the answer could not be read";

// A ladder query's steps on the command line: the system's site fetches, and the record, made
// once the query is over, shows the page's values.
class SiteSteps final : public LadderQuerySteps {
public:
    explicit SiteSteps(LadderSite& site) : site_(site) {}

    std::string KeepAddress(const std::string& address) override { return address; }

    const ResponseLines& Fetch(const std::string& address) override {
        const LadderAnswer answer = site_.Get(address);
        if (answer.status == 0) throw Exception(kUnreadableStatus);
        lines_.SetText(answer.body);
        status_ = answer.status;
        return lines_;
    }

    std::string NoCountryText() override { return std::string(kNoCountryCut); }
    void ShowServerError(std::string_view) override {}
    void ShowField(ProfileField, std::string_view) override {}

    int Status() const { return status_; }

private:
    LadderSite& site_;
    ResponseLines lines_;
    int status_ = 0;
};

// One query's record; EAbort (Ctrl+C) goes on to the caller, any other failure is recorded.
QueryRecord Run(const Query& query, const std::string& ladderHost, CliSystem& system) {
    QueryRecord record{query, {}, {}, {}, {}};
    try {
        if (query.savedPage) {
            // The lines keep the input, and with it a mapped file's mapping, as long as they
            // refer to it.
            const InputBytes page = ReadInput(system.input, query.text);
            ResponseLines lines;
            lines.SetText(page.owner, page.bytes);
            record.cuts = ParseProfilePage(lines);
        } else {
            SiteSteps steps(system.ladder);
            record.cuts = QueryLadder(query.mode, query.text, ladderHost, steps);
            record.status = steps.Status();
        }
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        record.error = CurrentErrorText();
    }
    return record;
}

std::string Formatted(Format format, const QueryRecord& record, bool first, bool toTerminal) {
    switch (format) {
        case Format::JsonLines:
            return RecordAsJson(record);
        case Format::Csv:
            return RecordAsCsv(record);
        case Format::Text:
            break;
    }
    std::string text = first ? "" : "\n";
    return text += RecordAsText(record, toTerminal);
}

// Below this the countdown shows tenths of a second: "waiting 1 s" for half a second would
// overstate a short wait twice over.
constexpr std::int64_t kTenthsBelowMs = 10'000;

// `ms` left as the countdown shows it, rounded up: "0.5 s" below ten seconds, "12 s" above.
std::string WaitLeft(std::int64_t ms) {
    const std::int64_t tenths = (ms + 99) / 100;
    if (tenths * 100 >= kTenthsBelowMs) return std::to_string((ms + 999) / 1000) + " s";
    return std::to_string(tenths / 10) + '.' + std::to_string(tenths % 10) + " s";
}

// How long until what WaitLeft shows for `ms` left changes.
std::int64_t UntilTheNextStep(std::int64_t ms) {
    const auto toStep = [ms](std::int64_t step) { return ms % step == 0 ? step : ms % step; };
    const std::int64_t lastWhole = kTenthsBelowMs - 100;
    if (ms <= lastWhole) return toStep(100);
    return std::min(toStep(1000), ms - lastWhole);
}

// The wait before query `number`. The progress line counts down what is left, so that a batch
// that paces itself does not look hung.
void WaitBefore(std::size_t number, std::size_t count, const Query& next, std::int64_t ms,
                Progress& progress, Waiting& waiting) {
    if (!progress.On()) {
        waiting.Wait(ms);
        return;
    }
    const std::int64_t deadline = waiting.NowMs() + ms;
    for (std::int64_t left; (left = deadline - waiting.NowMs()) > 0 && !waiting.Interrupted();) {
        progress.Show(number, count, "waiting " + WaitLeft(left) + ", then " + Described(next));
        waiting.Wait(UntilTheNextStep(left));
    }
}

}  // namespace

int RunBatch(const Batch& batch, CliSystem& system) {
    Console& console = system.console;
    Progress progress(!batch.quiet && batch.queries.size() > 1, console);
    if (batch.format == Format::Csv)
        console.Out(CsvHeader(batch.recorder ? Recorder::NullChange() : DataFields()));
    bool failed = false;
    bool missing = false;
    const std::size_t count = batch.queries.size();
    const bool toTerminal = console.OutIsTerminal();
    for (std::size_t i = 0; i < count; ++i) {
        // Nobody would read another record: ask the site no more.
        if (console.OutGone()) return kExitFailed;
        const Query& query = batch.queries[i];
        if (i > 0 && batch.delayMs > 0 && !system.waiting.Interrupted())
            WaitBefore(i + 1, count, query, batch.delayMs, progress, system.waiting);
        if (system.waiting.Interrupted()) return kExitInterrupted;
        progress.Show(i + 1, count, Described(query));
        QueryRecord record;
        try {
            record = Run(query, batch.ladderHost, system);
        } catch (const EAbort&) {
            return kExitInterrupted;
        }
        const std::string changeLine = batch.recorder ? batch.recorder->Store(record) : "";
        progress.Clear();
        console.Out(Formatted(batch.format, record, i == 0, toTerminal) +
                    (batch.format == Format::Text ? changeLine : ""));
        if (!batch.quiet && (record.error || !record.HoldsProfile()))
            TellFailure(console, Described(query), record.error.value_or(kNoPlayer));
        failed = failed || record.error;
        missing = missing || !record.HoldsProfile();
    }
    failed = failed || console.OutGone() || (batch.recorder && batch.recorder->Failed());
    return failed ? kExitFailed : missing ? kExitNoProfile : kExitOk;
}
