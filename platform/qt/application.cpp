#include "platform/qt/application.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <string_view>

#include "core/error/exception.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/tool_tip_style.h"

TApplication* Application = nullptr;

namespace {

bool IsAbort(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Focus does not come back by itself when a modal box closes; the box's caller restores it.
class FocusKeeper {
public:
    FocusKeeper() : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}
    ~FocusKeeper() {
        if (window_) window_->activateWindow();
        if (focus_) focus_->setFocus(Qt::OtherFocusReason);
    }

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

void ShowBox(QMessageBox::Icon icon, const QString& title, const QString& text) {
    FocusKeeper keeper;
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace

namespace {

// Read before QApplication takes its own options out of the command line.
bool StyleChosen(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("QT_STYLE_OVERRIDE")) return true;
    return std::any_of(argv, argv + argc, [](const char* arg) {
        return std::string_view(arg).starts_with("-style") ||
               std::string_view(arg).starts_with("--style");
    });
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : TApplication(argc, argv, StyleChosen(argc, argv)) {}

// The window's fixed pixel layout was drawn for the classic look, whose group boxes carry their
// title on the frame line; a style the user chose still wins.
TApplication::TApplication(int& argc, char** argv, bool styleChosen) : QApplication(argc, argv) {
    Application = this;
    setStyle(new ToolTipStyle(styleChosen ? style()->name() : QStringLiteral("windows")));
}

TApplication::~TApplication() {
    delete mainForm_;
    Application = nullptr;
}

void TApplication::SetTitle(const QString& title) {
    // Not the display name: Qt would append that to every window's caption.
    title_ = title;
}

int TApplication::Run() {
    if (mainForm_) mainForm_->show();
    exec();
    return 0;
}

void TApplication::HandleException(std::exception_ptr error) noexcept {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    if (IsAbort(error)) return;
    ShowException(error);
}

void TApplication::ShowException(std::exception_ptr error) noexcept {
    try {
        ShowErrorBox(qt_text::FromUtf8(ErrorDisplayText(MessageOf(error))));
    } catch (...) {
        // Nothing is left to report an error in showing an error.
    }
}

void TApplication::ShowErrorBox(const QString& text) {
    ShowBox(QMessageBox::Critical, Title(), text);
}

void TApplication::MessageBox(const QString& text) { ShowBox(QMessageBox::NoIcon, Title(), text); }
