// The loop every driver shares, over steps that write down what they are asked: what it keeps
// of the fetch's answers and failures, and what it tells the system at the end.
#include "core/http/http_exchange.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/error/exception.h"

namespace {

using Log = std::vector<std::string>;

// Steps that log lookups, connects, TLS starts, closes and deadline stops, keep only the size of
// the last send and whether a deadline runs, and can throw from Connect through failConnect.
struct ScriptedSteps : ExchangeSteps {
    void LookUp(const std::string& host) override { log.push_back("lookup " + host); }
    void Connect(std::size_t address, std::uint16_t) override {
        log.push_back("connect " + std::to_string(address));
        if (failConnect) failConnect();
    }
    void Watch(bool, bool) override {}
    void Send(std::string_view bytes) override { sent = bytes.size(); }
    void StartTls(const std::string&) override { log.push_back("tls"); }
    void Close() override { log.push_back("close"); }
    void RestartDeadline(int) override { deadlineRuns = true; }
    void StopDeadline() override {
        log.push_back("stop deadline");
        deadlineRuns = false;
    }

    Log log;
    std::size_t sent = 0;
    bool deadlineRuns = false;
    std::function<void()> failConnect;
};

class Exchange : public testing::Test {
protected:
    // Looked up, connected and the request sent whole; the answer's head has come.
    void sendAndReceive(const std::string& answer) {
        exchange.Begin("http://ladder.example/p", {300, 4096});
        fetch().lookedUp(1);
        exchange.Pump();
        fetch().connectResult(0);
        exchange.Pump();
        fetch().sent(steps.sent);
        exchange.Pump();
        fetch().received(answer);
        exchange.Pump();
    }
    HttpFetch& fetch() { return exchange.Fetch(); }
    // Rethrows a stored failure to read the message of an ESockError.
    std::string message(const std::exception_ptr& failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const ESockError& e) {
            return e.Message();
        }
    }

    ScriptedSteps steps;
    HttpExchange exchange{steps};
};

// The refused Begin shows the exchange stays busy after Over until Take and Idle let it go; Take
// leaves "close" last in the log.
TEST_F(Exchange, AFinishedAnswerStopsTheDeadlineAndTakeClosesTheHop) {
    sendAndReceive("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\npage");
    ASSERT_TRUE(exchange.Over());
    EXPECT_FALSE(steps.deadlineRuns);
    EXPECT_EQ(steps.log.back(), "stop deadline");
    EXPECT_THROW(exchange.Begin("http://other.example/", {}), ESockError)
        << "busy until let go, the result event included";
    ASSERT_TRUE(exchange.Over()) << "a refused start leaves the running exchange as it was";
    const HttpExchange::Result result = exchange.Take();
    EXPECT_EQ(steps.log.back(), "close");
    EXPECT_TRUE(result.success);
    EXPECT_FALSE(result.failure);
    ASSERT_TRUE(result.kept);
    EXPECT_EQ(*result.kept->body, "page");
    exchange.Idle();
    EXPECT_NO_THROW(exchange.Begin("http://other.example/", {}));
    EXPECT_FALSE(exchange.Over());
}

// A deadline that passes after a 404 head and part of its body still hands back the kept answer,
// and the failure text gives the 300 ms limit as 0.3 seconds.
TEST_F(Exchange, AFailureAfterTheBodyBeganKeepsWhatCame) {
    sendAndReceive("HTTP/1.0 404 Not Found\r\n\r\npart");
    fetch().deadlinePassed();
    exchange.Pump();
    ASSERT_TRUE(exchange.Over());
    const HttpExchange::Result result = exchange.Take();
    ASSERT_TRUE(result.kept);
    EXPECT_EQ(result.kept->status, 404);
    EXPECT_EQ(*result.kept->body, "part");
    EXPECT_EQ(message(result.failure), "Timed out: the ladder site sent nothing for 0.3 seconds");
    EXPECT_FALSE(result.success);
}

// Connect throws for address 0; the exchange then stops the deadline and ends with that exception
// as its failure, though lookedUp reported two addresses.
TEST_F(Exchange, AStepThatThrowsEndsTheExchangeWithWhatItThrew) {
    steps.failConnect = [] { throw ESockError("No socket to be had"); };
    exchange.Begin("http://ladder.example/p", {300, 4096});
    fetch().lookedUp(2);
    exchange.Pump();
    ASSERT_TRUE(exchange.Over());
    EXPECT_EQ(steps.log, (Log{"lookup ladder.example", "connect 0", "stop deadline"}))
        << "no second address is tried once a step has failed";
    const HttpExchange::Result result = exchange.Take();
    EXPECT_EQ(message(result.failure), "No socket to be had");
    EXPECT_FALSE(result.kept);
}

}  // namespace
