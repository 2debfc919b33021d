#include "gui/qt/start_up.h"

#include "core/error/exception.h"
#include "core/form/main_form_controls.h"
#include "gui/qt/main_form.h"
#include "platform/qt/application.h"
#include "platform/qt/qt_text.h"

int StartUp(int& argc, char** argv, const std::string& ladderHost,
            const std::function<void(TMainForm&)>& beforeRun) {
    TApplication application(argc, argv);
    try {
        Application->SetTitle(qt_text::FromUtf8(form::kApplicationTitle));
        // Lets a Wayland desktop match the window to its launcher entry and icon.
        QGuiApplication::setDesktopFileName(QStringLiteral("org.skorvik.Skorvik"));
        Application->CreateForm(MainForm, ladderHost);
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
