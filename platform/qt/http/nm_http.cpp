#include "platform/qt/http/nm_http.h"

#include <QScopeGuard>

#include "platform/qt/http/http_exchange.h"

TNMHTTP::TNMHTTP(QObject* owner) : QObject(owner) {}

TNMHTTP::~TNMHTTP() = default;

void TNMHTTP::Get(const std::string& url) {
    fetch_.start(url, {TimeOut, MaxBodySize});
    const auto idle = qScopeGuard([this] {
        running_ = nullptr;
        fetch_.idle();
    });
    HttpExchange exchange(fetch_);
    running_ = &exchange;
    HttpExchange::Result result = exchange.run();
    if (result.kept) keepAnswer(std::move(*result.kept));
    if (result.failure) std::rethrow_exception(result.failure);
    fire(result.success);
}

void TNMHTTP::Abort() {
    if (running_) running_->abort();
}

bool TNMHTTP::Busy() const noexcept { return fetch_.busy(); }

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
