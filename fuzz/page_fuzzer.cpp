// Any bytes as a page: into the line store and through the profile cuts, as the window does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/query/profile_parser.h"
#include "core/query/response_lines.h"
#include "core/query/windows1251.h"
#include "fuzz_check.h"

namespace {

bool IsWithin(std::string_view part, std::string_view whole) {
    return part.empty() || (part.data() >= whole.data() &&
                            part.data() + part.size() <= whole.data() + whole.size());
}

bool Holds(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    ResponseLines lines;
    lines.SetText(std::string(body));

    // The store keeps the body up to its first zero byte.
    const std::string_view kept = body.substr(0, body.find('\0'));
    FUZZ_CHECK(lines.Text() == kept);

    // Lines end only at CR LF, hold none, are read at most 4096 bytes long, and joining them
    // with CR LF gives the text back when none was cut.
    std::ptrdiff_t covered = 0;
    bool cut = false;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines.Line(i);
        const auto length = static_cast<std::ptrdiff_t>(line.size());
        FUZZ_CHECK(IsWithin(line, lines.Text()));
        FUZZ_CHECK(length <= ResponseLines::kMaxLineRead);
        FUZZ_CHECK(!Holds(line, "\r\n"));
        cut = cut || length == ResponseLines::kMaxLineRead;
        covered += length + 2;
    }
    if (!cut && lines.Count() > 0) {
        const bool closed = kept.ends_with("\r\n");
        FUZZ_CHECK(covered - (closed ? 0 : 2) == static_cast<std::ptrdiff_t>(kept.size()));
    }
    FUZZ_CHECK(lines.Line(-1).empty() && lines.Line(lines.Count()).empty());
    FUZZ_CHECK((lines.Count() == 0) == kept.empty());

    const ProfileCuts cuts = ParseProfilePage(lines);
    if (cuts.serverError) {
        FUZZ_CHECK(Holds(*cuts.serverError, "PHP has encountered an Access Violation at"));
    }
    for (const std::string& field : cuts.fields) {
        // A cut is a piece of one line, so it never spans a line end, and the window shows it
        // through Windows-1251, where every byte has a character and back.
        FUZZ_CHECK(static_cast<std::ptrdiff_t>(field.size()) <= ResponseLines::kMaxLineRead);
        FUZZ_CHECK(!Holds(field, "\r\n"));
        FUZZ_CHECK(Holds(kept, field));
        FUZZ_CHECK(EncodeWindows1251(DecodeWindows1251(field)) == field);
    }
    FUZZ_CHECK(cuts[ProfileField::Country].size() <= 2);
    FUZZ_CHECK(cuts[ProfileField::Country] != "\">");
    return 0;
}
