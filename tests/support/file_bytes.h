#pragma once

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

// A file's bytes, for tests in standard C++ on either build; throws std::runtime_error when it
// cannot be read.
inline std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
