#pragma once

#include <QLabel>

// A one-line caption that sizes itself to its text, as the window's fixed layout expects:
// a value label grows to the right as its value is set. Text is always plain, never markup.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
};
