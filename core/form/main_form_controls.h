#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/query/profile_fields.h"

// The main window's layout as data, which every front end builds its window from: the window
// itself, and one row per control in creation order, which is also the order Tab walks (each
// group box's children follow it). The HTTP component, which is no control, has no row.
namespace form {

enum class ControlKind { GroupBox, RadioButton, Edit, Memo, Button, Label };

// The classic colours the layout names: two the system chooses, four fixed ones.
struct Colour {
    enum class System : std::uint8_t { None, WindowText, BtnFace };
    System system = System::None;  // None: the RGB value below
    std::uint8_t red = 0, green = 0, blue = 0;

    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};
inline constexpr Colour clWindowText{Colour::System::WindowText};
inline constexpr Colour clBtnFace{Colour::System::BtnFace};
inline constexpr Colour clPurple{Colour::System::None, 128, 0, 128};
inline constexpr Colour clGreen{Colour::System::None, 0, 128, 0};
inline constexpr Colour clBlue{Colour::System::None, 0, 0, 255};
inline constexpr Colour clRed{Colour::System::None, 255, 0, 0};

struct Font {
    std::string_view face;
    int pixels;  // character height at 96 dots per inch
    bool bold;

    // The same height in points, as toolkits that size fonts by points take it.
    constexpr int Points() const { return (pixels * 72 + 48) / 96; }

    friend constexpr bool operator==(const Font&, const Font&) = default;
};
inline constexpr Font kFormFont{"MS Sans Serif", 11, false};
inline constexpr Font kButtonFont{"MS Sans Serif", 13, true};

// What a label of the two field groups shows: the caption beside a field, or its value.
enum class FieldPart { None, Caption, Value };

inline constexpr int kNoTabOrder = -1;

struct ControlRow {
    std::string_view name;
    ControlKind kind;
    std::string_view parent = {};  // empty: the window
    int left, top, width, height;
    std::string_view caption = {};  // UTF-8
    Font font = kFormFont;
    Colour colour = clWindowText;  // of the text
    bool visible = true;
    int tabOrder = kNoTabOrder;  // among the parent's children; kNoTabOrder for a label
    // A radio button's tab stop follows its check: it is a stop exactly while it is checked.
    bool tabStop = false;
    bool checked = false;
    std::string_view hint = {};  // empty: none
    FieldPart fieldPart = FieldPart::None;
    ProfileField field = ProfileField::Name;  // when fieldPart is not None
};

struct WindowRow {
    std::string_view caption;
    int clientWidth, clientHeight;
    Font font;
    Colour fontColour;
    Colour colour;
    // A fixed border with the system menu, minimise and close, and no maximise box; centred on
    // the desktop when first shown.
};

inline constexpr WindowRow kMainFormWindow{
    "Skorvik, версия 0.1", 674, 136, kFormFont, clWindowText, clBtnFace,
};

// The title of the application, which every message box carries as its caption.
inline constexpr std::string_view kApplicationTitle = "Skorvik v.0.1";

inline constexpr int kMainFormControlCount = 27;

// Every control, in creation order.
std::span<const ControlRow, kMainFormControlCount> MainFormControls();

// The row of the control called `name`; none for a name the window does not have.
const ControlRow* FindControl(std::string_view name);

// The label that shows `part` of `field`; none for the name's caption, which it does not have.
const ControlRow* FieldLabel(ProfileField field, FieldPart part);

}  // namespace form
