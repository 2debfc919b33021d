#include "core/cli/output_file.h"

#include "core/error/exception.h"

OutputFile::OutputFile(const std::string& path, Console& system, Files& files)
    : path_(path), system_(system) {
    try {
        file_ = files.MakeAnew(path);
    } catch (const Exception& e) {
        throw Exception("Cannot write " + path + ": " + e.Message());
    }
}

void OutputFile::Out(std::string_view bytes) {
    // After a failed write the file is left as it stands; the rest of the batch still runs.
    if (!failure_.empty()) return;
    try {
        file_->Write(bytes);
    } catch (const Exception& e) {
        failure_ = "Cannot write " + path_ + ": " + e.Message();
    }
}
