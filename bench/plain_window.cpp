// The start-up peer of the same window: the program's 27 widgets with their captions, places,
// sizes, colours and fonts, in the program's style, built from Qt Widgets alone (no network
// library, no query code, no handlers). What Skorvik takes beyond this is its own.
//
//   bench_plain_window [--quit-on-paint]
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cstring>

#include "first_paint.h"

namespace {

// Qt uses the first family in this list that the system has, so the look holds on machines without
// the first one; the size is in points and bold is optional.
QFont Font(int points, bool bold = false) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// Sets the widget's place and size within its parent and returns the same pointer, typed as the
// caller's widget, so a new widget can be made, placed and further set up in one expression.
template <class W>
W* At(W* widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Each caption starts 3 by 13 pixels at its place, then adjustSize fits it to its text. Plain text
// keeps strings such as "> literal. An invalid colour (the default QColor) leaves the palette's
// text colour as it is.
QLabel* Caption(QWidget* parent, int left, int top, const QString& text, const QColor& colour) {
    auto* label = At(new QLabel(parent), left, top, 3, 13);
    label->setTextFormat(Qt::PlainText);
    label->setAutoFillBackground(true);
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    label->setText(text);
    label->adjustSize();
    return label;
}

// group picks the parent from the groups array below, so its values must match that array's order;
// a default colour means the label keeps its inherited colour.
struct LabelRow {
    int group;  // 0: the window, 1: "Профиль", 2: "Статистика"
    int left, top;
    const char16_t* text;
    QColor colour;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The style is set before any widget is made, so every widget below is built in it.
    QApplication::setStyle(QStringLiteral("windows"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Skorvik, версия 0.1"));
    window.setFont(Font(8));
    window.setFixedSize(674, 136);
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* inputs = At(new QGroupBox(QStringLiteral("Введите имя пользователя или UID"), &window), 8,
                      8, 209, 81);
    At(new QRadioButton(QStringLiteral("Имя пользователя"), inputs), 16, 16, 121, 25)
        ->setChecked(true);
    At(new QRadioButton(QStringLiteral("UID"), inputs), 144, 16, 41, 25);
    At(new QLineEdit(inputs), 16, 48, 177, 21)
        ->setToolTip(QStringLiteral(
            "после ввода можно нажать клавишу ENTER вместо кнопки \"Получить данные\""));
    At(new QWidget(&window), 200, 8, 49, 41)->hide();
    At(new QPushButton(QStringLiteral("Получить данные"), &window), 40, 96, 145, 33)
        ->setFont(Font(10, true));
    At(new QLineEdit(&window), 192, 96, 33, 21)->hide();
    // Index 0 is the window itself, so group 0 labels sit straight on it, while the two boxes'
    // labels are placed relative to their boxes.
    QWidget* groups[] = {
        &window,
        At(new QGroupBox(QStringLiteral("Профиль"), &window), 232, 8, 209, 121),
        At(new QGroupBox(QStringLiteral("Статистика"), &window), 456, 8, 209, 121),
    };
    const QColor purple(128, 0, 128), green(0, 128, 0), blue(0, 0, 255), red(255, 0, 0);
    const LabelRow labels[] = {
        {0, 192, 120, u"\">", {}},
        {1, 16, 16, u"", blue},
        {1, 16, 32, u"UID: ", purple},
        {1, 80, 32, u"", {}},
        {1, 16, 48, u"Уровень: ", purple},
        {1, 80, 48, u"", {}},
        {1, 16, 64, u"EXP: ", purple},
        {1, 80, 64, u"", {}},
        {1, 16, 80, u"Позиция: ", purple},
        {1, 80, 80, u"", {}},
        {1, 16, 96, u"Страна: ", purple},
        {1, 80, 96, u"", {}},
        {2, 16, 32, u"Побед: ", green},
        {2, 104, 32, u"", {}},
        {2, 16, 56, u"Поражений: ", green},
        {2, 104, 56, u"", {}},
        {2, 16, 80, u"Процент побед: ", green},
        {2, 104, 80, u"", red},
    };
    for (const LabelRow& row : labels) {
        QLabel* label =
            Caption(groups[row.group], row.left, row.top, QString::fromUtf16(row.text), row.colour);
        if (row.group == 0) label->hide();  // the country rule's comparison text is never shown
    }

    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quit-on-paint") == 0) new FirstPaintProbe(&window);
    }
    // Places the window by the virtual desktop's width and height: on 1920 by 1080 it goes to
    // (623, 472), and when the window is larger than the desktop, std::max keeps it at 0.
    const QRect desktop = window.screen()->virtualGeometry();
    window.move(std::max(0, (desktop.width() - window.width()) / 2),
                std::max(0, (desktop.height() - window.height()) / 2));
    window.show();
    return app.exec();
}
