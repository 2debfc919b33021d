/*
 * Drives one HttpFetch by handing each queued action to the ExchangeSteps and collecting the
 * outcome into a Result. Begin starts the fetch, and Pump drains actions until the fetch waits or
 * reports Finished or Failed. The driver feeds outcomes in through Fetch() and calls Pump again.
 * Once Over(), it calls Take, and then Idle before the next Begin.
 */
#include "core/http/http_exchange.h"

#include <utility>
#include <variant>

HttpExchange::HttpExchange(ExchangeSteps& steps) : steps_(steps) {}

void HttpExchange::Begin(std::string_view url, HttpFetch::Limits limits) {
    // Called first, so a throw for a busy fetch or a bad address leaves over_ and the previous
    // result untouched.
    fetch_.start(url, limits);
    over_ = false;
    result_ = {};
    Pump();
}

// A step that throws ends the fetch with what it threw, as if the system had reported it.
void HttpExchange::Pump() noexcept {
    while (!over_) {
        std::optional<HttpFetch::Action> action = fetch_.next();
        if (!action) return;
        try {
            std::visit([this](auto& step) { Perform(step); }, *action);
        } catch (...) {
            // This goes through the fetch's guarded path and queues a Failed action, which the
            // next turn of the loop performs, so nothing escapes this noexcept function.
            fetch_.raise(std::current_exception());
        }
    }
}

void HttpExchange::Perform(HttpFetch::LookUp& step) { steps_.LookUp(step.host); }
void HttpExchange::Perform(HttpFetch::Connect& step) { steps_.Connect(step.address, step.port); }
void HttpExchange::Perform(HttpFetch::Watch& step) { steps_.Watch(step.read, step.write); }
void HttpExchange::Perform(HttpFetch::Send& step) { steps_.Send(step.bytes); }
void HttpExchange::Perform(HttpFetch::StartTls& step) { steps_.StartTls(step.host); }
void HttpExchange::Perform(HttpFetch::Close&) { steps_.Close(); }
void HttpExchange::Perform(HttpFetch::RestartDeadline& step) { steps_.RestartDeadline(step.ms); }

// Kept whatever follows: a fetch that fails once a body had begun leaves what had come.
void HttpExchange::Perform(HttpFetch::Keep& step) { result_.kept = std::move(step.answer); }

void HttpExchange::Perform(HttpFetch::Finished& step) {
    result_.success = step.success;
    End();
}

void HttpExchange::Perform(HttpFetch::Failed& step) {
    result_.failure = std::move(step.failure);
    End();
}

void HttpExchange::End() {
    over_ = true;
    steps_.StopDeadline();
}

HttpExchange::Result HttpExchange::Take() {
    // Closes before handing back, so the driver's connection and lookup are released even when the
    // fetch ended without a Close action.
    steps_.Close();
    return std::move(result_);
}

void HttpExchange::Idle() noexcept { fetch_.idle(); }
