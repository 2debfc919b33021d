#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// One thing a scripted server does on a connection. Build steps with the functions in
// namespace step.
struct ScriptStep {
    enum class Kind { ReadRequest, Send, Sleep, Close, Reset, HoldOpen };
    Kind kind = Kind::Close;
    QByteArray bytes;
    qsizetype pieceSize = 0;  // Send: 0 sends everything at once
    std::chrono::milliseconds pause{0};
};

// What the server does on one connection, step by step. A script that ends without Close,
// Reset or HoldOpen closes the connection cleanly.
using Script = std::vector<ScriptStep>;

namespace step {
// Reads and records the request up to and including its empty line (CR LF CR LF or LF LF).
ScriptStep readRequest();
ScriptStep send(QByteArray bytes);
// Sends pieceSize bytes at a time with a pause after each piece.
ScriptStep sendInPieces(QByteArray bytes, qsizetype pieceSize, std::chrono::milliseconds pause);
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
Script OneAnswer(QByteArray answer);

// A TCP server on 127.0.0.1 and a free port, on its own thread. It accepts connections one
// after another and runs the next script on each; a connection beyond the last script is
// closed at once. Every wait ends when the server is destroyed and none lasts longer than
// kLifetime, so a test that goes wrong cannot hang on it. The destructor stops and joins.
class ScriptedServer {
public:
    static constexpr std::chrono::seconds kLifetime{60};

    explicit ScriptedServer(std::vector<Script> scripts);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    quint16 port() const noexcept { return port_; }
    // "127.0.0.1:<port>", the text of a Host line for this server.
    QByteArray hostText() const;
    // "http://127.0.0.1:<port>" followed by path.
    QString url(const QString& path) const;

    // The requests recorded by readRequest steps so far, in order.
    std::vector<QByteArray> requests() const;
    int connectionsAccepted() const noexcept { return accepted_.load(); }

private:
    class Connection;

    void serve();
    int acceptNext();

    std::vector<Script> scripts_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};  // written once on destruction; every wait watches the read end
    quint16 port_ = 0;
    std::chrono::steady_clock::time_point end_;
    std::atomic<int> accepted_{0};
    mutable std::mutex mutex_;
    std::vector<QByteArray> requests_;
    std::thread thread_;
};

// A loopback port with nothing listening on it: bound, then closed again.
quint16 closedLoopbackPort();
