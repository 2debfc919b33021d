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

    // The caption shown beside a value label, which a screen reader reads before the value:
    // with the prefix "UID: " and the caption "807" the label is announced as "UID: 807".
    void SetAccessiblePrefix(const QString& prefix);

private:
    void UpdateAccessibleName();

    QString accessiblePrefix_;
};
