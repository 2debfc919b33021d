#include "win32/start_up.h"

#include "core/exception.h"
#include "form/main_form_controls.h"
#include "platform/win32/application.h"
#include "platform/win32/text.h"
#include "win32/ladder_query.h"
#include "win32/main_form.h"

namespace {

// Until the Winsock component joins, a query fails as an exchange does.
std::string NoHttp(const std::string&) { throw ESockError("HTTP is not available in this build"); }

}  // namespace

int StartUp(int showCommand) {
    try {
        Application application(form::kApplicationTitle);
        MainForm mainForm(application);
        mainForm.Query = [](MainForm& form) { RunLadderQuery(form, NoHttp); };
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
