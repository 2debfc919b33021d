#pragma once

#include <cstddef>
#include <string_view>

#include "core/cli/system.h"

// One line on standard error, rewritten in place as a batch goes: how many of how many, and
// the query under way. It is on only for a terminal, which is the only reader that rewrites
// a line; anything else written to standard error must Clear() it first.
class Progress {
public:
    Progress(bool wanted, Console& console);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    bool On() const noexcept { return on_; }
    void Show(std::size_t number, std::size_t count, std::string_view what);
    void Clear();

private:
    Console& console_;
    bool on_;
    bool shown_ = false;
};
