// The window for docs/screenshot-windows.png: a query by name answered from a saved page, so
// that every field shows a value. Prints the window's outer rectangle once it is painted and
// runs until the window is closed. Usage: skorvik-screenshot.exe NAME PAGE_FILE
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/form/main_form_controls.h"
#include "core/query/ladder_host.h"
#include "gui/win32/ladder_query.h"
#include "gui/win32/main_form.h"
#include "platform/win32/application.h"
#include "platform/win32/text.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    std::ifstream file(argv[2], std::ios::binary);
    std::stringstream page;
    page << file.rdbuf();
    if (!file) return 3;

    Application application(form::kApplicationTitle);
    MainForm mainForm(application, BuiltInLadderHost());
    const std::string body = page.str();
    mainForm.Query = [&](MainForm& form) {
        RunLadderQuery(form, [&](const std::string&) { return body; });
    };
    mainForm.Show(SW_SHOWNORMAL);
    SetWindowTextW(mainForm.Control("UserNameUIDEdit"), argv[1]);
    SendMessageW(mainForm.Control("LadderInfo"), BM_CLICK, 0, 0);
    SetFocus(mainForm.Control("UserNameUIDEdit"));
    SendMessageW(mainForm.Control("UserNameUIDEdit"), EM_SETSEL, 0, -1);
    for (int i = 0; i < 20; ++i) {
        application.ProcessMessages();
        Sleep(10);
    }
    RECT outer;
    GetWindowRect(mainForm.Handle(), &outer);
    std::printf("%ldx%ld+%ld+%ld\n", outer.right - outer.left, outer.bottom - outer.top, outer.left,
                outer.top);
    std::fflush(stdout);
    application.Run();
    return 0;
}
