#include "core/query/ladder_query.h"

#include "core/query/windows1251.h"

ProfileCuts QueryLadder(QueryMode mode, std::string_view typed, std::string_view host,
                        LadderQuerySteps& steps) {
    const std::string address = steps.KeepAddress(RequestAddress(mode, typed, host));
    const ResponseLines& lines = steps.Fetch(address);
    // A text the code page cannot carry is none a page could hold; the empty one changes no cut.
    const std::string noCountry = EncodeWindows1251(steps.NoCountryText()).value_or(std::string());
    ProfileCuts cuts = ParseProfilePage(lines, noCountry);
    // The crash line first: the fields change only once the user has read it.
    if (cuts.serverError) steps.ShowServerError(*cuts.serverError);
    for (int i = 0; i < kProfileFieldCount; ++i) {
        const auto field = static_cast<ProfileField>(i);
        steps.ShowField(field, cuts[field]);
    }
    return cuts;
}
