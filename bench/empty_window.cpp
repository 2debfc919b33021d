// The start-up peer: the least a Qt Widgets program does to show a window of the program's
// size. With --quit-on-paint it quits once the window has painted its first frame; without,
// it runs until closed. With --with-label the window holds one line of text, which brings in
// the fonts any window with text needs.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

#include "first_paint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty"));
    window.setFixedSize(674, 136);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quit-on-paint") == 0) new FirstPaintProbe(&window);
        if (std::strcmp(argv[i], "--with-label") == 0)
            (new QLabel(QStringLiteral("Label"), &window))->move(8, 8);
    }
    window.show();
    return app.exec();
}
