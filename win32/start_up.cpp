#include "win32/start_up.h"

#include "core/exception.h"
#include "form/main_form_controls.h"
#include "platform/win32/application.h"
#include "win32/main_form.h"

int StartUp(int showCommand) {
    try {
        Application application(form::kApplicationTitle);
        MainForm mainForm(application);
        mainForm.Show(showCommand);
        application.Run();
    } catch (const Exception& error) {
        ShowErrorBox(nullptr, error.Message());
    } catch (...) {
        ShowErrorBox(nullptr, {});
    }
    return 0;
}
