#include "gui/win32/start_up.h"

#include "core/error/exception.h"
#include "core/form/main_form_controls.h"
#include "gui/win32/ladder_query.h"
#include "gui/win32/main_form.h"
#include "platform/win32/application.h"
#include "platform/win32/message_wait.h"
#include "platform/win32/socket_loop_http.h"
#include "platform/win32/text.h"

int StartUp(int showCommand, const std::string& ladderHost) {
    try {
        Application application(form::kApplicationTitle);
        // Starting it starts Windows sockets, whose failure is the start-up's. Nothing but the
        // program's quit abandons a query.
        MessageWait wait(application);
        SocketLoopHttp http(nullptr, &wait);
        const HttpGet get = [&http](const std::string& address) { return *http.Get(address).body; };
        MainForm mainForm(application, ladderHost);
        mainForm.Query = [&get](MainForm& form) { RunLadderQuery(form, get); };
        mainForm.Show(showCommand);
        application.Run();
    } catch (const Exception& error) {
        ShowErrorBox(nullptr, WideFromUtf8(form::kApplicationTitle), error.Message());
    } catch (...) {
        // Anything else shows as an error of no words.
        ShowErrorBox(nullptr, WideFromUtf8(form::kApplicationTitle), {});
    }
    return 0;
}
