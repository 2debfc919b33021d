// The program's start-up exactly as its main() does it, with a probe that quits once the
// window has painted its first frame.
#include "app/main_form.h"
#include "first_paint.h"
#include "platform/exception.h"
#include "platform/gui/application.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    try {
        Application->SetTitle(QStringLiteral("Skorvik v.0.1"));
        Application->CreateForm(MainForm);
        new FirstPaintProbe(MainForm);
        Application->Run();
    } catch (const Exception&) {
        Application->ShowException(std::current_exception());
    } catch (...) {
        Application->ShowException(std::make_exception_ptr(Exception({})));
    }
    return 0;
}
