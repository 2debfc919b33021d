#pragma once

#include <windows.h>

#include <string_view>

// How the layout, made for 96 pixels per inch and a text height of 13, is scaled: at another
// resolution the window's font is scaled by the ratio of resolutions first, then every place
// and size, and the button's font, by the ratio of the text height that font then has to 13.
struct LayoutScale {
    int numerator = 1;
    int denominator = 1;

    int operator()(int value) const { return MulDiv(value, numerator, denominator); }
};
LayoutScale LayoutScaleFor(int pixelsPerInch, int textHeight);

// Whether the font realises a glyph for every character of `text`.
bool FontHasGlyphs(HFONT font, std::wstring_view text);

// The faces tried, in order, when the table's face has no glyph for some caption: the
// nearest sans-serif faces that carry Cyrillic on Windows and under Wine.
inline constexpr const wchar_t* kFallbackFaces[] = {L"Microsoft Sans Serif", L"Tahoma", L"Arial",
                                                    L"Liberation Sans"};
