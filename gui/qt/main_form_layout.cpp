// The window's fixed layout, built from the rows of the control table: every control with its
// place, size, text, font and colour.
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/form/main_form_controls.h"
#include "gui/qt/disk_stack_icon.h"
#include "gui/qt/main_form.h"
#include "gui/qt/memo.h"
#include "platform/qt/label.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/tool_tip_style.h"

namespace {

using qt_text::FromUtf8;

// The layout was drawn for an 8-point face of this width; Liberation Sans matches its metrics
// closely enough that the captions keep their places.
QFont FormFont(const form::Font& face) {
    QFont font;
    font.setFamilies({FromUtf8(face.face), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(face.Points());
    font.setBold(face.bold);
    return font;
}

// The system's text colour is the palette's own; the others are set.
void SetTextColour(QWidget* control, const form::Colour& colour) {
    if (colour.system != form::Colour::System::None) return;
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, QColor(colour.red, colour.green, colour.blue));
    control->setPalette(palette);
}

// A radio button is a tab stop exactly while it is checked, so Tab lands on the chosen mode.
void TabStopWhileChecked(QRadioButton* button) {
    auto follow = [button](bool checked) {
        button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    };
    follow(button->isChecked());
    QObject::connect(button, &QRadioButton::toggled, button, follow);
}

QWidget* MakeControl(const form::ControlRow& row, QWidget* parent) {
    const QString caption = FromUtf8(row.caption);
    switch (row.kind) {
        case form::ControlKind::GroupBox: {
            auto* box = new QGroupBox(caption, parent);
            box->setFocusPolicy(Qt::NoFocus);
            return box;
        }
        case form::ControlKind::RadioButton: {
            auto* button = new QRadioButton(caption, parent);
            button->setChecked(row.checked);
            TabStopWhileChecked(button);
            return button;
        }
        case form::ControlKind::Edit: {
            auto* edit = new QLineEdit(parent);
            if (!row.hint.empty()) {
                edit->setToolTip(FromUtf8(row.hint));
                edit->installEventFilter(new ToolTipTimer(edit));
            }
            return edit;
        }
        case form::ControlKind::Memo:
            return new TMemo(parent);
        case form::ControlKind::Button: {
            auto* button = new QPushButton(caption, parent);
            // Enter on the focused button clicks it; it is not the window's default button.
            button->setAutoDefault(true);
            return button;
        }
        case form::ControlKind::Label:
            return new TLabel(parent);
    }
    return nullptr;
}

// The controls made so far, each with its row's name.
using Made = std::vector<std::pair<std::string_view, QWidget*>>;

QWidget* Find(const Made& made, std::string_view name) {
    for (const auto& [madeName, control] : made) {
        if (madeName == name) return control;
    }
    return nullptr;
}

// The control the row describes, named, placed and dressed as the row says, under the control
// its row names as parent (created earlier) or the window.
QWidget* Build(const form::ControlRow& row, QWidget* window, const Made& made) {
    QWidget* parent = row.parent.empty() ? window : Find(made, row.parent);
    QWidget* control = MakeControl(row, parent);
    control->setObjectName(FromUtf8(row.name));
    control->setGeometry(row.left, row.top, row.width, row.height);
    if (row.font != form::kMainFormWindow.font) control->setFont(FormFont(row.font));
    SetTextColour(control, row.colour);
    // A label sizes itself to its caption.
    if (auto* label = qobject_cast<TLabel*>(control)) label->SetCaption(FromUtf8(row.caption));
    if (!row.visible) {
        control->setFocusPolicy(Qt::NoFocus);
        control->hide();
    }
    return control;
}

}  // namespace

void TMainForm::CreateControls() {
    const form::WindowRow& window = form::kMainFormWindow;
    setWindowTitle(FromUtf8(window.caption));
    setWindowIcon(DiskStackIcon());
    setFont(FormFont(window.font));
    setFixedSize(window.clientWidth, window.clientHeight);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    NMHTTP1 = new TNMHTTP(this);
    NMHTTP1->setObjectName(QStringLiteral("NMHTTP1"));

    // Created in the table's order, which is the tab order: Qt's focus chain follows creation.
    Made made;
    for (const form::ControlRow& row : form::MainFormControls())
        made.emplace_back(row.name, Build(row, this, made));

    // Each member is the control of its own name.
    auto bind = [&made](auto*& member, std::string_view name) {
        member = static_cast<std::remove_reference_t<decltype(member)>>(Find(made, name));
    };
#define SKORVIK_BIND(member) bind(member, #member)
    SKORVIK_BIND(GroupBox1);
    SKORVIK_BIND(UserNameRB);
    SKORVIK_BIND(UIDRB);
    SKORVIK_BIND(UserNameUIDEdit);
    SKORVIK_BIND(Memo1);
    SKORVIK_BIND(LadderInfo);
    SKORVIK_BIND(Edit1);
    SKORVIK_BIND(GroupBox2);
    SKORVIK_BIND(Label1);
    SKORVIK_BIND(Label2);
    SKORVIK_BIND(Label3);
    SKORVIK_BIND(Label4);
    SKORVIK_BIND(Label5);
    SKORVIK_BIND(GroupBox3);
    SKORVIK_BIND(Label6);
    SKORVIK_BIND(Label7);
    SKORVIK_BIND(Label8);
    SKORVIK_BIND(Label9);
    SKORVIK_BIND(Label10);
    SKORVIK_BIND(Label11);
    SKORVIK_BIND(Label12);
    SKORVIK_BIND(Label13);
    SKORVIK_BIND(Label14);
    SKORVIK_BIND(Label15);
    SKORVIK_BIND(Label16);
    SKORVIK_BIND(Label17);
    SKORVIK_BIND(Label18);
#undef SKORVIK_BIND
}
