#include "app/start_up.h"

#include "app/main_form.h"
#include "core/exception.h"
#include "platform/gui/application.h"

int StartUp(int& argc, char** argv, const std::function<void(TMainForm&)>& beforeRun) {
    TApplication application(argc, argv);
    try {
        Application->SetTitle(QStringLiteral("Skorvik v.0.1"));
        // Lets a Wayland desktop match the window to its launcher entry and icon.
        QGuiApplication::setDesktopFileName(QStringLiteral("org.skorvik.Skorvik"));
        Application->CreateForm(MainForm);
        if (beforeRun) beforeRun(*MainForm);
        Application->Run();
    } catch (const Exception&) {
        Application->ShowException(std::current_exception());
    } catch (...) {
        // Whatever else failed has no message of its own to show.
        Application->ShowException(std::make_exception_ptr(Exception(std::string())));
    }
    return 0;
}
