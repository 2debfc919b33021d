// The start-up peer of Skorvik.exe: the same window written straight on the Win32 API. Its 27
// controls with their captions, places, fonts and colours, the hint of the input box, and the
// program's icon and manifest (its resources are linked in); no control table, no core, no
// sockets, no handlers. What Skorvik.exe takes beyond this is its own.
//
//   bench_plain_window.exe [--quit-on-paint]
#include <windows.h>
//
#include <commctrl.h>

#include <cwchar>

#include "first_paint.h"
#include "peer_window.h"

namespace {

// Labels given kDefault take the system window-text colour. Colour treats an unset user-data value
// of 0 the same way, so real black can't be chosen.
constexpr COLORREF kDefault = CLR_INVALID;

// Both fonts must be created before any Control call, because Control's default argument reads
// formFont at each call.
HFONT formFont = nullptr;
HFONT buttonFont = nullptr;
// WindowProc focuses this control whenever the window becomes active.
HWND firstTabStop = nullptr;

HFONT Font(int points, bool bold) {
    HDC screen = GetDC(nullptr);
    // Converts points to pixels: at 96 dpi, MulDiv(8, 96, 72) gives 11 (10.67 rounded). The
    // negative height passed below asks for character height rather than cell height.
    const int height = MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
}

HWND Control(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style,
             DWORD extended, int left, int top, int width, int height, HFONT font = formFont) {
    // WS_CHILD is always added, and no control id is given, so a control can be told apart only by
    // its handle.
    HWND control = CreateWindowExW(extended, className, text, WS_CHILD | style, left, top, width,
                                   height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    // FALSE skips a redraw, because the control is not shown yet.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

// A label's text colour, kept in its user data.
HWND Label(HWND parent, int left, int top, int width, const wchar_t* text, COLORREF colour,
           DWORD visible = WS_VISIBLE) {
    HWND label =
        Control(parent, L"STATIC", text, SS_LEFT | SS_NOPREFIX | visible, 0, left, top, width, 13);
    // Stores the colour that Colour reads back when the parent is asked for this label's colours.
    SetWindowLongPtrW(label, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
    return label;
}

LRESULT Colour(HDC dc, HWND control) {
    // Controls not made by Label, such as the radio buttons, have user data 0 and get the system
    // colour.
    const auto colour = static_cast<COLORREF>(GetWindowLongPtrW(control, GWLP_USERDATA));
    SetTextColor(dc, colour == kDefault || colour == 0 ? GetSysColor(COLOR_WINDOWTEXT) : colour);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    // Returning this brush fills the control's background; it is a system brush and is never
    // deleted.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// A group box hands its children's colour questions to the window and fills its own face.
LRESULT CALLBACK GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR) {
    switch (message) {
        case WM_COMMAND:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
            // Controls inside a group box are its children, so their colour requests reach the box
            // first; forwarding them lets WindowProc colour the labels. WindowProc has no case for
            // WM_CTLCOLOREDIT, so that one gets DefWindowProcW's answer.
            return SendMessageW(GetParent(window), message, wParam, lParam);
        case WM_ERASEBKGND: {
            RECT area;
            GetClientRect(window, &area);
            // Returning 1 reports the background as erased.
            FillRect(reinterpret_cast<HDC>(wParam), &area, GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        }
        default:
            return DefSubclassProc(window, message, wParam, lParam);
    }
}

HWND GroupBox(HWND parent, const wchar_t* caption, int left, int top, int width, int height) {
    // WS_EX_CONTROLPARENT lets IsDialogMessageW move the Tab key into the box's own children.
    HWND box = Control(parent, L"BUTTON", caption, BS_GROUPBOX | WS_VISIBLE, WS_EX_CONTROLPARENT,
                       left, top, width, height);
    SetWindowSubclass(box, GroupBoxProc, 0, 0);
    return box;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return Colour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) SetFocus(firstTabStop);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void CreateControls(HWND window) {
    const COLORREF purple = RGB(128, 0, 128), green = RGB(0, 128, 0), blue = RGB(0, 0, 255),
                   red = RGB(255, 0, 0);
    // Children of a group box are placed in the box's client coordinates.
    HWND inputs = GroupBox(window, L"Введите имя пользователя или UID", 8, 8, 209, 81);
    HWND byName =
        Control(inputs, L"BUTTON", L"Имя пользователя",
                BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 0, 16, 16, 121, 25);
    // WS_GROUP on this button starts a radio group with the UID button, and this one starts
    // checked.
    SendMessageW(byName, BM_SETCHECK, BST_CHECKED, 0);
    firstTabStop = byName;
    Control(inputs, L"BUTTON", L"UID", BS_AUTORADIOBUTTON | WS_VISIBLE, 0, 144, 16, 41, 25);
    HWND inputBox =
        Control(inputs, L"EDIT", L"", ES_AUTOHSCROLL | WS_GROUP | WS_TABSTOP | WS_VISIBLE,
                WS_EX_CLIENTEDGE, 16, 48, 177, 21);
    // This edit has no WS_VISIBLE, so it exists hidden; the edit and label at 264 and 266 are
    // hidden too.
    Control(window, L"EDIT", L"",
            ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP,
            WS_EX_CLIENTEDGE, 200, 8, 49, 41);
    Control(window, L"BUTTON", L"Получить данные",
            BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 0, 40, 96, 145, 33, buttonFont);
    Control(window, L"EDIT", L"", ES_AUTOHSCROLL | WS_GROUP | WS_TABSTOP, WS_EX_CLIENTEDGE, 192, 96,
            33, 21);
    Label(window, 192, 120, 11, L"\">", kDefault, 0);

    HWND profile = GroupBox(window, L"Профиль", 232, 8, 209, 121);
    // The empty labels three pixels wide are the slots for the values.
    Label(profile, 16, 16, 3, L"", blue);
    const wchar_t* profileCaptions[] = {L"UID: ", L"Уровень: ", L"EXP: ", L"Позиция: ",
                                        L"Страна: "};
    const int profileWidths[] = {25, 50, 27, 50, 42};
    for (int i = 0; i < 5; ++i) {
        // Rows are 16 px apart: y is 32, 48, 64, 80 and 96.
        Label(profile, 16, 32 + 16 * i, profileWidths[i], profileCaptions[i], purple);
        Label(profile, 80, 32 + 16 * i, 3, L"", kDefault);
    }
    HWND statistics = GroupBox(window, L"Статистика", 456, 8, 209, 121);
    const wchar_t* statisticsCaptions[] = {L"Побед: ", L"Поражений: ", L"Процент побед: "};
    const int statisticsWidths[] = {38, 64, 82};
    for (int i = 0; i < 3; ++i) {
        Label(statistics, 16, 32 + 24 * i, statisticsWidths[i], statisticsCaptions[i], green);
        // Rows are 24 px apart (32, 56, 80), and only the third value is red.
        Label(statistics, 104, 32 + 24 * i, 3, L"", i == 2 ? red : kDefault);
    }

    HWND hint = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    // The delays are in milliseconds: 500 before the hint shows, 2500 before it hides.
    SendMessageW(hint, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(500, 0));
    SendMessageW(hint, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(2500, 0));
    SendMessageW(hint, WM_SETFONT, reinterpret_cast<WPARAM>(formFont), FALSE);
    // The text is a writable array because lpszText is a non-const pointer.
    wchar_t text[] = L"после ввода можно нажать клавишу ENTER вместо кнопки \"Получить данные\"";
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND makes uId the input box's handle. TTF_SUBCLASS lets the tooltip watch that
    // box's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(inputBox);
    tool.lpszText = text;
    SendMessageW(hint, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand) {
    // The switch may appear anywhere in the command line; the probe must be installed before
    // CreatePeerWindow so that the CBT hook sees the main window.
    if (std::wcsstr(commandLine, L"--quit-on-paint")) InstallFirstPaintProbe();
    // ICC_WIN95_CLASSES includes the tooltip class used by CreateControls.
    INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&common);

    formFont = Font(8, false);
    buttonFont = Font(10, true);
    // Loads the icon resource at the requested size; a missing resource gives null, which
    // CreatePeerWindow accepts.
    auto icon = [instance](int width, int height) {
        return static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, width, height, 0));
    };
    HWND window =
        CreatePeerWindow(WindowProc, L"Skorvik, версия 0.1",
                         icon(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)),
                         icon(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)));
    if (!window) return 1;
    CreateControls(window);
    ShowWindow(window, showCommand);
    // UpdateWindow sends WM_PAINT directly, so the first paint happens before the loop starts.
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // IsDialogMessageW handles Tab and the arrow keys among the controls, including those
        // inside the group boxes.
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The loop also ends on a GetMessageW error (-1), and the exit code is 0 in every case.
    return 0;
}
