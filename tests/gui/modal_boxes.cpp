/*
 * Drives and checks modal message boxes from tests: a 5 ms timer answers each box an action opens,
 * and a window census finds windows a test left visible.
 */
#include "modal_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

std::vector<SeenBox> AnswerBoxes(const std::function<void()>& action,
                                 const std::function<void()>& onOpen) {
    std::vector<SeenBox> seen;
    QTimer poll;
    poll.setInterval(5);
    // The timer fires only while the action runs an event loop, such as a box's own; each visible
    // box is recorded, then closed with OK.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        seen.push_back({box->windowTitle(), box->text(), box->icon(), box->textFormat(),
                        static_cast<int>(box->buttons().size())});
        if (onOpen) onOpen();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    action();
    return seen;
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
