#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The program's error family. Errors travel as exceptions from the platform layer to the
// place where the application object dispatched the handler, which shows their message.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

    const QString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// The message of whatever was thrown; empty for something that carries none.
inline QString MessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return {};
    }
}

// How an error's message is shown: a "." is appended when the message ends in a character
// that sorts after it, so "Connection Failed" reads as a sentence and "Done!" stays as it is.
inline QString ErrorDisplayText(const QString& message) {
    if (!message.isEmpty() && message.back() > QChar('.')) return message + QChar('.');
    return message;
}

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
