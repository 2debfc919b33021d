#include "platform/http/nm_http.h"

#include <QScopeGuard>

#include "core/exception.h"
#include "platform/http/http_exchange.h"
#include "platform/http/http_url.h"

namespace {

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The Location to follow, or a null array when this answer is the final one.
QByteArray redirectTarget(const HttpResponseReader& answer) {
    if (!isRedirect(answer.status())) return {};
    QByteArray location = answer.field("Location");
    return isWebLocation(location) ? location : QByteArray();
}

}  // namespace

TNMHTTP::TNMHTTP(QObject* owner) : QObject(owner) {}

TNMHTTP::~TNMHTTP() = default;

void TNMHTTP::Get(const QString& url) {
    if (running_) throw ESockError("Already connected");
    HttpUrl target = HttpUrl::parse(url.toUtf8());
    const auto idle = qScopeGuard([this] { running_.reset(); });
    for (int hop = 0;; ++hop) {
        running_ =
            std::make_unique<HttpExchange>(target, HttpExchange::Limits{TimeOut, MaxBodySize});
        try {
            running_->run();
        } catch (...) {
            if (running_->answer().inBody()) keepAnswer(running_->answer());
            throw;
        }
        const HttpResponseReader& answer = running_->answer();
        keepAnswer(answer);
        const QByteArray location = redirectTarget(answer);
        if (location.isNull()) return fire(answer.status());
        if (hop == kMaxRedirects) throw ESockError("Too many redirects");
        target = target.resolve(location);
    }
}

void TNMHTTP::Abort() {
    if (running_) running_->abort();
}

bool TNMHTTP::Busy() const noexcept { return running_ != nullptr; }

void TNMHTTP::keepAnswer(const HttpResponseReader& answer) {
    header_ = answer.header();
    body_ = answer.body();
    status_ = answer.status();
}

// Runs on Get's own frame after the nested loop has returned, so whatever a handler
// throws unwinds through this program's frames only.
void TNMHTTP::fire(int status) {
    const TResultEvent& event = status < 299 ? OnSuccess : OnFailure;
    if (event) event(CmdType::CmdGET);
}
