#pragma once

#include <optional>
#include <string>

#include "core/files/file_places.h"

// Where paths lead by volume serial number and file index, which every spelling of one file
// shares (another letter case, a short name, "./", a link).
class WindowsFilePlaces : public FilePlaces {
public:
    std::optional<FilePlace> Of(const std::string& path) override;
    std::optional<FilePlace> OfStandardInput() override;
    std::optional<FilePlace> OfStandardOutput() override;
};
