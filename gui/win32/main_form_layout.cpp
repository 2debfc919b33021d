// The window's fixed layout, built from the rows of the control table: every control with its
// place, size, text, font and colour, the fonts that cover every caption, and the scale of it all
// away from 96 pixels per inch; and the group boxes, which the window draws itself.
#include "gui/win32/main_form_layout.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error/exception.h"
#include "gui/win32/main_form.h"
#include "platform/win32/application.h"
#include "platform/win32/text.h"

namespace {

constexpr int kFirstControlId = 100;

COLORREF ColourOf(const form::Colour& colour) {
    switch (colour.system) {
        case form::Colour::System::WindowText:
            return GetSysColor(COLOR_WINDOWTEXT);
        case form::Colour::System::BtnFace:
            return GetSysColor(COLOR_BTNFACE);
        case form::Colour::System::None:
            break;
    }
    return RGB(colour.red, colour.green, colour.blue);
}

HFONT MakeFont(const wchar_t* face, int height, bool bold) {
    return CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, face);
}

// Every text the table's controls show, to check a font against.
std::wstring AllCaptions() {
    std::wstring text;
    for (const form::ControlRow& row : form::MainFormControls()) {
        text += WideFromUtf8(row.caption);
        text += WideFromUtf8(row.hint);
    }
    return text;
}

// The table's face at `height`, or the first fallback face that has every caption's glyphs.
HFONT MakeCoveringFont(const form::Font& font, int height) {
    const std::wstring face = WideFromUtf8(font.face);
    const std::wstring captions = AllCaptions();
    HFONT made = MakeFont(face.c_str(), height, font.bold);
    for (const wchar_t* fallback : kFallbackFaces) {
        if (made && FontHasGlyphs(made, captions)) break;
        if (made) DeleteObject(made);
        made = MakeFont(fallback, height, font.bold);
    }
    if (!made) throw Exception("Cannot create the font " + std::string(font.face));
    return made;
}

int TextHeight(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return metrics.tmHeight;
}

// Where the ink of `text` starts and ends, from the point it is drawn at: its advance, moved in
// or out by the first glyph's left bearing and the last one's right bearing. A raster font's
// glyphs fill their advance, and GetCharABCWidthsW fails for one.
std::pair<int, int> InkSpan(HDC dc, std::wstring_view text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    std::pair<int, int> span{0, size.cx};
    ABC first{}, last{};
    if (GetCharABCWidthsW(dc, text.front(), text.front(), &first)) span.first = first.abcA;
    if (GetCharABCWidthsW(dc, text.back(), text.back(), &last))
        span.second -= static_cast<int>(last.abcC);
    return span;
}

}  // namespace

LayoutScale LayoutScaleFor(int pixelsPerInch, int textHeight) {
    if (pixelsPerInch == 96) return {};
    return {textHeight, 13};
}

bool FontHasGlyphs(HFONT font, std::wstring_view text) {
    if (text.empty()) return true;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    const DWORD done = GetGlyphIndicesW(dc, text.data(), static_cast<int>(text.size()),
                                        glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    if (done == GDI_ERROR) return false;
    for (WORD glyph : glyphs) {
        if (glyph == 0xFFFF) return false;
    }
    return true;
}

void MainForm::CreateFonts() {
    HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const form::Font& windowFont = form::kMainFormWindow.font;
    formFont_ = MakeCoveringFont(windowFont, MulDiv(windowFont.pixels, pixelsPerInch, 96));
    scale_ = LayoutScaleFor(pixelsPerInch, TextHeight(formFont_));
    buttonFont_ = MakeCoveringFont(form::kButtonFont, scale_(form::kButtonFont.pixels));
}

void MainForm::CreateControls() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto rows = form::MainFormControls();
    controls_.reserve(rows.size());
    // A label is made at the width of its caption: sizing each one after it stands would cost
    // a move and a device context of its own.
    HDC measure = GetDC(nullptr);
    struct Release {
        HDC dc;
        ~Release() { ReleaseDC(nullptr, dc); }
    } release{measure};
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const form::ControlRow& row = rows[index];
        const wchar_t* className = L"BUTTON";
        DWORD style = WS_CHILD;
        DWORD extended = 0;
        switch (row.kind) {
            case form::ControlKind::GroupBox:
                style |= BS_GROUPBOX;
                extended |= WS_EX_CONTROLPARENT;
                break;
            case form::ControlKind::RadioButton:
                style |= BS_AUTORADIOBUTTON;
                // The first of a run of radio buttons opens their group, which the input box
                // after them closes.
                if (index == 0 || rows[index - 1].kind != form::ControlKind::RadioButton) {
                    style |= WS_GROUP;
                }
                break;
            case form::ControlKind::Button:
                style |= BS_PUSHBUTTON | WS_GROUP;
                break;
            case form::ControlKind::Edit:
                className = L"EDIT";
                style |= ES_AUTOHSCROLL | WS_GROUP;
                extended |= WS_EX_CLIENTEDGE;
                break;
            case form::ControlKind::Memo:
                className = L"EDIT";
                style |= ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_HSCROLL | WS_VSCROLL;
                extended |= WS_EX_CLIENTEDGE;
                break;
            case form::ControlKind::Label:
                className = L"STATIC";
                style |= SS_LEFT | SS_NOPREFIX;
                break;
        }
        // A radio button is a tab stop exactly while it is checked.
        const bool tabStop = row.kind == form::ControlKind::RadioButton ? row.checked : row.tabStop;
        if (tabStop) style |= WS_TABSTOP;
        if (row.visible) style |= WS_VISIBLE;

        HWND parent = row.parent.empty() ? window_ : Control(row.parent);
        if (!parent) throw Exception("The control table names an unknown parent");
        const std::wstring caption = WideFromUtf8(row.caption);
        const int width =
            row.kind == form::ControlKind::Label ? LabelWidth(measure, caption) : scale_(row.width);
        HWND control =
            CreateWindowExW(extended, className, caption.c_str(), style, scale_(row.left),
                            scale_(row.top), width, scale_(row.height), parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + index)),
                            instance, nullptr);
        application_.RaiseParked();
        if (!control) {
            throw Exception("Cannot create the control " + std::string(row.name) + " (error " +
                            std::to_string(GetLastError()) + ")");
        }
        SendMessageW(
            control, WM_SETFONT,
            reinterpret_cast<WPARAM>(row.font == form::kButtonFont ? buttonFont_ : formFont_),
            FALSE);
        controls_.push_back({&row, control});

        if (row.kind == form::ControlKind::GroupBox) {
            SetWindowSubclass(control, GroupBoxProc, 0, reinterpret_cast<DWORD_PTR>(this));
        }
        if (row.kind == form::ControlKind::Edit || row.kind == form::ControlKind::Memo) {
            SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
        }
        if (row.checked) SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
    }
}

