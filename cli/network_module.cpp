// The module's side of cli/network_module.h: the HTTP component under a Qt application of its
// own, which the process makes on its first query.
#include "cli/network_module.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <memory>

#include "platform/qt/http/nm_http.h"

namespace {

class QtLadderSite : public LadderSite {
public:
    explicit QtLadderSite(int wakeFd) {
        if (wakeFd < 0) return;
        interrupt_ = std::make_unique<QSocketNotifier>(wakeFd, QSocketNotifier::Read);
        // Only noticed: the pipe stays readable for the waits that come after.
        QObject::connect(interrupt_.get(), &QSocketNotifier::activated, [this] {
            interrupt_->setEnabled(false);
            http_.Abort();
        });
    }

    LadderAnswer Get(const std::string& url) override {
        std::shared_ptr<const std::string> body;
        // An error status still brings a page, and the window parses it like any other.
        http_.OnSuccess = http_.OnFailure = [&](CmdType) { body = http_.SharedBody(); };
        http_.Get(url);
        return {http_.Status(), body ? body : std::make_shared<const std::string>()};
    }

private:
    // The application's name stands in for the program's arguments, which the command line
    // reads itself.
    int argc_ = 1;
    char name_[12] = "skorvik-cli";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication application_{argc_, argv_};
    TNMHTTP http_;
    std::unique_ptr<QSocketNotifier> interrupt_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) LadderSite* skorvik_open_ladder_site_1(
    int wakeFd) {
    return new QtLadderSite(wakeFd);
}
