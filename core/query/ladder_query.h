#pragma once

#include <string>
#include <string_view>

#include "core/query/ladder_address.h"
#include "core/query/profile_fields.h"
#include "core/query/profile_parser.h"

class ResponseLines;

// The steps of one ladder query that belong to whoever asks: a window takes them through its
// controls (the address box, the hidden page box, the message box, the value labels), the
// command line through its own site and record.
class LadderQuerySteps {
public:
    virtual ~LadderQuerySteps() = default;
    // Puts the request address where the asker keeps it, and gives back what is kept there then:
    // that is the address fetched.
    virtual std::string KeepAddress(const std::string& address) = 0;
    // The GET of `address`, its page set into the line store that is returned. Throws when the
    // exchange fails.
    virtual const ResponseLines& Fetch(const std::string& address) = 0;
    // The text (UTF-8) whose Windows-1251 bytes stand for "no country" where the page puts them.
    virtual std::string NoCountryText() = 0;
    // The site's crash line, as the page holds it (Windows-1251).
    virtual void ShowServerError(std::string_view line) = 0;
    // One field's value, as cut (Windows-1251).
    virtual void ShowField(ProfileField field, std::string_view value) = 0;
};

// One query of the ladder at `host` (a "host" or "host:port") for the `typed` text asked by
// `mode`: the address kept, the page fetched into the store and cut, the crash line shown before
// any field, then every field in the order the page is cut. Returns the cuts. Throws, with
// nothing shown, when the typed text cannot be sent or the fetch fails.
ProfileCuts QueryLadder(QueryMode mode, std::string_view typed, std::string_view host,
                        LadderQuerySteps& steps);
