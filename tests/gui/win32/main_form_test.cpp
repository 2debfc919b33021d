// The Win32 main window against the control table, in this process under Wine.
#include "gui/win32/main_form.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <uxtheme.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/error/exception.h"
#include "core/form/main_form_controls.h"
#include "platform/win32/application.h"
#include "platform/win32/text.h"
#include "support/win32/message_boxes.h"
#include "support/win32/window_fixture.h"

namespace {

using form::ControlKind;
using form::ControlRow;

// Upper-cases the name because window class names compare without regard to case but are reported
// as registered. Names longer than 63 characters come back cut off.
std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    std::wstring upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(), ::towupper);
    return upper;
}

// Maps each kind of table row to the standard class it must be built from. Every kind not named,
// such as radio buttons and group boxes, is expected to be a BUTTON.
std::wstring ExpectedClass(ControlKind kind) {
    switch (kind) {
        case ControlKind::Edit:
        case ControlKind::Memo:
            return L"EDIT";
        case ControlKind::Label:
            return L"STATIC";
        default:
            return L"BUTTON";
    }
}

std::wstring TextOf(HWND window) {
    // Sized to the reported length plus one for the terminator GetWindowTextW writes, then cut to
    // the count actually copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

LOGFONTW FontOf(HWND window) {
    LOGFONTW font{};
    // Reads back the logical font the control was given. The test therefore checks what the window
    // asked for, not the face the system realised.
    auto handle = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    GetObjectW(handle, sizeof font, &font);
    return font;
}

SIZE TextExtent(HWND window, const std::wstring& text) {
    HDC dc = GetDC(window);
    // Measures with the control's own font selected into its DC. The old object goes back in
    // before the DC is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

// With GGI_MARK_NONEXISTING_GLYPHS, any character the font lacks gets index 0xFFFF. Such an index,
// or a failed call, means some character would not draw in this face.
bool HasEveryGlyph(HFONT font, const std::wstring& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    const DWORD done = GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()),
                                        glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return done != GDI_ERROR && std::find(glyphs.begin(), glyphs.end(), 0xFFFF) == glyphs.end();
}

// Names the face the system actually realised, which can differ from the requested lfFaceName. It
// is used only in the recorded test property.
std::wstring RealisedFace(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return face;
}

using MainFormTest = WindowTest;

TEST_F(MainFormTest, EveryRowIsAStandardControlUnderItsParentAtItsPlace) {
    // The table's positions are 96-dpi pixels, so the check only holds while the layout scale is
    // one to one.
    ASSERT_EQ(form_->Scale().numerator, form_->Scale().denominator) << "a 96 dpi prefix";
    for (const ControlRow& row : form::MainFormControls()) {
        SCOPED_TRACE(std::string(row.name));
        HWND control = Control(row.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ClassOf(control), ExpectedClass(row.kind));
        // An empty parent name means the control sits directly on the main window.
        HWND parent = row.parent.empty() ? form_->Handle() : Control(row.parent);
        EXPECT_EQ(GetParent(control), parent);

        RECT place;
        GetWindowRect(control, &place);
        // Converts the screen rectangle into the parent's client coordinates, where the table's
        // left and top are measured.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
        EXPECT_EQ(place.left, row.left);
        EXPECT_EQ(place.top, row.top);
        EXPECT_EQ(place.bottom - place.top, row.height);
        if (row.kind == ControlKind::Label) {
            const std::wstring caption = WideFromUtf8(row.caption);
            // Labels take their caption's width, not the table's. An empty caption is expected to
            // give 3 pixels, the same width the label-growing test checks for an emptied label.
            const LONG textWidth = caption.empty() ? 3 : TextExtent(control, caption).cx;
            EXPECT_EQ(place.right - place.left, textWidth) << "a label is as wide as its text";
        } else {
            EXPECT_EQ(place.right - place.left, row.width);
        }

        const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
        EXPECT_EQ((style & WS_VISIBLE) != 0, row.visible);
        // For radio buttons the tab stop follows the check, so only the checked one is a stop,
        // whatever the row's tabStop says.
        const bool tabStop = row.kind == ControlKind::RadioButton ? row.checked : row.tabStop;
        EXPECT_EQ((style & WS_TABSTOP) != 0, tabStop);
        if (row.kind == ControlKind::Label) {
            EXPECT_EQ(style & SS_TYPEMASK, SS_LEFT);
            EXPECT_NE(style & SS_NOPREFIX, 0) << "an & in a label's text shows as it is";
        }
        if (row.kind == ControlKind::GroupBox) {
            // WS_EX_CONTROLPARENT lets dialog navigation step into the group box's children.
            EXPECT_NE(GetWindowLongPtrW(control, GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0);
        }
        if (row.kind == ControlKind::RadioButton) {
            EXPECT_EQ(SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED, row.checked);
        }
    }
}

TEST_F(MainFormTest, SiblingsStandInTabOrder) {
    // The main window and the group box are checked separately, since each parent orders only its
    // own children.
    for (HWND parent : {form_->Handle(), Control("GroupBox1")}) {
        std::vector<int> orders;
        // GW_CHILD followed by GW_HWNDNEXT walks the children in z-order, the order dialog
        // navigation visits them.
        for (HWND child = GetWindow(parent, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            const ControlRow* row = nullptr;
            for (const ControlRow& candidate : form::MainFormControls()) {
                // Finds the row for this child. A child with no row fails the assert below.
                if (form_->Control(candidate.name) == child) row = &candidate;
            }
            ASSERT_NE(row, nullptr);
            // Rows with kNoTabOrder are skipped. The rest must rise along the z-order, and each
            // parent must have at least one.
            if (row->tabOrder != form::kNoTabOrder) orders.push_back(row->tabOrder);
        }
        EXPECT_TRUE(std::is_sorted(orders.begin(), orders.end()));
        EXPECT_FALSE(orders.empty());
    }
}

TEST_F(MainFormTest, FontsAreAskedAsTheTableSaysInAFaceThatHasEveryGlyph) {
    for (const ControlRow& row : form::MainFormControls()) {
        SCOPED_TRACE(std::string(row.name));
        HWND control = Control(row.name);
        const LOGFONTW font = FontOf(control);
        // A negative lfHeight asks for a character height in pixels, so the table's pixel size
        // appears negated.
        EXPECT_EQ(font.lfHeight, -row.font.pixels);
        EXPECT_EQ(font.lfWeight, row.font.bold ? FW_BOLD : FW_NORMAL);
        EXPECT_EQ(font.lfCharSet, RUSSIAN_CHARSET);
        EXPECT_FALSE(font.lfItalic || font.lfUnderline || font.lfStrikeOut);

        auto handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        // The glyph check covers the row's hint as well as its caption.
        const std::wstring caption = WideFromUtf8(row.caption) + WideFromUtf8(row.hint);
        EXPECT_TRUE(HasEveryGlyph(handle, caption)) << Utf8FromWide(font.lfFaceName);

        const std::wstring face = font.lfFaceName;
        // Puts the asked face and the realised face into the test report, so a run shows which
        // fonts were actually used.
        RecordProperty(std::string(row.name), Utf8FromWide(face + L" as " + RealisedFace(handle)));
        // A face other than the table's is accepted only if the table's face misses a glyph
        // somewhere in the form's text, and only if it is one of kFallbackFaces.
        if (face != WideFromUtf8(row.font.face)) {
            // A stand-in face only where the table's has no glyph for some caption.
            LOGFONTW asked = font;
            const std::wstring tableFace = WideFromUtf8(row.font.face);
            std::copy(tableFace.begin(), tableFace.end(), asked.lfFaceName);
            // Builds a font like the control's but in the table's face, to test whether that face
            // could have carried every caption.
            asked.lfFaceName[tableFace.size()] = L'\0';
            HFONT original = CreateFontIndirectW(&asked);
            std::wstring everything;
            // The glyph check runs over every row's caption and hint, so missing glyphs anywhere
            // on the form justify the fallback, not only in this row.
            for (const ControlRow& other : form::MainFormControls()) {
                everything += WideFromUtf8(other.caption) + WideFromUtf8(other.hint);
            }
            EXPECT_FALSE(HasEveryGlyph(original, everything)) << "fell back needlessly";
            // The font was made here, so it is deleted here.
            DeleteObject(original);
            EXPECT_TRUE(std::any_of(std::begin(kFallbackFaces), std::end(kFallbackFaces),
                                    [&](const wchar_t* fallback) { return face == fallback; }));
        }
    }
}

TEST_F(MainFormTest, CaptionsAreExact) {
    EXPECT_EQ(TextOf(form_->Handle()), L"Skorvik, версия 0.1");
    for (const ControlRow& row : form::MainFormControls()) {
        EXPECT_EQ(TextOf(Control(row.name)), WideFromUtf8(row.caption)) << row.name;
    }
    // Checked against literals as well, so a wrong caption in the table itself cannot pass by
    // matching the window.
    EXPECT_EQ(TextOf(Control("LadderInfo")), L"Получить данные");
    EXPECT_EQ(TextOf(Control("Label18")), L"\">");
}

TEST_F(MainFormTest, ALabelGrowsWithItsTextAndShowsItPlain) {
    HWND label = Control("Label17");
    // The ampersand must show as it is rather than underline the next letter, and the width must
    // follow the new text.
    const std::wstring name = L"Вася & Пупкин";
    form_->SetCaption("Label17", name);
    RECT place;
    GetWindowRect(label, &place);
    EXPECT_EQ(place.right - place.left, TextExtent(label, name).cx);
    EXPECT_GT(place.right - place.left, 3);
    EXPECT_EQ(form_->Text("Label17"), name);
    form_->SetCaption("Label17", L"");
    GetWindowRect(label, &place);
    // An emptied label is 3 pixels wide, not zero.
    EXPECT_EQ(place.right - place.left, 3);
}

TEST_F(MainFormTest, ColoursComeFromTheTableThroughTheGroupBoxes) {
    // A memory DC stands in for the one a control passes when it asks its parent for colours.
    HDC dc = CreateCompatibleDC(nullptr);
    for (const ControlRow& row : form::MainFormControls()) {
        if (row.kind != ControlKind::Label && row.kind != ControlKind::RadioButton) continue;
        SCOPED_TRACE(std::string(row.name));
        HWND control = Control(row.name);
        // For controls inside a group box the parent is the group box, so the box itself must
        // answer WM_CTLCOLORSTATIC with the face brush and the row's text colour.
        const LRESULT brush =
            SendMessageW(GetParent(control), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(control));
        EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE)));
        EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_BTNFACE));
        // clWindowText in the table means the system's window-text colour. Any other value is
        // built from its red, green and blue parts.
        const COLORREF expected = row.colour == form::clWindowText
                                      ? GetSysColor(COLOR_WINDOWTEXT)
                                      : RGB(row.colour.red, row.colour.green, row.colour.blue);
        EXPECT_EQ(GetTextColor(dc), expected);
    }
    DeleteDC(dc);
}

