/*
 * Shows plain text on a filled background, resizing to each caption set.
 */
#include "platform/gui/label.h"

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
}

void TLabel::SetCaption(const QString& caption) {
    setText(caption);
    adjustSize();
}
