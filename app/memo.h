#pragma once

#include <QWidget>

#include "query/response_lines.h"

// The hidden box that keeps the last response body as numbered lines for the page parser.
// It is never shown, so it keeps the bytes as they came instead of rendering them.
class TMemo : public QWidget {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent);

    void SetText(const QByteArray& text) { lines_.SetText(text); }
    const QByteArray& Text() const noexcept { return lines_.Text(); }
    const ResponseLines& Lines() const noexcept { return lines_; }

private:
    ResponseLines lines_;
};
