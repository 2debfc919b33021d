#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

#include "core/query/ladder_host.h"
#include "gui/qt/main_form.h"
#include "platform/qt/label.h"
#include "support/modal_boxes.h"
#include "support/window_watch.h"

namespace {

constexpr int kQueries = 1000;
// Queries made before the first reading, so that what Qt sets up once (fonts, the message
// box, the host lookup) is in the starting figures.
constexpr int kWarmUp = 20;
// Bounds well above what a query holds at a time; growth past them is memory or descriptors
// that queries leave behind. Under AddressSanitizer freed memory waits in its quarantine, so
// there the sanitizer's leak check stands in for the memory bound.
constexpr qint64 kMaxGrowthKiB = 1024;
constexpr int kMaxFdGrowth = 2;
// A program that gets this many queries wrong gets the rest wrong as well; each may have waited
// out the query limit, so the soak stops there.
constexpr int kMostWrong = 5;

struct Usage {
    qint64 peakKiB = 0;      // VmHWM
    qint64 residentKiB = 0;  // VmRSS
    int descriptors = 0;
};

qint64 StatusField(const QByteArray& status, const QByteArray& name) {
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').front().toLongLong();
    }
    return -1;
}

Usage Measure() {
    QFile status(QStringLiteral("/proc/self/status"));
    EXPECT_TRUE(status.open(QIODevice::ReadOnly));
    const QByteArray text = status.readAll();
    const int descriptors = static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
    return {StatusField(text, "VmHWM"), StatusField(text, "VmRSS"), descriptors};
}

struct Query {
    QString typed;
    bool byUid;
    QString uid;  // what Label9 shows afterwards
    int boxes;    // the page's server-error line
};

const Query kPlayers[] = {
    {QStringLiteral("Glimmerfang"), false, QStringLiteral("10234"), 0},
    {QStringLiteral("Вася Пупкин"), false, QStringLiteral("20517"), 0},
    {QStringLiteral("31008"), true, QStringLiteral("31008"), 0},
    {QStringLiteral("40961"), true, QStringLiteral("40961"), 1},
    {QStringLiteral("Nobody"), false, QString(), 0},
};

TEST(Soak, AThousandQueriesLeaveMemoryAndDescriptorsFlat) {
    const WindowWatch watch;
    TMainForm form(BuiltInLadderHost());
    form.show();
    QApplication::setActiveWindow(&form);
    Usage start;
    int wrong = 0;
    for (int i = 0; i < kQueries; ++i) {
        if (i == kWarmUp) start = Measure();
        const Query& q = kPlayers[i % std::size(kPlayers)];
        (q.byUid ? form.UIDRB : form.UserNameRB)->setChecked(true);
        form.UserNameUIDEdit->setText(q.typed);
        const auto boxes = AnswerBoxes([&] { form.LadderInfo->click(); });
        if (form.Label9->Caption() != q.uid || static_cast<int>(boxes.size()) != q.boxes) {
            ADD_FAILURE() << "query " << i << " (" << q.typed.toStdString() << ") showed UID \""
                          << form.Label9->Caption().toStdString() << "\" and " << boxes.size()
                          << " boxes" << (boxes.empty() ? "" : ": " + boxes[0].text.toStdString());
            if (++wrong == kMostWrong) FAIL() << "stopped after " << kMostWrong << " wrong queries";
        }
    }
    const Usage end = Measure();
    std::printf(
        "soak: %d queries; peak memory (VmHWM) %lld KiB -> %lld KiB, resident %lld KiB -> %lld "
        "KiB, "
        "open descriptors %d -> %d\n",
        kQueries, static_cast<long long>(start.peakKiB), static_cast<long long>(end.peakKiB),
        static_cast<long long>(start.residentKiB), static_cast<long long>(end.residentKiB),
        start.descriptors, end.descriptors);
    RecordProperty("peak_kib_start", static_cast<int>(start.peakKiB));
    RecordProperty("peak_kib_end", static_cast<int>(end.peakKiB));
    RecordProperty("fds_start", start.descriptors);
    RecordProperty("fds_end", end.descriptors);

    EXPECT_EQ(wrong, 0);
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LE(end.peakKiB - start.peakKiB, kMaxGrowthKiB);
#endif
    EXPECT_LE(end.descriptors - start.descriptors, kMaxFdGrowth);
    EXPECT_FALSE(form.NMHTTP1->Busy());
}

}  // namespace
