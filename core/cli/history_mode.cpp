#include "core/cli/history_mode.h"

#include <memory>

#include "core/cli/failures.h"
#include "core/cli/recorder.h"
#include "core/error/exception.h"
#include "core/history/history_report.h"
#include "core/query/ladder_address.h"
#include "core/records/look_records.h"

namespace {

constexpr std::size_t kOutputPiece = 64 * 1024;

// The UIDs that `query` names in the store.
std::vector<std::string> Matched(HistoryStore& store, const Query& query) {
    const std::string text(TrimTyped(query.text));
    if (query.mode == QueryMode::ByName) return store.UidsNamed(text);
    if (store.Knows(text)) return {text};
    return {};
}

// Adds `look` to `text`; blocks of text are apart by an empty line.
void AppendLook(std::string& text, Format format, const Look& look, bool first) {
    switch (format) {
        case Format::JsonLines:
            text += LookAsJson(look);
            return;
        case Format::Csv:
            text += LookAsCsv(look);
            return;
        case Format::Text:
            if (!first) text += '\n';
            text += LookAsText(look);
            return;
    }
}

// `page` as the file `path` (UTF-8), or on standard output for "-". Throws Exception when it
// cannot be written, with the reason the system gave ("Cannot write FILE: No space left on
// device").
void WriteReport(const std::string& path, const std::string& page, CliSystem& system) {
    if (path == "-") {
        system.console.Out(page);
        return;
    }
    try {
        system.files.MakeAnew(path)->Write(page);
    } catch (const Exception& e) {
        throw Exception("Cannot write " + path + ": " + e.Message());
    }
}

}  // namespace

int RunHistory(const HistoryAsk& ask, CliSystem& system) {
    Console& console = system.console;
    // The store's messages name the file.
    std::unique_ptr<HistoryStore> store;
    try {
        store = OpenHistory(*system.history, system.files, ask.database, HistoryAccess::Use::Read);
    } catch (const ENotHistoryDatabase&) {
        TellFailure(console, "history", CurrentErrorText());
        return kExitUsage;
    } catch (...) {
        TellFailure(console, "history", CurrentErrorText());
        return kExitFailed;
    }

    bool missing = false;
    try {
        std::vector<PlayerHistory> players;
        bool first = true;
        if (!ask.report && ask.format == Format::Csv) console.Out(LookCsvHeader());
        for (const Query& query : ask.queries) {
            const std::vector<std::string> uids = Matched(*store, query);
            if (uids.empty()) {
                missing = true;
                if (!ask.quiet) TellFailure(console, Described(query), "never recorded");
                if (ask.report) players.push_back({Described(query), {}});
            }
            for (const std::string& uid : uids) {
                if (ask.report) {
                    // Players whose names differ only in case answer one name: a player with
                    // no looks in the period is told apart by his UID.
                    players.push_back({uids.size() > 1 ? Described(query) + " (UID " + uid + ")"
                                                       : Described(query),
                                       store->Looks(uid, ask.period)});
                    continue;
                }
                // Written in pieces of some size: a write a look would cost more than making
                // the looks, and a long history need not be held whole.
                std::string text;
                store->EachLook(uid, ask.period, [&](Look& look) {
                    AppendLook(text, ask.format, look, first);
                    first = false;
                    if (text.size() >= kOutputPiece) {
                        console.Out(text);
                        text.clear();
                    }
                });
                if (!text.empty()) console.Out(text);
            }
        }
        if (ask.report)
            WriteReport(
                *ask.report,
                HistoryReport(players, ask.period, system.history->Now(), {ask.title, system.zone}),
                system);
    } catch (...) {
        TellFailure(console, ask.report ? "report" : "history", CurrentErrorText());
        return kExitFailed;
    }
    return missing ? kExitNoProfile : kExitOk;
}
