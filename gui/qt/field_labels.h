#pragma once

#include <array>

#include "core/query/profile_fields.h"

class TLabel;
class TMainForm;

// The labels that show one field: the caption beside it (none for the name, which heads its
// group) and the value.
struct FieldLabels {
    ProfileField field;
    TLabel* caption;
    TLabel* value;
};

// Every field's labels, in the order the page is cut, which is the order the window writes
// them.
std::array<FieldLabels, kProfileFieldCount> FieldLabelsOf(const TMainForm& window);
