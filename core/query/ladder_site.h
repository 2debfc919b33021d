#pragma once

#include <memory>
#include <string>

// One final answer of the ladder site; an error status still brings a page.
struct LadderAnswer {
    int status = 0;                           // 0 when the status line was unreadable
    std::shared_ptr<const std::string> body;  // never null
};

// The one way to ask for a page: a GET with its redirects, implemented once per system and used
// by both windows and the command line.
class LadderSite {
public:
    virtual ~LadderSite() = default;
    // One GET of `url` (UTF-8), redirects followed. Throws ESockError (or another Exception)
    // when the exchange fails, and EAbort when it is abandoned (Ctrl+C, the window closing).
    virtual LadderAnswer Get(const std::string& url) = 0;
};
