#pragma once

#include <optional>
#include <string>

#include "core/files/file_places.h"

// Where paths lead by device and inode, which stat takes through every link.
class PosixFilePlaces : public FilePlaces {
public:
    std::optional<FilePlace> Of(const std::string& path) override;
    std::optional<FilePlace> OfStandardInput() override;
    std::optional<FilePlace> OfStandardOutput() override;
};
