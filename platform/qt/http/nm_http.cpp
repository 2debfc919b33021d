#include "platform/qt/http/nm_http.h"

#include <QScopeGuard>

#include "platform/qt/http/http_exchange.h"

TNMHTTP::TNMHTTP(QObject* owner) : QObject(owner), exchange_(std::make_unique<QtExchange>()) {}

TNMHTTP::~TNMHTTP() = default;

void TNMHTTP::Get(const std::string& url) {
    exchange_->begin(url, {TimeOut, MaxBodySize});
    const auto idle = qScopeGuard([this] { exchange_->idle(); });
    HttpExchange::Result result = exchange_->run();
    if (result.kept) keepAnswer(std::move(*result.kept));
    if (result.failure) std::rethrow_exception(result.failure);
    fire(result.success);
}

// Idle or during the result event, the fetch ignores it.
void TNMHTTP::Abort() { exchange_->abort(); }

bool TNMHTTP::Busy() const noexcept { return exchange_->busy(); }

void TNMHTTP::keepAnswer(HttpFetch::Answer answer) {
    header_ = std::move(answer.header);
    body_ = std::move(answer.body);
    status_ = answer.status;
}

// Runs on Get's own frame after the nested loop has returned, so whatever a handler
// throws unwinds through this program's frames only.
void TNMHTTP::fire(bool success) {
    const TResultEvent& event = success ? OnSuccess : OnFailure;
    if (event) event(CmdType::CmdGET);
}
