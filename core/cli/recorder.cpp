#include "core/cli/recorder.h"

#include "core/cli/failures.h"
#include "core/error/exception.h"
#include "core/history/change.h"
#include "core/history/look.h"

Recorder::Recorder(HistoryAccess& access, const std::optional<std::string>& given, Console& console)
    : access_(access), console_(console) {
    try {
        store_ = access_.Open(DatabasePath(given, access), HistoryAccess::Use::Record);
    } catch (const ENotHistoryDatabase&) {
        throw;
    } catch (...) {
        Fail(CurrentErrorText());
    }
}

Recorder::~Recorder() = default;

DataFields Recorder::NullChange() {
    DataFields fields = ChangeFields(nullptr, Look{});
    for (auto& field : fields) field.second = DataValue::Null();
    return fields;
}

std::string Recorder::Store(QueryRecord& record) {
    record.change = NullChange();
    if (!store_ || record.query.kind == QueryKind::Page || !record.HoldsProfile()) return {};
    const QueryMode mode =
        record.query.kind == QueryKind::Name ? QueryMode::ByName : QueryMode::ByUid;
    const Look look =
        LookOfPage(access_.Now(), mode, record.query.text, *record.cuts, record.status);
    std::optional<Look> previous;
    try {
        previous = store_->Record(look);
    } catch (...) {
        // Told once: the records go on without the history rather than one error each.
        Fail(CurrentErrorText());
        store_.reset();
        return {};
    }
    const Look* before = previous ? &*previous : nullptr;
    record.change = ChangeFields(before, look);
    return ChangeLine(before, look) + '\n';
}

void Recorder::Fail(const std::string& message) {
    failed_ = true;
    // Said even with --quiet: nothing else would tell that the looks were not kept.
    // The store's messages name the file.
    TellFailure(console_, "history", message);
}

std::string DatabasePath(const std::optional<std::string>& given, HistoryAccess& access) {
    return given ? *given : access.DefaultPath();
}
