// The whole query as a person sees it: from the Enter key in the window's input box to all
// nine value labels painted with a sample profile page's fields, over loopback with a new
// connection each time. Its floor, in the same window and run: libcurl's GET of the same page
// (HTTP/1.0, a fresh connection), the same parse, and the same nine labels set with no query
// and painted. The two are interleaved so that both meet the same machine.
//
//   bench_enter [--rows FILE] [--runs N]     SKORVIK_BENCH_SITE=127.0.0.1:PORT (the sample site)
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/query/profile_parser.h"
#include "core/query/response_lines.h"
#include "gui/qt/main_form.h"
#include "platform/qt/application.h"
#include "platform/qt/label.h"
#include "platform/qt/qt_text.h"
#include "rows.h"

#ifdef SKORVIK_BENCH_CURL
#include "curl_get.h"
#endif

namespace {

constexpr const char* kUid = "20517";

// The nine value labels in the order the window fills them.
std::vector<TLabel*> ValueLabels(TMainForm& form) {
    return {form.Label9,  form.Label10, form.Label11, form.Label12, form.Label13,
            form.Label17, form.Label14, form.Label15, form.Label16};
}

// Waits until each of the labels has painted a non-empty caption, at most `limitMs`; returns
// the clock's reading at the last of those paints, or -1.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::vector<TLabel*> labels) : labels_(std::move(labels)) {
        for (TLabel* label : labels_) label->installEventFilter(this);
    }

    void Arm() { painted_.assign(labels_.size(), false); }

    qint64 WaitNs(const QElapsedTimer& clock, int limitMs) {
        clock_ = &clock;
        doneNs_ = -1;
        if (!AllPainted()) {
            QTimer::singleShot(limitMs, &loop_, &QEventLoop::quit);
            loop_.exec();
        }
        clock_ = nullptr;
        return doneNs_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            for (size_t i = 0; i < labels_.size(); ++i) {
                if (labels_[i] == watched && !labels_[i]->Caption().isEmpty()) painted_[i] = true;
            }
            // Queued: the label's paint is done once the event has been handled.
            if (clock_ && doneNs_ < 0 && AllPainted()) {
                doneNs_ = 0;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        doneNs_ = clock_ ? clock_->nsecsElapsed() : -1;
                        loop_.quit();
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    bool AllPainted() const {
        return !painted_.empty() &&
               std::all_of(painted_.begin(), painted_.end(), [](bool p) { return p; });
    }

    std::vector<TLabel*> labels_;
    std::vector<bool> painted_;
    const QElapsedTimer* clock_ = nullptr;
    qint64 doneNs_ = -1;
    QEventLoop loop_;
};

void Spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void ClearLabels(TMainForm& form) {
    for (TLabel* label : ValueLabels(form)) label->SetCaption({});
    Spin(20);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string rows;
    int runs = 30;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rows") == 0) rows = argv[i + 1];
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::clamp(std::atoi(argv[i + 1]), 1, 1000);
    }
    const char* site = std::getenv("SKORVIK_BENCH_SITE");
    if (!site || !*site) {
        std::fprintf(stderr, "bench_enter: SKORVIK_BENCH_SITE is not set\n");
        return 1;
    }
    TApplication application(argc, argv);
    application.SetTitle(QStringLiteral("Skorvik v.0.1"));
    TMainForm form(site);
    form.show();
    for (int i = 0; i < 100 && !(form.windowHandle() && form.windowHandle()->isExposed()); ++i)
        Spin(20);
    Spin(200);
    form.UIDRB->setChecked(true);
    form.UserNameUIDEdit->setText(QString::fromLatin1(kUid));
    form.UserNameUIDEdit->setFocus();
    PaintWatch watch(ValueLabels(form));

#ifdef SKORVIK_BENCH_CURL
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::string body;
    CURL* curl = OpenGet(std::string("http://") + site + "/index.php?uid=" + kUid, &body);
#endif

    std::vector<double> enter, floor;
    int wrong = 0;
    for (int r = 0; r < runs; ++r) {
        ClearLabels(form);
        watch.Arm();
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(form.UserNameUIDEdit, &press);
        const qint64 ns = watch.WaitNs(clock, 5000);
        if (ns < 0 || form.Label9->Caption() != QString::fromLatin1(kUid))
            ++wrong;
        else
            enter.push_back(static_cast<double>(ns) / 1e6);

#ifdef SKORVIK_BENCH_CURL
        ClearLabels(form);
        watch.Arm();
        clock.start();
        body.clear();
        if (curl_easy_perform(curl) != CURLE_OK || body.empty()) {
            ++wrong;
            continue;
        }
        // The body goes to the store as the program hands it over: moved, not copied.
        ResponseLines lines;
        lines.SetText(std::move(body));
        const ProfileCuts cuts = ParseProfilePage(lines);
        const ProfileField order[] = {
            ProfileField::Uid,  ProfileField::Level,   ProfileField::Experience,
            ProfileField::Rank, ProfileField::Country, ProfileField::Name,
            ProfileField::Wins, ProfileField::Losses,  ProfileField::WinPercentage};
        const std::vector<TLabel*> labels = ValueLabels(form);
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->SetCaption(qt_text::FromWindows1251(cuts[order[i]]));
        const qint64 floorNs = watch.WaitNs(clock, 5000);
        if (floorNs < 0)
            ++wrong;
        else
            floor.push_back(static_cast<double>(floorNs) / 1e6);
#endif
    }
#ifdef SKORVIK_BENCH_CURL
    curl_easy_cleanup(curl);
    curl_global_cleanup();
#endif
    std::printf(
        "enter to painted ms: median %.3f of %zu; floor (libcurl + parse + paint) ms: median %.3f "
        "of %zu; %d wrong\n",
        Median(enter), enter.size(), Median(floor), floor.size(), wrong);
    WriteRow(rows, "Query: Enter to nine labels painted (vs libcurl + parse + paint)",
             Median(enter), Median(floor), "ms", "ratio 1.2");
    return wrong == 0 ? 0 : 1;
}
