// The window's fixed layout: every control with its place, size, text, font and colour.
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/disk_stack_icon.h"
#include "app/main_form.h"
#include "app/memo.h"
#include "platform/gui/label.h"
#include "platform/gui/tool_tip_style.h"
#include "query/profile_fields.h"

namespace {

// The window's fixed client size, given to setFixedSize so the absolute coordinates below always
// fit.
constexpr int kClientWidth = 674;
constexpr int kClientHeight = 136;

// Caption colours: purple for the profile group and green for statistics; blue marks the name and
// red the win percentage.
const QColor kPurple(128, 0, 128);
const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

// The layout was drawn for an 8-point face of this width; Liberation Sans matches its metrics
// closely enough that the captions keep their places.
QFont FormFont(int points, bool bold = false) {
    // setFamilies tries the names in order, so a machine without the first face falls back along
    // the list.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

QString CaptionText(ProfileField field) {
    const std::string_view caption = FieldCaption(field);
    // The view carries an explicit length because a string_view need not end in a null; its bytes
    // are read as UTF-8.
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

// Names and positions a control in parent coordinates and returns it with its own type, so callers
// keep the concrete pointer.
template <class Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QLatin1StringView(name));
    control->setGeometry(left, top, width, height);
    return control;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& title, QRect rect) {
    auto* box =
        Place(new QGroupBox(title, parent), name, rect.x(), rect.y(), rect.width(), rect.height());
    // Group boxes stay out of the Tab chain, so focus goes to the controls inside them.
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

TLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const QString& caption,
                  const QColor& colour = {}) {
    // Every label starts 3 by 13 pixels at its given corner, before its caption is set.
    auto* label = Place(new TLabel(parent), name, left, top, 3, 13);
    // A default-constructed colour is invalid, so labels given none keep the inherited text
    // colour.
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    label->SetCaption(caption);
    return label;
}

// A radio button is a tab stop exactly while it is checked, so Tab lands on the chosen mode.
void TabStopWhileChecked(QRadioButton* button) {
    auto follow = [button](bool checked) {
        button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    };
    // The first call applies the current state, since toggled only reports later changes; with the
    // button as context, the connection goes away with it.
    follow(button->isChecked());
    QObject::connect(button, &QRadioButton::toggled, button, follow);
}

}  // namespace

// Sets up the window itself, then creates each control under its parent at absolute pixel
// positions.
void TMainForm::CreateControls() {
    setWindowTitle(QStringLiteral("Skorvik, версия 0.1"));
    setWindowIcon(DiskStackIcon());
    setFont(FormFont(8));
    setFixedSize(kClientWidth, kClientHeight);
    // Only minimise and close buttons appear beside the title, and the fixed size leaves the
    // window no way to resize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    NMHTTP1 = new TNMHTTP(this);
    NMHTTP1->setObjectName(QStringLiteral("NMHTTP1"));

    // Created in tab order: Qt's focus chain follows creation.
    GroupBox1 = MakeGroupBox(this, "GroupBox1", QStringLiteral("Введите имя пользователя или UID"),
                             {8, 8, 209, 81});
    UserNameRB = Place(new QRadioButton(QStringLiteral("Имя пользователя"), GroupBox1),
                       "UserNameRB", 16, 16, 121, 25);
    // Both radio buttons share GroupBox1 as parent, so Qt keeps exactly one checked; the name mode
    // is chosen before its tab-stop hook reads the state.
    UserNameRB->setChecked(true);
    UIDRB = Place(new QRadioButton(QStringLiteral("UID"), GroupBox1), "UIDRB", 144, 16, 41, 25);
    TabStopWhileChecked(UserNameRB);
    TabStopWhileChecked(UIDRB);
    UserNameUIDEdit = Place(new QLineEdit(GroupBox1), "UserNameUIDEdit", 16, 48, 177, 21);
    UserNameUIDEdit->setToolTip(
        QStringLiteral("после ввода можно нажать клавишу ENTER вместо кнопки \"Получить данные\""));
    // The timer filter is parented to the edit and goes away with it.
    UserNameUIDEdit->installEventFilter(new ToolTipTimer(UserNameUIDEdit));

    // The memo is hidden and unfocusable from its constructor; it only holds text.
    Memo1 = Place(new TMemo(this), "Memo1", 200, 8, 49, 41);
    LadderInfo = Place(new QPushButton(QStringLiteral("Получить данные"), this), "LadderInfo", 40,
                       96, 145, 33);
    LadderInfo->setFont(FormFont(10, true));
    // Enter on the focused button clicks it; it is not the window's default button.
    LadderInfo->setAutoDefault(true);
    // Edit1 and Label18 are created hidden and out of the Tab chain.
    Edit1 = Place(new QLineEdit(this), "Edit1", 192, 96, 33, 21);
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit1->hide();
    Label18 = MakeLabel(this, "Label18", 192, 120, QStringLiteral("\">"));
    Label18->hide();

    GroupBox2 = MakeGroupBox(this, "GroupBox2", QStringLiteral("Профиль"), {232, 8, 209, 121});
    // The name value has no caption beside it and sits alone on the group's first row.
    Label17 = MakeLabel(GroupBox2, "Label17", 16, 16, {}, kBlue);
    // Profile rows step 16 pixels down from y 32, with captions at x 16 and values at x 80.
    Label1 = MakeLabel(GroupBox2, "Label1", 16, 32, CaptionText(ProfileField::Uid), kPurple);
    Label9 = MakeLabel(GroupBox2, "Label9", 80, 32, {});
    Label2 = MakeLabel(GroupBox2, "Label2", 16, 48, CaptionText(ProfileField::Level), kPurple);
    Label10 = MakeLabel(GroupBox2, "Label10", 80, 48, {});
    Label3 = MakeLabel(GroupBox2, "Label3", 16, 64, CaptionText(ProfileField::Experience), kPurple);
    Label11 = MakeLabel(GroupBox2, "Label11", 80, 64, {});
    Label4 = MakeLabel(GroupBox2, "Label4", 16, 80, CaptionText(ProfileField::Rank), kPurple);
    Label12 = MakeLabel(GroupBox2, "Label12", 80, 80, {});
    Label5 = MakeLabel(GroupBox2, "Label5", 16, 96, CaptionText(ProfileField::Country), kPurple);
    Label13 = MakeLabel(GroupBox2, "Label13", 80, 96, {});

    GroupBox3 = MakeGroupBox(this, "GroupBox3", QStringLiteral("Статистика"), {456, 8, 209, 121});
    // Statistics rows step 24 pixels from y 32, with values further right at x 104.
    Label6 = MakeLabel(GroupBox3, "Label6", 16, 32, CaptionText(ProfileField::Wins), kGreen);
    Label14 = MakeLabel(GroupBox3, "Label14", 104, 32, {});
    Label7 = MakeLabel(GroupBox3, "Label7", 16, 56, CaptionText(ProfileField::Losses), kGreen);
    Label15 = MakeLabel(GroupBox3, "Label15", 104, 56, {});
    Label8 =
        MakeLabel(GroupBox3, "Label8", 16, 80, CaptionText(ProfileField::WinPercentage), kGreen);
    // The only statistics value with a colour of its own.
    Label16 = MakeLabel(GroupBox3, "Label16", 104, 80, {}, kRed);
}
