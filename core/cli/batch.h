#pragma once

#include <cstdint>
#include <vector>

#include "core/cli/queries.h"
#include "core/cli/system.h"

enum class Format { Text, JsonLines, Csv };

// The exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoProfile = 3;
inline constexpr int kExitInterrupted = 130;  // 128 + SIGINT, as a shell reports it

struct Batch {
    std::vector<Query> queries;
    Format format = Format::Text;
    std::int64_t delayMs = 0;
    bool quiet = false;
};

// The program's name, as it starts each line it writes on standard error.
inline constexpr char kProgramName[] = "skorvik-cli";

// The message of the exception being handled, as the window's error box says it.
std::string CurrentErrorText();

// One failure on standard error, where it reaches the person while the records go to a file
// or a pipe: "skorvik-cli: uid 1: Connection Failed."
void TellFailure(Console& console, std::string_view what, std::string_view message);

// The whole of `path` as InputReader reads it; an Exception says "Cannot read PATH: why".
InputBytes ReadInput(InputReader& input, const std::string& path);

// Runs the queries one after another and prints each record as it comes; the exit status.
int RunBatch(const Batch& batch, CliSystem& system);
