// Any bytes as a page: into the line store and through the profile cuts, as the window does.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "query/profile_parser.h"
#include "query/response_lines.h"
#include "query/windows1251.h"

namespace {

bool IsWithin(QByteArrayView part, QByteArrayView whole) {
    return part.isEmpty() || (part.data() >= whole.data() &&
                              part.data() + part.size() <= whole.data() + whole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ResponseLines lines;
    lines.SetText(body.toByteArray());

    // The store keeps the body up to its first zero byte.
    const qsizetype zero = body.indexOf('\0');
    const QByteArrayView kept = zero < 0 ? body : body.first(zero);
    FUZZ_CHECK(lines.Text() == kept);

    // Lines end only at CR LF, hold none, are read at most 4096 bytes long, and joining them
    // with CR LF gives the text back when none was cut.
    qsizetype covered = 0;
    bool cut = false;
    for (int i = 0; i < lines.Count(); ++i) {
        const QByteArrayView line = lines.Line(i);
        FUZZ_CHECK(IsWithin(line, lines.Text()));
        FUZZ_CHECK(line.size() <= ResponseLines::kMaxLineRead);
        FUZZ_CHECK(!line.contains("\r\n"));
        cut = cut || line.size() == ResponseLines::kMaxLineRead;
        covered += line.size() + 2;
    }
    if (!cut && lines.Count() > 0) {
        const bool closed = kept.endsWith("\r\n");
        FUZZ_CHECK(covered - (closed ? 0 : 2) == kept.size());
    }
    FUZZ_CHECK(lines.Line(-1).isEmpty() && lines.Line(lines.Count()).isEmpty());
    FUZZ_CHECK((lines.Count() == 0) == kept.isEmpty());

    const ProfileCuts cuts = ParseProfilePage(lines);
    if (cuts.serverError) {
        FUZZ_CHECK(cuts.serverError->contains("PHP has encountered an Access Violation at"));
    }
    for (const QByteArray& field : cuts.fields) {
        // A cut is a piece of one line, so it never spans a line end, and the window shows it
        // through Windows-1251, where every byte has a character and back.
        FUZZ_CHECK(field.size() <= ResponseLines::kMaxLineRead);
        FUZZ_CHECK(!field.contains("\r\n"));
        FUZZ_CHECK(kept.contains(field));
        FUZZ_CHECK(EncodeWindows1251(DecodeWindows1251(field)) == field);
    }
    FUZZ_CHECK(cuts[ProfileField::Country].size() <= 2);
    FUZZ_CHECK(cuts[ProfileField::Country] != "\">");
    return 0;
}
