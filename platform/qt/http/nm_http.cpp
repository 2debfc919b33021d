/*
 * Each Get runs through a NotifierExchange. Begin starts it with the component's limits, Wait
 * drives it in a nested loop, and the exchange is let go by Idle on every way out, thrown or not.
 * The answer is stored before any failure is rethrown, so Body and Header hold what came even when
 * Get raises, and only after that does one result event fire.
 */
#include "platform/qt/http/nm_http.h"

#include <QScopeGuard>

#include "platform/qt/http/notifier_exchange.h"

TNMHTTP::TNMHTTP(QObject* owner)
    : QObject(owner), exchange_(std::make_unique<NotifierExchange>()) {}

TNMHTTP::~TNMHTTP() = default;

void TNMHTTP::Get(const std::string& url) {
    exchange_->Begin(url, {TimeOut, MaxBodySize});
    // Made after Begin, so a Begin that throws leaves the exchange as it was.
    const auto idle = qScopeGuard([this] { exchange_->Idle(); });
    HttpExchange::Result result = exchange_->Wait();
    if (result.kept) keepAnswer(std::move(*result.kept));
    if (result.failure) std::rethrow_exception(result.failure);
    fire(result.success);
}

void TNMHTTP::Abort() { exchange_->Stop(); }

bool TNMHTTP::Busy() const noexcept { return exchange_->Busy(); }

void TNMHTTP::SetResolver(NameLookup::Resolver resolve) {
    exchange_ = std::make_unique<NotifierExchange>(std::move(resolve));
}

void TNMHTTP::keepAnswer(HttpFetch::Answer answer) {
    header_ = std::move(answer.header);
    body_ = std::move(answer.body);
    status_ = answer.status;
}

// Runs on Get's own frame after the nested loop has returned, so whatever a handler
// throws unwinds through this program's frames only.
void TNMHTTP::fire(bool success) {
    // A status below 299 chose OnSuccess; an unset handler is skipped.
    const TResultEvent& event = success ? OnSuccess : OnFailure;
    if (event) event(CmdType::CmdGET);
}
