/*
 * Builds a stored look from a fetched page, decoding each field's cut and any server error from
 * Windows-1251 to UTF-8, field by field in order.
 */
#include "core/history/look.h"

#include "core/query/windows1251.h"

Look LookOfPage(UtcSeconds at, QueryMode mode, std::string query, const ProfileCuts& cuts,
                std::optional<int> status) {
    Look look{at, mode, std::move(query), {}, std::nullopt, status};
    for (size_t i = 0; i < look.fields.size(); ++i)
        look.fields[i] = DecodeWindows1251(cuts.fields[i]);
    if (cuts.serverError) look.serverError = DecodeWindows1251(*cuts.serverError);
    return look;
}