// What the screen shows of a window, copied from its device context.
class Pixels {
public:
    // Copies the client area into a memory bitmap with BitBlt, then reads every pixel once into
    // pixels_. Later At calls therefore never touch the screen.
    explicit Pixels(HWND window) {
        RECT area;
        GetClientRect(window, &area);
        width_ = area.right;
        height_ = area.bottom;
        HDC screen = GetDC(window);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, width_, height_);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width_, height_, screen, 0, 0, SRCCOPY);
        // Row-major: pixel (x, y) sits at y * width + x.
        pixels_.resize(static_cast<std::size_t>(width_ * height_));
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) pixels_[Index(x, y)] = GetPixel(memory, x, y);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(window, screen);
    }
    int Width() const { return width_; }
    COLORREF At(int x, int y) const { return pixels_[Index(x, y)]; }

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }
    int width_ = 0;
    int height_ = 0;
    std::vector<COLORREF> pixels_;
};

// At least one column of the background between the caption's ink and the frame line it
// interrupts, on either side, and the line on again a few columns away. The frame is the
// system's, so its colours are read off the screen: the line's, and the row under it (an
// etched frame's light half).
void ExpectCaptionClearOfFrame(HWND box) {
    const COLORREF background = GetSysColor(COLOR_BTNFACE);
    const Pixels shown(box);
    const int textHeight = TextExtent(box, L"Ag").cy;
    // The frame's top line: the first row that is not background at the box's right end.
    const int end = shown.Width() - 8;
    int line = 0;
    while (line < textHeight && shown.At(end, line) == background) ++line;
    ASSERT_LT(line, textHeight) << "no frame line";
    const COLORREF frame = shown.At(end, line);
    // The row under the line is kept so that an etched frame's second colour is not taken for ink.
    const COLORREF under = shown.At(end, line + 1);
    // The caption's ink: what is neither background nor frame in the caption's rows, away from
    // the frame's corners.
    int inkLeft = shown.Width(), inkRight = -1;
    for (int y = 0; y < textHeight; ++y) {
        // Four columns at each side are skipped, keeping the frame's corners and side lines out of
        // the ink.
        for (int x = 4; x < shown.Width() - 4; ++x) {
            const COLORREF c = shown.At(x, y);
            if (c == background || c == frame || c == under) continue;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
        }
    }
    ASSERT_LE(inkLeft, inkRight) << "no caption drawn";
    const auto frameAt = [&](int x) { return shown.At(x, line) == frame; };
    // Glyph boxes can be wider than their ink: the line may stop a few columns short.
    EXPECT_TRUE(frameAt(4) && frameAt(inkLeft - 6)) << "the line reaches the caption";
    EXPECT_TRUE(frameAt(inkRight + 6)) << "the line goes on after the caption";
    // Every column from one before the ink to one after must be off the line, which gives the gap
    // of at least one background column.
    for (int x = inkLeft - 1; x <= inkRight + 1; ++x)
        EXPECT_FALSE(frameAt(x)) << "the line at column " << x << ", the caption's ink spans "
                                 << inkLeft << " to " << inkRight;
}

