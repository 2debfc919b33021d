#pragma once

#include <string>

#include "core/query/ladder_site.h"
#include "platform/posix/posix_exchange.h"

// skorvik-cli's GET on Linux: the exchange's socket, its name lookup's wake-up, Ctrl+C's pipe
// and its time limit, waited for with poll. A query needs no library beyond the C++ one; TLS
// comes from `openTls`, on the first https hop only.
class PollLadderSite : public LadderSite {
public:
    // The exchange is abandoned (EAbort) once `interruptFd` turns readable; -1 for none.
    PollLadderSite(int interruptFd, PosixExchange::OpenTls openTls);
    ~PollLadderSite() override;

    LadderAnswer Get(const std::string& url) override;

private:
    class Driver;
    int interruptFd_;
    PosixExchange::OpenTls openTls_;
};
