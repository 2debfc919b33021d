#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/cli/queries.h"
#include "core/cli/recorder.h"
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
    std::string ladderHost;  // "host" or "host:port"
    Format format = Format::Text;
    std::int64_t delayMs = 0;
    bool quiet = false;
    Recorder* recorder = nullptr;  // with --record
};

// Runs the queries one after another and prints each record as it comes; the exit status.
int RunBatch(const Batch& batch, CliSystem& system);
