#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <utility>

class QWidget;

// The application object: the title every message box carries, and the one place where an
// error that escaped a handler is shown. Handlers are entered through Dispatch(), so that no
// exception ever unwinds through Qt's own frames.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void SetTitle(const QString& title);
    QString Title() const { return title_; }

    // Creates the main window: the first form created closes the program when it closes.
    template <class Form, class... Arguments>
    void CreateForm(Form*& reference, Arguments&&... arguments) {
        reference = nullptr;
        reference = new Form(std::forward<Arguments>(arguments)...);
        mainForm_ = reference;
    }
    // Shows the main window and dispatches events until it is closed.
    int Run();

    // Runs one handler; whatever it throws goes to HandleException and nowhere further.
    template <class Handler>
    void Dispatch(Handler&& handler) noexcept {
        try {
            std::forward<Handler>(handler)();
        } catch (...) {
            HandleException(std::current_exception());
        }
    }

    // The full display of an escaped error: ends a mouse press in progress, drops EAbort
    // silently, shows anything else in an error box.
    void HandleException(std::exception_ptr error) noexcept;
    // The error box alone, as start-up failures use it.
    void ShowException(std::exception_ptr error) noexcept;

    // A plain message box with the title as caption, one OK button and no icon; page text is
    // shown as plain text, never as markup.
    void MessageBox(const QString& text);

private:
    TApplication(int& argc, char** argv, bool styleChosen);
    void ShowErrorBox(const QString& text);

    QString title_;
    QWidget* mainForm_ = nullptr;
};

// The one application object, set while it exists.
extern TApplication* Application;
