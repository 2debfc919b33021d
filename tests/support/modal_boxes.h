#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QTimer;
class QWidget;

// What a message box showed when it opened.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    int buttons = 0;
};

// While it lives, waits for each real message box to open and answers it as a user would: from
// a timer, once the box is shown and modal, it records what the box shows, runs `onOpen` while
// the box is still open, then clicks `button` (or closes the box when it has no such button).
// The box stays the program's own, so a test sees what a person sees. Needs the application
// object to exist; it may outlive it.
class BoxCloser {
public:
    explicit BoxCloser(QMessageBox::StandardButton button = QMessageBox::Ok,
                       std::function<void()> onOpen = {});
    ~BoxCloser();
    BoxCloser(const BoxCloser&) = delete;
    BoxCloser& operator=(const BoxCloser&) = delete;

    // The boxes answered so far, in the order they opened.
    const std::vector<SeenBox>& Seen() const noexcept { return seen_; }

private:
    void AnswerOpenBox();

    QMessageBox::StandardButton button_;
    std::function<void()> onOpen_;
    std::vector<SeenBox> seen_;
    QPointer<QTimer> poll_;  // a child of the application object, gone with it
};

// Runs `action` and answers every message box that opens meanwhile with `button`.
std::vector<SeenBox> AnswerBoxes(const std::function<void()>& action,
                                 const std::function<void()>& onOpen = {},
                                 QMessageBox::StandardButton button = QMessageBox::Ok);

// Top-level windows still visible apart from `except`: a test must leave none open.
QStringList OpenWindowsExcept(const QWidget* except);
