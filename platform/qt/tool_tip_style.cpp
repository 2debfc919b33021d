/*
 * Sets the tooltip wake-up delay through a proxy style's hint, and an event filter shows each hint
 * for a fixed time of its own.
 */
#include "platform/qt/tool_tip_style.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

int ToolTipStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
    // Any other hint is answered by the base style.
    if (hint == SH_ToolTip_WakeUpDelay) return kWakeUpDelayMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

bool ToolTipTimer::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Other events, and widgets without a hint, go on to Qt unchanged.
    if (event->type() != QEvent::ToolTip || !widget || widget->toolTip().isEmpty()) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), widget->toolTip(), widget, {}, ToolTipStyle::kShowTimeMs);
    return true;
}
