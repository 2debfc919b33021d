#include "core/cli/recorder.h"

#include "core/cli/failures.h"
#include "core/error/exception.h"
#include "core/files/parent_folder.h"
#include "core/history/change.h"
#include "core/history/look.h"

Recorder::Recorder(HistoryAccess& access, Files& files, const std::optional<std::string>& given,
                   Console& console)
    : access_(access), console_(console) {
    try {
        store_ = OpenHistory(access_, files, given, HistoryAccess::Use::Record);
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
    if (!store_ || record.query.savedPage || !record.HoldsProfile()) return {};
    const Look look = LookOfPage(access_.Now(), record.query.mode, record.query.text, *record.cuts,
                                 record.status);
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

std::unique_ptr<HistoryStore> OpenHistory(HistoryAccess& access, Files& files,
                                          const std::optional<std::string>& given,
                                          HistoryAccess::Use use) {
    const std::string path = given ? *given : access.DefaultPath();
    const PathKind kind = files.KindOf(path);
    if (kind == PathKind::Folder)
        throw ENotHistoryDatabase(path + ": a folder, not a history file: name the file in it");
    if (given && kind == PathKind::Missing) {
        // Only the default place is made: a typo in a path the user gave would otherwise start
        // a new, empty history there, and a read would find nothing in it.
        if (use == HistoryAccess::Use::Read)
            throw ENotHistoryDatabase(path +
                                      ": no history there (nothing was recorded at this path)");
        const std::string folder = ParentFolderOf(path, files.Style());
        if (!folder.empty() && files.KindOf(folder) == PathKind::Missing)
            throw ENotHistoryDatabase(path + ": no folder " + folder +
                                      " (make it first: only the default place is made)");
    }
    return access.Open(path, use);
}
