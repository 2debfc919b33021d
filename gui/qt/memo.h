#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <utility>

#include "core/query/response_lines.h"
#include "platform/qt/qt_text.h"

// The hidden box that keeps the last response body as numbered lines for the page parser.
// It is never shown, so it keeps the bytes as they came instead of rendering them.
class TMemo : public QWidget {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent);

    void SetText(std::string text) { lines_.SetText(std::move(text)); }
    void SetText(std::shared_ptr<const std::string> text) { lines_.SetText(std::move(text)); }
    // A copy of the kept text, for tests and tools that compare it.
    QByteArray Text() const { return qt_text::ToByteArray(lines_.Text()); }
    const ResponseLines& Lines() const noexcept { return lines_; }

private:
    ResponseLines lines_;
};
