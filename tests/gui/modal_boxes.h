#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// What a message box showed when it opened.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    int buttons = 0;
};

// Runs `action` and answers every message box that opens meanwhile with OK, from a timer, as a
// user would. `onOpen` runs while each box is open, before it is answered.
std::vector<SeenBox> AnswerBoxes(const std::function<void()>& action,
                                 const std::function<void()>& onOpen = {});

// Top-level windows still visible apart from `except`: a test must leave none open.
QStringList OpenWindowsExcept(const QWidget* except);
