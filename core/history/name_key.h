#pragma once

#include <string>
#include <string_view>

// `utf8` with every capital letter of Latin (A-Z), of the Latin-1 supplement (À-Þ but ×, and
// Ÿ, whose small ÿ is there) and of Cyrillic (А-Я, Ѐ-Џ with Ё, and Ґ) as its small letter:
// every letter that a Windows-1251 page can show, and the Latin letters typed around it. Other
// characters, and bytes that are no valid UTF-8, stay as they are. Letters fold one to one
// within a sequence of the same length, so the text keeps its length.
std::string FoldedCase(std::string_view utf8);

// What a player is found by in the history: a name as typed (trimmed as it is sent) or as a page
// showed it, in any case.
std::string NameKey(std::string_view name);
