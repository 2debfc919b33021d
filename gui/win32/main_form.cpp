// The window itself: its class, its messages routed to the handlers, and the handlers.
#include "gui/win32/main_form.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/error/exception.h"
#include "platform/win32/application.h"
#include "platform/win32/text.h"

namespace {

// The class name is registered here and then used by CreateWindowExW, so both calls must use this
// one constant.
constexpr wchar_t kWindowClass[] = L"TMainForm";
// No sizing border and no maximize box, so the window keeps its size; Show passes the same style
// to AdjustWindowRectEx so that the outer size it computes fits this frame.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

}  // namespace

MainForm::MainForm(Application& application, std::string ladderHost)
    : application_(application), ladderHost_(std::move(ladderHost)) {
    // The module that started the process, which the icon resource is loaded from.
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // Registers the common control classes before any child control or the hint tooltip is created
    // from them.
    INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&common);

    WNDCLASSEXW windowClass{};
    // Every message to the window passes through WindowProc, which finds this object from the
    // creation parameter passed below.
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kWindowClass;
    // The same resource is loaded at the system's large and small icon sizes, so the taskbar and
    // the title bar each get an image drawn for their own size.
    windowClass.hIcon =
        static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    if (!RegisterWindowClass(windowClass)) throw Exception("Cannot register the window class");

    CreateFonts();

    const std::wstring caption = WideFromUtf8(form::kMainFormWindow.caption);
    // `this` goes in as the creation parameter: messages sent during creation arrive before
    // CreateWindowExW returns, and WindowProc gets the owner from it.
    window_ = CreateWindowExW(0, kWindowClass, caption.c_str(), kWindowStyle, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              instance, this);
    // Called before the null check, so it runs whether or not the window came into being.
    application_.RaiseParked();
    if (!window_) {
        throw Exception("Cannot create the main window (error " + std::to_string(GetLastError()) +
                        ")");
    }
    // The destructor and WM_DESTROY clear this registration, but only while it still names this
    // window.
    application_.SetMainWindow(window_);
    // The order matters: BindControls fills UserNameUIDEdit and LadderInfo from the controls just
    // made, and WireEvents subclasses UserNameUIDEdit, so it must run after both.
    CreateControls();
    BindControls();
    WireEvents();
    CreateHint();
}

