#pragma once

#include <array>
#include <string_view>

// The nine values of a profile page, in the order the page is cut and the window fills its
// labels.
enum class ProfileField {
    Uid,
    Level,
    Experience,
    Rank,
    Country,
    Name,
    Wins,
    Losses,
    WinPercentage
};
inline constexpr int kProfileFieldCount = 9;

// What the window and skorvik-cli say about a field.
struct ProfileFieldInfo {
    ProfileField field;
    const char* caption;  // UTF-8, as the window shows it beside the value; the name has none
    const char* key;      // JSON key and CSV column
};

// Display order: the window's, top to bottom and then the statistics, name first. Output
// follows this order; the cuts keep theirs.
inline constexpr std::array<ProfileFieldInfo, kProfileFieldCount> kProfileFields = {{
    {ProfileField::Name, "", "name"},
    {ProfileField::Uid, "UID: ", "uid"},
    {ProfileField::Level, "Уровень: ", "level"},
    {ProfileField::Experience, "EXP: ", "experience"},
    {ProfileField::Rank, "Позиция: ", "rank"},
    {ProfileField::Country, "Страна: ", "country"},
    {ProfileField::Wins, "Побед: ", "wins"},
    {ProfileField::Losses, "Поражений: ", "losses"},
    {ProfileField::WinPercentage, "Процент побед: ", "win_percentage"},
}};

constexpr const ProfileFieldInfo& FieldInfo(ProfileField field) {
    for (const ProfileFieldInfo& info : kProfileFields) {
        if (info.field == field) return info;
    }
    return kProfileFields.front();
}

// The caption the window shows beside the field's value, UTF-8.
constexpr std::string_view FieldCaption(ProfileField field) { return FieldInfo(field).caption; }
