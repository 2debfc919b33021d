#pragma once

#include <string>

#include "core/history/data_value.h"
#include "core/history/look.h"

// What differs between two looks at one player, in the window's order: "level 26 → 27,
// position 15 → 12 (3 up), wins +12, losses +4", or "no change". Numbers are compared as
// numbers; a field that was or is empty, or not a number, is shown as it was and as it is.
// Position is better when lower.
std::string ChangeSummary(const Look& before, const Look& after);

// The line after a recorded look: "since 2026-12-10 14:05 UTC: " and the summary against the
// player's previous look, or "first look" when there was none.
std::string ChangeLine(const Look* previous, const Look& current);

// The same facts as a record's fields: since (the previous look's time, or null), first_look,
// each compared field's previous value as <key>_was, and the difference of two numbers as
// <key>_change (rank_up for the position: places climbed), null where there is none.
DataFields ChangeFields(const Look* previous, const Look& current);
