// skorvik-screenshot: opens the window, types a player's name, presses Enter and saves the
// window as it then looks. tools/render-screenshot runs it against the sample ladder site.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "app/main_form.h"
#include "platform/gui/application.h"
#include "platform/gui/label.h"

namespace {

// A box that opens during the query (an unreachable site, a crash line on the page) would wait
// for a click that never comes: close it and remember its text, so the run fails instead.
void CloseBoxesAsTheyOpen(QString& boxText) {
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, qApp, [&boxText] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxText = box->text();
            box->reject();
        }
    });
    watch->start(50);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fputs("usage: skorvik-screenshot PLAYER_NAME OUTPUT.png\n", stderr);
        return 2;
    }
    Application->SetTitle(QStringLiteral("Skorvik v.0.1"));
    Application->CreateForm(MainForm);
    MainForm->show();
    if (!QTest::qWaitForWindowExposed(MainForm)) return 1;

    QString boxText;
    CloseBoxesAsTheyOpen(boxText);
    MainForm->UserNameUIDEdit->setFocus();
    QTest::keyClicks(MainForm->UserNameUIDEdit, args[1]);
    QTest::keyClick(MainForm->UserNameUIDEdit, Qt::Key_Return);
    if (!boxText.isEmpty() || MainForm->Label9->Caption().isEmpty()) {
        std::fprintf(stderr, "the query showed no profile: %s\n", qPrintable(boxText));
        return 1;
    }
    if (!MainForm->grab().save(args[2])) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;  // the application object destroys the window
}
