#pragma once

#include <QString>

// One line on standard error, rewritten in place as a batch goes: how many of how many, and
// the query under way. It is on only for a terminal, which is the only reader that rewrites
// a line; anything else written to standard error must Clear() it first.
class Progress {
public:
    explicit Progress(bool wanted);
    ~Progress();

    bool On() const noexcept { return on_; }
    void Show(qsizetype number, qsizetype count, const QString& what);
    void Clear();

private:
    bool on_;
    bool shown_ = false;
};
