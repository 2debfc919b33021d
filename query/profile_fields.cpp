/*
 * Looks up a profile field's entry in the kProfileFields table and gives its caption as Unicode
 * text.
 */
#include "query/profile_fields.h"

#include <algorithm>

// The first matching entry is returned; the field must be in the table.
const ProfileFieldInfo& FieldInfo(ProfileField field) {
    return *std::find_if(kProfileFields.begin(), kProfileFields.end(),
                         [field](const ProfileFieldInfo& info) { return info.field == field; });
}

// The caption's bytes are read as UTF-8.
QString FieldCaption(ProfileField field) { return QString::fromUtf8(FieldInfo(field).caption); }
