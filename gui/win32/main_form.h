#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/form/main_form_controls.h"
#include "core/query/response_lines.h"
#include "gui/win32/main_form_layout.h"

class Application;

// The main window, built from the control table: every control a standard control window
// under the table's parent, named as the table names it.
class MainForm {
public:
    // `ladderHost` is the site every query asks, "host" or "host:port".
    MainForm(Application& application, std::string ladderHost);
    ~MainForm();
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

    HWND Handle() const { return window_; }
    // The control window of the table's row `name`; nullptr for a name the table lacks.
    HWND Control(std::string_view name) const;
    // The tooltip that shows the input box's hint.
    HWND HintWindow() const { return hint_; }
    const LayoutScale& Scale() const { return scale_; }
    const std::string& LadderHost() const { return ladderHost_; }

    // Places the window in the middle of the desktop and shows it.
    void Show(int showCommand);

    // A control's text, set as plain text; a label then sizes itself to it.
    void SetCaption(std::string_view name, const std::wstring& text);
    std::wstring Text(std::string_view name) const;

    // The handlers.
    void LadderInfoClick();
    void UserNameUIDEditKeyPress(wchar_t& key);

    // Memo1's content: the last response body as numbered lines. The hidden control stands
    // in its place and holds nothing; a page of 64 MiB would not fit an edit control.
    ResponseLines& Lines() { return lines_; }

    // What a click of the query button runs: the query, which the program wires in.
    std::function<void(MainForm&)> Query;

private:
    struct Child {
        const form::ControlRow* row;
        HWND window;
    };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR data);
    static LRESULT CALLBACK InputBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR data);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateFonts();
    void CreateControls();
    void BindControls();
    void WireEvents();
    void CreateHint();
    const Child* Find(HWND window) const;
    const Child* Find(std::string_view name) const;
    int LabelWidth(HDC dc, const std::wstring& text) const;
    void FitLabel(const Child& label);
    void PaintGroupBox(HWND box, HDC dc);
    LRESULT ControlColour(HDC dc, HWND control);

    Application& application_;
    const std::string ladderHost_;
    HWND window_ = nullptr;
    HWND hint_ = nullptr;
    HWND focused_ = nullptr;
    LayoutScale scale_;
    HFONT formFont_ = nullptr;
    HFONT buttonFont_ = nullptr;
    std::vector<Child> controls_;
    // The controls the handlers address, named as the table names them.
    HWND UserNameUIDEdit = nullptr;
    HWND LadderInfo = nullptr;
    ResponseLines lines_;
    int queries_ = 0;  // handlers of the query button under way, nested ones included
};
