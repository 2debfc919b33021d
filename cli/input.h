#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>

// The whole of a file, or of standard input for "-". A regular file is mapped, not copied:
// Bytes() then refers to the mapping, which lasts as long as this object, so a copy taken of
// it (QByteArray shares raw data) must not outlive it.
class InputBytes {
public:
    InputBytes() = default;
    InputBytes(InputBytes&& other) noexcept;
    InputBytes& operator=(InputBytes&& other) noexcept;
    ~InputBytes();

    const QByteArray& Bytes() const noexcept { return bytes_; }
    std::string_view View() const noexcept {
        return {bytes_.constData(), static_cast<size_t>(bytes_.size())};
    }

private:
    friend InputBytes ReadInput(const QString& path);

    void* mapped_ = nullptr;
    size_t mappedSize_ = 0;
    QByteArray bytes_;
};

// Throws Exception when the input cannot be read, and EAbort when Ctrl+C ends the wait for
// standard input.
InputBytes ReadInput(const QString& path);