// window_ is already null once WM_DESTROY has run, so a window the user closed is not destroyed
// twice; the user data is cleared first, so the messages DestroyWindow sends find no owner while
// this object goes away.
MainForm::~MainForm() {
    if (window_) {
        if (application_.MainWindow() == window_) application_.SetMainWindow(nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (hint_) DestroyWindow(hint_);
    // The fonts are deleted only after the windows that drew with them are gone.
    DeleteObject(formFont_);
    DeleteObject(buttonFont_);
}

// Enter in the input box reaches its handler as a character.
void MainForm::WireEvents() {
    // `this` travels as the subclass data, which InputBoxProc reads back; id 0 matches the removal
    // at WM_NCDESTROY.
    SetWindowSubclass(UserNameUIDEdit, InputBoxProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

// Gives nullptr for an unknown name, while SetCaption and Text throw instead.
HWND MainForm::Control(std::string_view name) const {
    const Child* control = Find(name);
    return control ? control->window : nullptr;
}

// A linear search of the table's rows; the first row with the name wins.
const MainForm::Child* MainForm::Find(std::string_view name) const {
    for (const Child& control : controls_) {
        if (control.row->name == name) return &control;
    }
    return nullptr;
}

// Maps a notifying control's handle back to its row, as WM_COMMAND needs.
const MainForm::Child* MainForm::Find(HWND window) const {
    for (const Child& control : controls_) {
        if (control.window == window) return &control;
    }
    return nullptr;
}

// The scaled client size becomes the outer size; FALSE because the window has no menu bar.
void MainForm::Show(int showCommand) {
    RECT outer{0, 0, scale_(form::kMainFormWindow.clientWidth),
               scale_(form::kMainFormWindow.clientHeight)};
    AdjustWindowRectEx(&outer, kWindowStyle, FALSE, 0);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // The desktop's own origin is not added.
    const int left = std::max(0, (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2);
    const int top = std::max(0, (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2);
    // Example: a 3840-pixel-wide virtual screen and a 500-pixel window give left (3840 - 500) / 2
    // = 1670; a window wider than the screen is clamped to 0. SWP_NOACTIVATE leaves activation to
    // the shell's show command.
    SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window_, showCommand);
    // Paints at once instead of waiting for the message loop.
    UpdateWindow(window_);
}

void MainForm::SetCaption(std::string_view name, const std::wstring& text) {
    const Child* control = Find(name);
    // An unknown name is a caller's error and throws std::invalid_argument.
    if (!control) throw std::invalid_argument("no control " + std::string(name));
    SetWindowTextW(control->window, text.c_str());
    // A label is refitted after its text changes, because FitLabel measures the new text.
    if (control->row->kind == form::ControlKind::Label) FitLabel(*control);
}

std::wstring MainForm::Text(std::string_view name) const {
    const Child* control = Find(name);
    if (!control) throw std::invalid_argument("no control " + std::string(name));
    // One extra slot for the terminating null GetWindowTextW writes; resizing to the count it
    // returns drops it. Example: "abc" gives a buffer of 4, a return of 3, then a size of 3; a
    // failed read returns 0 and gives an empty string.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control->window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control->window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void MainForm::LadderInfoClick() {
    // The count rises for every click, including nested ones, and Done lowers it again even when
    // Query throws; WM_CLOSE reads it.
    ++queries_;
    struct Done {
        int& count;
        ~Done() { --count; }
    } done{queries_};
    // With no query wired in, a click only moves the counter.
    if (Query) Query(*this);
}

void MainForm::UserNameUIDEditKeyPress(wchar_t& key) {
    // Only a carriage return starts a query; the key itself is left unchanged, so the box still
    // receives it.
    if (key == L'\r') LadderInfoClick();
}

LRESULT MainForm::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            const HWND from = reinterpret_cast<HWND>(lParam);
            // A click from the query button's own window starts a query.
            if (from && from == LadderInfo && HIWORD(wParam) == BN_CLICKED) {
                LadderInfoClick();
                return 0;
            }
            // Enter on the focused button: the dialog manager asks for the default button, which
            // this window does not have, and sends IDOK.
            if (LOWORD(wParam) == IDOK && GetFocus() == LadderInfo) {
                LadderInfoClick();
                return 0;
            }
            // Any radio click refreshes the tab stops: each radio button has WS_TABSTOP exactly
            // while it is checked, so clicking one hands the stop to it and takes it from the
            // other.
            if (from && HIWORD(wParam) == BN_CLICKED) {
                // Keep the radio buttons' tab stops on the checked one.
                const Child* clicked = Find(from);
                if (clicked && clicked->row->kind == form::ControlKind::RadioButton) {
                    for (const Child& control : controls_) {
                        if (control.row->kind != form::ControlKind::RadioButton) continue;
                        LONG_PTR style = GetWindowLongPtrW(control.window, GWL_STYLE);
                        const bool checked =
                            SendMessageW(control.window, BM_GETCHECK, 0, 0) == BST_CHECKED;
                        style = checked ? (style | WS_TABSTOP) : (style & ~LONG_PTR{WS_TABSTOP});
                        SetWindowLongPtrW(control.window, GWL_STYLE, style);
                    }
                }
            }
            // Every other command ends here with 0 instead of reaching DefWindowProcW.
            return 0;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            // Static and button controls take their colours from ControlColour; GroupBoxProc
            // forwards the same requests from controls inside a box.
            return ControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                // The focused control is remembered on deactivation and restored on reactivation;
                // IsWindow below skips one that has been destroyed since.
                if (focus && IsChild(window_, focus)) focused_ = focus;
            } else {
                // The window names no control to focus first: the first tab stop gets it, looking
                // into the group boxes.
                HWND target = focused_ && IsWindow(focused_)
                                  ? focused_
                                  : GetNextDlgTabItem(window_, nullptr, FALSE);
                if (target) SetFocus(target);
            }
            return 0;
        case WM_CLOSE:
            // A query waiting for the site is abandoned with the program, at once: nothing of
            // it would be shown any more.
            if (queries_ > 0) ExitProcess(0);
            // With no query under way, the window closes normally, which leads to WM_DESTROY.
            DestroyWindow(window_);
            return 0;
        case WM_DESTROY:
            if (application_.MainWindow() == window_) application_.SetMainWindow(nullptr);
            // Nulling window_ makes the destructor skip DestroyWindow; PostQuitMessage ends the
            // message loop with code 0.
            window_ = nullptr;
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK MainForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowOwner<MainForm>(window, message, lParam);
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    // The first message with a known owner sets window_, since CreateWindowExW has not returned
    // yet and handlers during creation already use it.
    if (!self->window_) self->window_ = window;
    // Handle runs inside Guarded, with 0 as its fallback result.
    return Guarded(0, [&] { return self->Handle(message, wParam, lParam); });
}

LRESULT CALLBACK MainForm::GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<MainForm*>(data);
    return Guarded(0, [&]() -> LRESULT {
        switch (message) {
            // What a group box's children tell their parent belongs to the window.
            case WM_COMMAND:
            case WM_NOTIFY:
            case WM_CTLCOLORSTATIC:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLOREDIT:
                // A control placed in a box notifies the box, its parent; without this relay its
                // clicks and colour requests would never reach Handle.
                return SendMessageW(self->window_, message, wParam, lParam);
            case WM_ERASEBKGND: {
                RECT area;
                GetClientRect(window, &area);
                // Erased in the same button face colour as the window class's background.
                FillRect(reinterpret_cast<HDC>(wParam), &area, GetSysColorBrush(COLOR_BTNFACE));
                return 1;
            }
            case WM_PAINT: {
                PAINTSTRUCT paint;
                HDC dc = BeginPaint(window, &paint);
                // The box is drawn by PaintGroupBox in place of the standard control's own
                // drawing.
                self->PaintGroupBox(window, dc);
                EndPaint(window, &paint);
                return 0;
            }
            case WM_PRINTCLIENT:
                // The same drawing, into the device context the sender supplies.
                self->PaintGroupBox(window, reinterpret_cast<HDC>(wParam));
                return 0;
            case WM_UPDATEUISTATE: {
                // The standard control repaints itself here, past WM_PAINT.
                const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
                // Invalidating without erasing brings the box back to PaintGroupBox's drawing.
                InvalidateRect(window, nullptr, FALSE);
                return result;
            }
            case WM_NCDESTROY:
                // WM_NCDESTROY is the last message a window gets; the subclass is removed with the
                // same procedure and id it was installed with.
                RemoveWindowSubclass(window, GroupBoxProc, 0);
                break;
            default:
                break;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    });
}

LRESULT CALLBACK MainForm::InputBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<MainForm*>(data);
    return Guarded(0, [&]() -> LRESULT {
        switch (message) {
            case WM_GETDLGCODE: {
                // Enter belongs to the box, so that the dialog manager passes it on as a character.
                const auto* pending = reinterpret_cast<const MSG*>(lParam);
                // The edit control's own answer is kept, with the Enter flag added to it.
                LRESULT code = DefSubclassProc(window, message, wParam, lParam);
                if (pending && pending->wParam == VK_RETURN &&
                    (pending->message == WM_KEYDOWN || pending->message == WM_CHAR)) {
                    // DLGC_WANTALLKEYS keeps the dialog manager from treating this Enter as IDOK,
                    // so it arrives as WM_CHAR.
                    code |= DLGC_WANTALLKEYS;
                }
                return code;
            }
            case WM_CHAR: {
                wchar_t key = static_cast<wchar_t>(wParam);
                // The handler gets the key by reference: a key it sets to 0 is swallowed, and any
                // other value is passed on to the edit control in place of the original.
                self->UserNameUIDEditKeyPress(key);
                if (key == 0) return 0;
                return DefSubclassProc(window, message, key, lParam);
            }
            case WM_NCDESTROY:
                RemoveWindowSubclass(window, InputBoxProc, 0);
                break;
            default:
                break;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    });
}
