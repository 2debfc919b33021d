#pragma once

#include <string>
#include <string_view>

// Text as HTML and SVG take it, inside an element or a quoted attribute alike: whatever a page
// supplied stays text and never becomes markup.
std::string HtmlEscaped(std::string_view text);
