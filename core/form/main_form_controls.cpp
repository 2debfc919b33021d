/*
 * Builds the main window's control table at compile time and answers lookups on it. Two helpers
 * fill the rows of the profile and statistics groups, where each field gets a caption label and a
 * value label; the other rows are written out field by field. The table is one static array that
 * the span and both lookups read, so every pointer they return stays valid for the whole run.
 * Lookups scan it from the top.
 */
#include "core/form/main_form_controls.h"

namespace form {
namespace {

using enum ControlKind;

// Kept as a table, one control a row.
// clang-format off

// Labels size themselves to their text: the width is that of the text at start, 3 pixels for
// an empty one.
constexpr ControlRow Caption(std::string_view name, std::string_view parent, int left, int top,
                             int width, ProfileField field, Colour colour) {
    // A caption label takes its text from FieldCaption, so the width passed in has to fit that
    // text. Its height is 13, as for every label here, and it sets no tab order, so it keeps
    // kNoTabOrder.
    return {.name = name, .kind = Label, .parent = parent, .left = left, .top = top,
            .width = width, .height = 13, .caption = FieldCaption(field), .colour = colour,
            .fieldPart = FieldPart::Caption, .field = field};
}

// A value label starts with no caption, so its width is the 3 pixels of an empty label. Its colour
// is the window text unless a row asks for another, as the name (blue) and the win percentage
// (red) do.
constexpr ControlRow Value(std::string_view name, std::string_view parent, int left, int top,
                           ProfileField field, Colour colour = clWindowText) {
    return {.name = name, .kind = Label, .parent = parent, .left = left, .top = top, .width = 3,
            .height = 13, .colour = colour, .fieldPart = FieldPart::Value, .field = field};
}

// There are exactly 27 rows, matching kMainFormControlCount: 8 before GroupBox2, then GroupBox2
// with its 11 labels, then GroupBox3 with its 6. A row added without raising the count does not
// compile. tabOrder counts among siblings: 0 to 2 inside GroupBox1, and 0 to 5 across the window's
// own children.
constexpr std::array<ControlRow, kMainFormControlCount> kControls = {{
    {.name = "GroupBox1", .kind = GroupBox, .left = 8, .top = 8, .width = 209, .height = 81,
     .caption = "Введите имя пользователя или UID", .tabOrder = 0},
    {.name = "UserNameRB", .kind = RadioButton, .parent = "GroupBox1", .left = 16, .top = 16,
     .width = 121, .height = 25, .caption = "Имя пользователя", .tabOrder = 0, .tabStop = true,
     .checked = true},
    {.name = "UIDRB", .kind = RadioButton, .parent = "GroupBox1", .left = 144, .top = 16,
     .width = 41, .height = 25, .caption = "UID", .tabOrder = 1, .tabStop = true},
    {.name = "UserNameUIDEdit", .kind = Edit, .parent = "GroupBox1", .left = 16, .top = 48,
     .width = 177, .height = 21, .tabOrder = 2, .tabStop = true,
     .hint = "после ввода можно нажать клавишу ENTER вместо кнопки \"Получить данные\""},
    // The response line store: hidden, never focused.
    {.name = "Memo1", .kind = Memo, .left = 200, .top = 8, .width = 49, .height = 41,
     .visible = false, .tabOrder = 1, .tabStop = true},
    {.name = "LadderInfo", .kind = Button, .left = 40, .top = 96, .width = 145, .height = 33,
     .caption = "Получить данные", .font = kButtonFont, .tabOrder = 2, .tabStop = true},
    // The request address, written before every read: hidden, never focused.
    {.name = "Edit1", .kind = Edit, .left = 192, .top = 96, .width = 33, .height = 21,
     .visible = false, .tabOrder = 3, .tabStop = true},
    // What the page puts where a player has no country.
    {.name = "Label18", .kind = Label, .left = 192, .top = 120, .width = 11, .height = 13,
     .caption = "\">", .visible = false},

    {.name = "GroupBox2", .kind = GroupBox, .left = 232, .top = 8, .width = 209, .height = 121,
     .caption = "Профиль", .tabOrder = 4},
    Value("Label17", "GroupBox2", 16, 16, ProfileField::Name, clBlue),
    Caption("Label1", "GroupBox2", 16, 32, 25, ProfileField::Uid, clPurple),
    Value("Label9", "GroupBox2", 80, 32, ProfileField::Uid),
    Caption("Label2", "GroupBox2", 16, 48, 50, ProfileField::Level, clPurple),
    Value("Label10", "GroupBox2", 80, 48, ProfileField::Level),
    Caption("Label3", "GroupBox2", 16, 64, 27, ProfileField::Experience, clPurple),
    Value("Label11", "GroupBox2", 80, 64, ProfileField::Experience),
    Caption("Label4", "GroupBox2", 16, 80, 50, ProfileField::Rank, clPurple),
    Value("Label12", "GroupBox2", 80, 80, ProfileField::Rank),
    Caption("Label5", "GroupBox2", 16, 96, 42, ProfileField::Country, clPurple),
    Value("Label13", "GroupBox2", 80, 96, ProfileField::Country),

    {.name = "GroupBox3", .kind = GroupBox, .left = 456, .top = 8, .width = 209, .height = 121,
     .caption = "Статистика", .tabOrder = 5},
    Caption("Label6", "GroupBox3", 16, 32, 38, ProfileField::Wins, clGreen),
    Value("Label14", "GroupBox3", 104, 32, ProfileField::Wins),
    Caption("Label7", "GroupBox3", 16, 56, 64, ProfileField::Losses, clGreen),
    Value("Label15", "GroupBox3", 104, 56, ProfileField::Losses),
    Caption("Label8", "GroupBox3", 16, 80, 82, ProfileField::WinPercentage, clGreen),
    Value("Label16", "GroupBox3", 104, 80, ProfileField::WinPercentage, clRed),
}};

// clang-format on

}  // namespace

std::span<const ControlRow, kMainFormControlCount> MainFormControls() { return kControls; }

const ControlRow* FindControl(std::string_view name) {
    for (const ControlRow& row : kControls) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

// A row matches only when both the part and the field match. Each of the eight fields other than
// the name has one caption row and one value row. The name has only Label17, its value.
const ControlRow* FieldLabel(ProfileField field, FieldPart part) {
    for (const ControlRow& row : kControls) {
        if (row.fieldPart == part && row.field == field) return &row;
    }
    return nullptr;
}

}  // namespace form
