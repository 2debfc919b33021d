#pragma once

#include <exception>
#include <string>
#include <string_view>

// The program's error family. Errors travel as exceptions from the platform layer to the
// place where the application object dispatched the handler, which shows their message.
// Messages are UTF-8.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Ends a handler without any message: the exception display drops it silently.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

// A failed network exchange: name lookup, connection, transfer, time limit, size cap.
class ESockError : public Exception {
public:
    using Exception::Exception;
};

// The message of whatever was thrown; empty for something that carries none. A standard
// exception's text is taken as it is.
inline std::string MessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

// How an error's message is shown: a "." is appended when the message ends in a character
// that sorts after it, so "Connection Failed" reads as a sentence and "Done!" stays as it is.
// The last byte counts unsigned, so a message ending in a Cyrillic letter gets one too.
inline std::string ErrorDisplayText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}
