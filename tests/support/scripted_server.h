#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

// Bytes for a script: a std::string, a literal, or any byte array with data() and size() (a
// window test's QByteArray, say), copied.
struct ScriptBytes {
    std::string bytes;
    ScriptBytes(std::string text) : bytes(std::move(text)) {}
    ScriptBytes(const char* text) : bytes(text) {}
    template <class Array, class = std::enable_if_t<std::is_convertible_v<
                               decltype(std::declval<const Array&>().data()), const char*>>>
    ScriptBytes(const Array& array) : bytes(array.data(), static_cast<std::size_t>(array.size())) {}
};

// One thing a scripted server does on a connection. Build steps with the functions in
// namespace step.
struct ScriptStep {
    enum class Kind { ReadRequest, Send, Sleep, Close, Reset, HoldOpen };
    Kind kind = Kind::Close;
    std::string bytes;
    std::size_t pieceSize = 0;  // Send: 0 sends everything at once
    std::chrono::milliseconds pause{0};
};

// What the server does on one connection, step by step. A script that ends without Close,
// Reset or HoldOpen closes the connection cleanly.
using Script = std::vector<ScriptStep>;

namespace step {
// Reads and records the request up to and including its empty line (CR LF CR LF or LF LF).
ScriptStep readRequest();
ScriptStep send(ScriptBytes bytes);
// Sends pieceSize bytes at a time with a pause after each piece.
ScriptStep sendInPieces(ScriptBytes bytes, std::size_t pieceSize, std::chrono::milliseconds pause);
// Stays silent for a while, the connection open.
ScriptStep sleep(std::chrono::milliseconds duration);
// Clean close: FIN, then waits (briefly) for the client to close its end.
ScriptStep close();
// Abortive close (SO_LINGER 0): the client sees ECONNRESET.
ScriptStep reset();
// Stays silent with the connection open until the server is destroyed.
ScriptStep holdOpen();
}  // namespace step

// One connection that reads the request, sends `answer` and closes cleanly.
Script OneAnswer(ScriptBytes answer);

// A TCP server on 127.0.0.1 and a free port, on its own thread. It accepts connections one
// after another and runs the next script on each; a connection beyond the last script is
// closed at once. Every wait ends when the server is destroyed and none lasts longer than
// kLifetime, so a test that goes wrong cannot hang on it. The destructor stops and joins.
class ScriptedServerCore {
public:
    static constexpr std::chrono::seconds kLifetime{60};

    explicit ScriptedServerCore(std::vector<Script> scripts);
    ~ScriptedServerCore();
    ScriptedServerCore(const ScriptedServerCore&) = delete;
    ScriptedServerCore& operator=(const ScriptedServerCore&) = delete;

    std::uint16_t port() const noexcept { return port_; }
    // "127.0.0.1:<port>", the text of a Host line for this server.
    std::string hostText() const;
    // "http://127.0.0.1:<port>" followed by path.
    std::string url(std::string_view path) const;

    // The requests recorded by readRequest steps so far, in order.
    std::vector<std::string> requests() const;
    int connectionsAccepted() const noexcept { return accepted_.load(); }

private:
    class Connection;

    void serve();
    int acceptNext();

    std::vector<Script> scripts_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};  // written once on destruction; every wait watches the read end
    std::uint16_t port_ = 0;
    std::chrono::steady_clock::time_point end_;
    std::atomic<int> accepted_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

#ifdef QT_CORE_LIB
#include <QByteArray>
#include <QString>

// In a test built with Qt (a window's), the same server gives its texts as Qt's types.
class ScriptedServer : public ScriptedServerCore {
public:
    using ScriptedServerCore::ScriptedServerCore;

    QByteArray hostText() const {
        return QByteArray::fromStdString(ScriptedServerCore::hostText());
    }
    QString url(const QString& path) const {
        return QString::fromStdString(ScriptedServerCore::url(path.toStdString()));
    }
    std::vector<QByteArray> requests() const {
        std::vector<QByteArray> requests;
        for (const std::string& request : ScriptedServerCore::requests())
            requests.push_back(QByteArray::fromStdString(request));
        return requests;
    }
};
#else
using ScriptedServer = ScriptedServerCore;
#endif

// A loopback port with nothing listening on it: bound, then closed again.
std::uint16_t closedLoopbackPort();