// Each member is the control of its own name.
void MainForm::BindControls() {
    auto bind = [this](HWND& member, std::string_view name) {
        member = Control(name);
        if (!member) throw Exception("The control table has no " + std::string(name));
    };
#define SKORVIK_BIND(member) bind(member, #member)
    SKORVIK_BIND(UserNameUIDEdit);
    SKORVIK_BIND(LadderInfo);
#undef SKORVIK_BIND
}

void MainForm::CreateHint() {
    for (const Child& control : controls_) {
        if (control.row->hint.empty()) continue;
        if (!hint_) {
            hint_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                    WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
            if (!hint_) throw Exception("Cannot create the hint window");
            SendMessageW(hint_, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(500, 0));
            SendMessageW(hint_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(2500, 0));
            SendMessageW(hint_, WM_SETFONT, reinterpret_cast<WPARAM>(formFont_), FALSE);
        }
        std::wstring text = WideFromUtf8(control.row->hint);
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(control.window);
        tool.lpszText = text.data();
        SendMessageW(hint_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// As wide as the text in the form's font; an empty label keeps a sliver, as it has on Linux.
int MainForm::LabelWidth(HDC dc, const std::wstring& text) const {
    if (text.empty()) return scale_(3);
    HGDIOBJ old = SelectObject(dc, formFont_);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    return size.cx;
}

void MainForm::FitLabel(const Child& label) {
    HDC dc = GetDC(label.window);
    const int width = LabelWidth(dc, Text(label.row->name));
    ReleaseDC(label.window, dc);
    SetWindowPos(label.window, nullptr, 0, 0, width, scale_(label.row->height),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT MainForm::ControlColour(HDC dc, HWND control) {
    const Child* found = Find(control);
    SetTextColor(dc, ColourOf(found ? found->row->colour : form::clWindowText));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetBkMode(dc, OPAQUE);
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// The frame as the system draws it, themed where a theme is on, and the caption where the
// standard control puts it. That control clips the caption to its advance and leaves one pixel
// before the frame line, so a face whose glyphs reach past their advance (Wine's stand-in where
// the prefix has no MS Sans Serif) runs the caption into the line: the gap is kept from the ink.
void MainForm::PaintGroupBox(HWND box, HDC dc) {
    const int saved = SaveDC(dc);
    RECT area;
    GetClientRect(box, &area);
    // Sets the caption's colours as the table gives them.
    auto* brush = reinterpret_cast<HBRUSH>(ControlColour(dc, box));
    FillRect(dc, &area, brush);
    SelectObject(dc, formFont_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    RECT frame = area;
    frame.top += metrics.tmHeight / 2 - 1;

    const std::wstring caption = Text(Find(box)->row->name);
    const int left = scale_(8);
    const int gap = scale_(2);
    if (!caption.empty()) {
        const auto [inkLeft, inkRight] = InkSpan(dc, caption);
        RECT cleared{left + inkLeft - gap, 0, left + inkRight + gap, metrics.tmHeight};
        FillRect(dc, &cleared, brush);
        TextOutW(dc, left, 0, caption.c_str(), static_cast<int>(caption.size()));
        ExcludeClipRect(dc, cleared.left, cleared.top, cleared.right, cleared.bottom);
    }
    if (HTHEME theme = OpenThemeData(box, L"BUTTON")) {
        DrawThemeBackground(theme, dc, BP_GROUPBOX, GBS_NORMAL, &frame, nullptr);
        CloseThemeData(theme);
    } else {
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    }
    RestoreDC(dc, saved);
}
