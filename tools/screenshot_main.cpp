// skorvik-screenshot: starts the program as it starts, types a player's name, presses Enter and
// saves the window as it then looks. tools/render-screenshot runs it against the sample ladder
// site.
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "core/query/ladder_host.h"
#include "gui/qt/main_form.h"
#include "gui/qt/start_up.h"
#include "platform/qt/label.h"
#include "support/modal_boxes.h"

namespace {

// Runs once the event loop has shown the window; returns the exit code.
int QueryAndSave(TMainForm& form, const QString& player, const QString& output) {
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    // A box that opens during the query (an unreachable site, a crash line on the page) would
    // wait for a click that never comes: close it and fail the run.
    const BoxCloser boxes;
    form.UserNameUIDEdit->setFocus();
    QTest::keyClicks(form.UserNameUIDEdit, player);
    QTest::keyClick(form.UserNameUIDEdit, Qt::Key_Return);
    if (!boxes.Seen().empty() || form.Label9->Caption().isEmpty()) {
        const QString text = boxes.Seen().empty() ? QString() : boxes.Seen().front().text;
        std::fprintf(stderr, "the query showed no profile: %s\n", qPrintable(text));
        return 1;
    }
    if (!form.grab().save(output)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: skorvik-screenshot PLAYER_NAME OUTPUT.png\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString player = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    int result = 1;
    StartUp(argc, argv, BuiltInLadderHost(), [&](TMainForm& form) {
        QTimer::singleShot(0, &form, [&] {
            result = QueryAndSave(form, player, output);
            form.close();
        });
    });
    return result;  // the application object destroyed the window
}
