#pragma once

#include <string>
#include <string_view>

// `text` (valid UTF-8) as a JSON string, quotes included: '"' and '\' escaped, the control
// characters below U+0020 as \b \f \n \r \t or \u00XX, and everything else, DEL and '/'
// among it, as it is.
std::string JsonString(std::string_view text);
