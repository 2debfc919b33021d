#include "platform/qt/label.h"

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
}

void TLabel::SetCaption(const QString& caption) {
    setText(caption);
    adjustSize();
    UpdateAccessibleName();
}

void TLabel::SetAccessiblePrefix(const QString& prefix) {
    accessiblePrefix_ = prefix;
    UpdateAccessibleName();
}

// Without a prefix the label keeps Qt's own name, its text. An empty value leaves the caption
// alone, without the blank that separates it from a value.
void TLabel::UpdateAccessibleName() {
    if (accessiblePrefix_.isEmpty()) return;
    setAccessibleName((accessiblePrefix_ + text()).trimmed());
}
