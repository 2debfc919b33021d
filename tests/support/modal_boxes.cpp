/*
 * Answers Qt message boxes from a 5 ms timer owned by the application object. On each tick
 * AnswerOpenBox looks at the active modal widget and acts only on a visible QMessageBox, which it
 * records, passes to onOpen, then clicks or rejects. AnswerBoxes runs an action under one closer
 * and returns what that closer saw.
 */
#include "support/modal_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

BoxCloser::BoxCloser(QMessageBox::StandardButton button, std::function<void()> onOpen)
    : button_(button), onOpen_(std::move(onOpen)), poll_(new QTimer(qApp)) {
    poll_->setInterval(5);
    QObject::connect(poll_, &QTimer::timeout, [this] { AnswerOpenBox(); });
    poll_->start();
}

// The QPointer reads null once the application has deleted the timer, and deleting null does
// nothing, so the closer may outlive the application.
BoxCloser::~BoxCloser() { delete poll_.data(); }

void BoxCloser::AnswerOpenBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A box that exists but is not yet shown is left for a later tick.
    if (!box || !box->isVisible()) return;
    seen_.push_back({box->windowTitle(), box->text(), box->icon(), box->textFormat(),
                     static_cast<int>(box->buttons().size())});
    if (onOpen_) onOpen_();
    if (QAbstractButton* answer = box->button(button_)) {
        answer->click();
    } else {
        // A box without the wanted button is rejected, so its modal loop still ends.
        box->reject();
    }
}

std::vector<SeenBox> AnswerBoxes(const std::function<void()>& action,
                                 const std::function<void()>& onOpen,
                                 QMessageBox::StandardButton button) {
    BoxCloser closer(button, onOpen);
    action();
    return closer.Seen();
}

QStringList OpenWindowsExcept(const QWidget* except) {
    QStringList open;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != except && w->isVisible() && w->windowType() != Qt::ToolTip) {
            open << w->metaObject()->className() + QStringLiteral(" ") + w->windowTitle();
        }
    }
    return open;
}
