/*
 * Builds the hidden box: never shown, and never focused, so Tab passes it by.
 */
#include "gui/qt/memo.h"

TMemo::TMemo(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    hide();
}
