// A name lookup that never ends must not keep the program alive: closing the window while the
// ladder site's name is being resolved ends the process at once, and the lookup's time limit
// still ends a query. The child's resolver hangs (lookup_child.cpp).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The resolver hangs for a minute; a process that waits for it has hung. The child reaches the
// resolver within a second of its start, also under the sanitizers.
constexpr int kExitBoundMs = 5'000;
constexpr int kStartBoundMs = 10'000;

struct ChildRun {
    bool lookupBegan = false;
    bool ended = false;
    int exitCode = -1;
    QByteArray output;
};

ChildRun RunChild(const QString& mode) {
    QTemporaryDir dir;
    const QString mark = dir.filePath(QStringLiteral("lookup-began"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SKORVIK_LOOKUP_MARK"), mark);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(LOOKUP_CHILD), {mode});
    ChildRun run;
    QElapsedTimer starting;
    starting.start();
    while (!QFile::exists(mark) && child.state() != QProcess::NotRunning &&
           starting.elapsed() < kStartBoundMs)
        child.waitForFinished(20);
    run.lookupBegan = QFile::exists(mark);
    run.ended = child.state() == QProcess::NotRunning || child.waitForFinished(kExitBoundMs);
    if (!run.ended) {
        child.kill();
        child.waitForFinished();
    }
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.output = child.readAllStandardOutput();
    return run;
}

struct LookupCase {
    const char* name;
    const char* mode;
    const char* output;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

const LookupCase kCases[] = {
    {"closing_the_window_during_the_lookup", "close", ""},
    {"the_lookup_runs_out_of_time", "time-out",
     "Timed out: the ladder site's name was not resolved within 0.3 seconds\n"},
};

class HangingLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(HangingLookup, EndsTheProcessWithoutWaitingForTheResolver) {
    const LookupCase& c = GetParam();
    const ChildRun run = RunChild(QString::fromLatin1(c.mode));
    ASSERT_TRUE(run.lookupBegan) << "the name did not reach the resolver within " << kStartBoundMs
                                 << " ms";
    EXPECT_TRUE(run.ended) << "still running " << kExitBoundMs << " ms after the lookup began";
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.toStdString(), c.output);
}

INSTANTIATE_TEST_SUITE_P(Resolver, HangingLookup, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