// A face whose glyphs reach past their advance (what a prefix without MS Sans Serif draws in)
// ran the caption into the line. Themed as the prefix has it, then with the classic frame.
TEST_F(MainFormTest, AGroupBoxCaptionKeepsAGapToItsFrameLine) {
    // The themed pass runs first because a theme turned off with SetWindowTheme stays off for the
    // classic pass. A blank name removes the visual style from that control.
    for (const bool themed : {true, false}) {
        SCOPED_TRACE(themed ? "themed" : "classic");
        std::vector<const ControlRow*> boxes;
        for (const ControlRow& row : form::MainFormControls()) {
            if (row.kind != ControlKind::GroupBox) continue;
            boxes.push_back(&row);
            if (!themed) SetWindowTheme(Control(row.name), L" ", L" ");
        }
        // Lets the boxes repaint before their pixels are read.
        Pump();
        for (const ControlRow* row : boxes) {
            SCOPED_TRACE(std::string(row->name));
            ExpectCaptionClearOfFrame(Control(row->name));
        }
    }
}

TEST_F(MainFormTest, WindowIsFixedCentredOnTheDesktopWithItsIcon) {
    HWND window = form_->Handle();
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    // System menu and minimize box only: no maximize, no resizing frame and no context-help
    // button.
    EXPECT_NE(style & WS_SYSMENU, 0);
    EXPECT_NE(style & WS_MINIMIZEBOX, 0);
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
    EXPECT_EQ(style & WS_THICKFRAME, 0);
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0);

    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 674);
    EXPECT_EQ(client.bottom, 136);

    // Centring is checked against a fixed 1024 by 768 desktop, so these asserts stop the test if
    // the desktop differs.
    ASSERT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1024) << "the prefix's virtual desktop";
    ASSERT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 768);
    RECT outer;
    GetWindowRect(window, &outer);
    // Integer division: when the leftover space is odd, the extra pixel goes to the right or
    // below.
    EXPECT_EQ(outer.left, (1024 - (outer.right - outer.left)) / 2);
    EXPECT_EQ(outer.top, (768 - (outer.bottom - outer.top)) / 2);

    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICON), 0);
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICONSM), 0);
}

