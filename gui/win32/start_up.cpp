#include "gui/win32/start_up.h"

#include "core/error/exception.h"
#include "core/form/main_form_controls.h"
#include "gui/win32/ladder_query.h"
#include "gui/win32/main_form.h"
#include "platform/win32/application.h"
#include "platform/win32/text.h"

#if SKORVIK_WINSOCK_HTTP
#include "platform/win32/winsock_http.h"
#else
namespace {

// A tree without the protocol core (core/http/) builds no Winsock GET: a query fails as an
// exchange does.
std::string NoHttp(const std::string&) { throw ESockError("HTTP is not available in this build"); }

}  // namespace
#endif

int StartUp(int showCommand) {
    try {
        Application application(form::kApplicationTitle);
#if SKORVIK_WINSOCK_HTTP
        // Starting it starts Windows sockets, whose failure is the start-up's.
        WinsockHttp http;
        const HttpGet get = [&http](const std::string& address) { return http.Get(address); };
#else
        const HttpGet get = NoHttp;
#endif
        MainForm mainForm(application);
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
