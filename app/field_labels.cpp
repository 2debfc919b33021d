/*
 * Builds a fixed table pairing each profile field with the main form's caption label and value
 * label.
 */
#include "app/field_labels.h"

#include "app/main_form.h"

// The name has no caption label on screen, so its caption entry is null and readers of captions
// must skip it.
std::array<FieldLabels, kProfileFieldCount> FieldLabelsOf(const TMainForm& form) {
    return {{
        {ProfileField::Uid, form.Label1, form.Label9},
        {ProfileField::Level, form.Label2, form.Label10},
        {ProfileField::Experience, form.Label3, form.Label11},
        {ProfileField::Rank, form.Label4, form.Label12},
        {ProfileField::Country, form.Label5, form.Label13},
        {ProfileField::Name, nullptr, form.Label17},
        {ProfileField::Wins, form.Label6, form.Label14},
        {ProfileField::Losses, form.Label7, form.Label15},
        {ProfileField::WinPercentage, form.Label8, form.Label16},
    }};
}
