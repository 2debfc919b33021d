#pragma once

#include <QProxyStyle>

// Hints appear after the mouse has rested for half a second; Qt has no setter for the delay.
class ToolTipStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int kWakeUpDelayMs = 500;
    static constexpr int kShowTimeMs = 2500;

    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

// Shows a widget's hint for kShowTimeMs when Qt asks for it; install on the widget.
class ToolTipTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
