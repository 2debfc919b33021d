#pragma once

#include <QObject>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <string>

#include "core/http/http_fetch.h"
#include "platform/posix/name_lookup.h"

// The request kind passed to the result events; a GET is the only one this program makes.
enum class CmdType { CmdGET };

class NotifierExchange;

using TResultEvent = std::function<void(CmdType)>;

// HTTP/1.0 client for one exchange at a time. Get() runs the whole exchange before it
// returns, waiting in a nested event loop so that the caller's window stays live. It fires
// exactly one of OnSuccess / OnFailure from inside the call, after the whole body has been
// read, and raises ESockError when the exchange itself fails.
class TNMHTTP : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeOutMs = HttpFetch::kDefaultTimeOutMs;
    static constexpr qint64 kDefaultMaxBodySize = HttpFetch::kDefaultMaxBodySize;
    static constexpr int kMaxRedirects = HttpFetch::kMaxRedirects;

    explicit TNMHTTP(QObject* owner = nullptr);
    ~TNMHTTP() override;

    // Fetches an "http://host[:port]/path" address (UTF-8). Redirects (301, 302, 303, 307,
    // 308) are followed over new connections up to kMaxRedirects hops, to https over TLS with
    // the certificate checked (a refused one is an ESockError); any other final answer fires
    // OnSuccess when its status is below 299 and OnFailure otherwise. Throws ESockError on
    // failure, also "Already connected" while another Get runs, and EAbort when Abort() was
    // called while it waited. An exception from a handler leaves Get as it is.
    void Get(const std::string& url);

    // Abandons a running exchange: the waiting Get() raises EAbort. No effect when idle.
    // Get's frame uses the component, so an owner that closes during a query calls this
    // and lets Get unwind before destroying it.
    void Abort();
    bool Busy() const noexcept;

    // The resolver the lookup thread calls from the next Get on (getaddrinfo's unless told);
    // an address written as such never reaches it. Only while no Get runs.
    void SetResolver(NameLookup::Resolver resolve);

    // The final answer's body and its status line plus header lines, as received. After an
    // exchange that failed once its body had begun, they hold what had come.
    const std::string& Body() const noexcept { return *body_; }
    // The same body, to be kept without a copy; a later Get replaces the component's, never
    // the one handed out.
    std::shared_ptr<const std::string> SharedBody() const noexcept { return body_; }
    const std::string& Header() const noexcept { return header_; }
    // That answer's status code; 0 when its status line was unreadable or none has come.
    int Status() const noexcept { return status_; }

    TResultEvent OnSuccess;
    TResultEvent OnFailure;

    // Longest wait without progress (resolving, connecting, between two received pieces), in
    // milliseconds; 0 or less waits without limit.
    int TimeOut = kDefaultTimeOutMs;
    // Largest body accepted before the exchange is ended with an error.
    qint64 MaxBodySize = kDefaultMaxBodySize;

private:
    void fire(bool success);
    void keepAnswer(HttpFetch::Answer answer);

    // Busy for the whole of a Get, redirects and result event included.
    std::unique_ptr<NotifierExchange> exchange_;
    // The form's stored settings: file names, unused without file mode; an answer replaces them.
    std::shared_ptr<const std::string> body_ = std::make_shared<const std::string>("Default.htm");
    std::string header_ = "Head.txt";
    int status_ = 0;
};