TEST_F(MainFormTest, FocusStartsOnTheCheckedRadioButtonAndTabCyclesThroughTheStops) {
    // The checked radio button takes the first focus. Tab then visits the edit, the button, and
    // wraps back.
    EXPECT_EQ(GetFocus(), Control("UserNameRB"));
    for (const char* next : {"UserNameUIDEdit", "LadderInfo", "UserNameRB"}) {
        PressKey(VK_TAB);
        EXPECT_EQ(GetFocus(), Control(next)) << next;
    }
    // Checking the other radio button moves the tab stop with the check.
    SendMessageW(Control("UIDRB"), BM_CLICK, 0, 0);
    Pump();
    EXPECT_NE(GetWindowLongPtrW(Control("UIDRB"), GWL_STYLE) & WS_TABSTOP, 0);
    EXPECT_EQ(GetWindowLongPtrW(Control("UserNameRB"), GWL_STYLE) & WS_TABSTOP, 0);
    EXPECT_EQ(SendMessageW(Control("UserNameRB"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SetFocus(Control("LadderInfo"));
    // From the button, Tab now wraps to UIDRB, the radio button that holds the stop.
    PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), Control("UIDRB"));
}

TEST_F(MainFormTest, ArrowKeysMoveBetweenTheTwoRadioButtonsAlone) {
    SetFocus(Control("UserNameRB"));
    for (const char* next : {"UIDRB", "UserNameRB"}) {
        // Down moves from one radio button to the other and back, never leaving the pair.
        PressKey(VK_DOWN);
        EXPECT_EQ(GetFocus(), Control(next)) << next;
    }
}

TEST_F(MainFormTest, TheInputBoxAloneShowsTheHint) {
    HWND hint = form_->HintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(ClassOf(hint), L"TOOLTIPS_CLASS32");
    // Delays are in milliseconds: 500 before showing, 2500 before hiding.
    EXPECT_EQ(SendMessageW(hint, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
    EXPECT_EQ(SendMessageW(hint, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 2500);
    // Exactly one tool, which TTM_ENUMTOOLSW with index 0 then reads.
    ASSERT_EQ(SendMessageW(hint, TTM_GETTOOLCOUNT, 0, 0), 1);

    wchar_t text[256] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTM_ENUMTOOLSW copies the tool's text into the buffer lpszText points at.
    tool.lpszText = text;
    ASSERT_TRUE(SendMessageW(hint, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
    // uId is read as a window handle: the tool is the input box itself.
    EXPECT_EQ(reinterpret_cast<HWND>(tool.uId), Control("UserNameUIDEdit"));
    EXPECT_EQ(std::wstring(text),
              L"после ввода можно нажать клавишу ENTER вместо кнопки \"Получить данные\"");
}

TEST_F(MainFormTest, TheHintComesUpWhenTheMouseRestsOnTheInputBoxAndGoesAgain) {
    HWND hint = form_->HintWindow();
    const auto restOn = [&](const char* name) {
        RECT place;
        GetWindowRect(Control(name), &place);
        // Moves the real cursor to the control's centre so the tooltip sees the mouse resting
        // there.
        SetCursorPos((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    };
    // Resting elsewhere shows nothing.
    restOn("LadderInfo");
    // 900 ms is well past the 500 ms initial delay, so a hint for this control would have
    // appeared.
    Pump(900);
    EXPECT_FALSE(IsWindowVisible(hint));

    restOn("UserNameUIDEdit");
    // 150 ms is short of the 500 ms initial delay.
    Pump(150);
    EXPECT_FALSE(IsWindowVisible(hint)) << "not before its delay";
    // Loose bounds: a loaded machine delays timers, and the delays themselves are checked above.
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 6000 && !IsWindowVisible(hint)) Pump(20);
    ASSERT_TRUE(IsWindowVisible(hint)) << "the hint never came up";
    while (GetTickCount() - start < 10000 && IsWindowVisible(hint)) Pump(20);
    EXPECT_FALSE(IsWindowVisible(hint)) << "the hint stayed up";
}

TEST_F(MainFormTest, EnterInTheInputBoxAndTheButtonEachStartOneQuery) {
    HWND input = Control("UserNameUIDEdit");
    SetWindowTextW(input, L"Вася");
    SetFocus(input);
    // The edit must start a query on Enter without inserting the carriage return.
    PressKey(VK_RETURN);
    EXPECT_EQ(queries_, 1);
    EXPECT_EQ(TextOf(input), L"Вася") << "the carriage return is not inserted";

    // Ctrl+Enter types a line feed, which starts nothing; nor does Enter on a radio button.
    SendMessageW(input, WM_CHAR, L'\n', 0);
    SetFocus(Control("UserNameRB"));
    PressKey(VK_RETURN);
    EXPECT_EQ(queries_, 1);

    SendMessageW(Control("LadderInfo"), BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(queries_, 2);
    SetFocus(Control("LadderInfo"));
    PressKey(VK_RETURN);
    EXPECT_EQ(queries_, 3) << "Enter on the focused button clicks it";
}

TEST_F(MainFormTest, AnErrorThatEscapesAHandlerIsShownInAStopBoxAndTheWindowGoesOn) {
    MessageBoxCloser closer;
    // The fixture's query throws failure_. The error must end in a stop box, not escape the
    // message loop.
    failure_ = std::make_exception_ptr(ESockError("Connection Failed"));
    SendMessageW(Control("LadderInfo"), BM_CLICK, 0, 0);
    Pump();
    std::vector<SeenBox> seen = closer.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, L"Skorvik v.0.1");
    EXPECT_EQ(seen[0].text, L"Connection Failed.");
    EXPECT_EQ(seen[0].icon, LoadIconW(nullptr, IDI_HAND));
    // One button, the stop box's OK.
    EXPECT_EQ(seen[0].buttons, 1);

    // An abort shows nothing, and a Cyrillic message keeps its letters.
    failure_ = std::make_exception_ptr(EAbort("quiet"));
    SendMessageW(Control("LadderInfo"), BM_CLICK, 0, 0);
    Pump();
    failure_ = std::make_exception_ptr(Exception("Нет ответа!"));
    SendMessageW(Control("LadderInfo"), BM_CLICK, 0, 0);
    Pump();
    seen = closer.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].text, L"Нет ответа!");
    EXPECT_EQ(queries_, 3);
    // The window stays enabled once the boxes have closed.
    EXPECT_TRUE(IsWindowEnabled(form_->Handle()));
}

// A handler that clicks the button again from inside itself: the nested click fails first,
// then the outer handler, both within one dispatch.
class TwoFailuresTest : public WindowTest {
protected:
    // The first call clicks the button again from inside itself. The nested call throws "the first
    // failure" before the outer one throws "the second failure".
    void Query(MainForm& form) override {
        if (++queries_ == 1) {
            SendMessageW(form.Control("LadderInfo"), BM_CLICK, 0, 0);
            throw ESockError("the second failure");
        }
        throw Exception("the first failure");
    }
};

TEST_F(TwoFailuresTest, OfTwoFailuresInOneDispatchTheFirstAloneIsShown) {
    MessageBoxCloser closer;
    // Posted rather than sent, so the click and both failures happen inside Pump's single
    // dispatch.
    PostMessageW(Control("LadderInfo"), BM_CLICK, 0, 0);
    Pump();
    ASSERT_EQ(queries_, 2);
    std::vector<SeenBox> seen = closer.Seen();
    ASSERT_EQ(seen.size(), 1u);
    // Only the nested call's failure is shown, with a full stop added.
    EXPECT_EQ(seen[0].text, L"the first failure.");
    // Nothing of the second is left to come up with the next message.
    PostMessageW(form_->Handle(), WM_NULL, 0, 0);
    Pump();
    EXPECT_EQ(closer.Seen().size(), 1u);
}

TEST_F(MainFormTest, TheServerErrorBoxShowsThePageLineDecodedWithNoIcon) {
    MessageBoxCloser closer;
    // "PHP Ошибка & <b>" in Windows-1251: shown as plain text.
    ShowMessage(form_->Handle(), WideFromWindows1251("PHP \xCE\xF8\xE8\xE1\xEA\xE0 & <b>"));
    std::vector<SeenBox> seen = closer.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, L"Skorvik v.0.1");
    EXPECT_EQ(seen[0].text, L"PHP Ошибка & <b>");
    EXPECT_EQ(seen[0].icon, nullptr);
    EXPECT_EQ(seen[0].buttons, 1);
}

TEST(LayoutScaleTest, ScalesOnlyAwayFrom96PixelsPerInch) {
    // At 96 pixels per inch lengths come back unchanged.
    const LayoutScale same = LayoutScaleFor(96, 14);
    EXPECT_EQ(same(674), 674);
    const LayoutScale large = LayoutScaleFor(120, 16);
    EXPECT_EQ(large(13), 16);
    EXPECT_EQ(large(674), 830);
}

}  // namespace
