/*
 * Starts hidden and out of the Tab chain, so it never shows.
 */
#include "app/memo.h"

TMemo::TMemo(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    hide();
}
