#include "gui/qt/main_form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <utility>

#include "core/query/ladder_query.h"
#include "gui/qt/accessibility.h"
#include "gui/qt/field_labels.h"
#include "gui/qt/memo.h"
#include "platform/qt/application.h"
#include "platform/qt/label.h"
#include "platform/qt/qt_text.h"

TMainForm* MainForm = nullptr;

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;

// The character a key press types into a box, as the keyboard layer reports it: Ctrl+Enter
// types a line feed, any other Enter a carriage return.
char TypedCharacter(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        return event.modifiers().testFlag(Qt::ControlModifier) ? kLineFeed : kCarriageReturn;
    }
    const QString text = event.text();
    return text.isEmpty() ? 0 : static_cast<char>(text.front().toLatin1());
}

}  // namespace

TMainForm::TMainForm(std::string ladderHost, QWidget* parent)
    : QWidget(parent), ladderHost_(std::move(ladderHost)) {
    MainForm = this;
    CreateControls();
    WireEvents();
    DescribeForScreenReaders(*this);
}

TMainForm::~TMainForm() {
    if (MainForm == this) MainForm = nullptr;
}

// Every handler is entered through the application object, which shows what escapes it.
void TMainForm::WireEvents() {
    NMHTTP1->OnSuccess = [this](CmdType cmd) { NMHTTP1Success(cmd); };
    NMHTTP1->OnFailure = [this](CmdType cmd) { NMHTTP1Failure(cmd); };
    connect(LadderInfo, &QPushButton::clicked, this,
            [this] { Application->Dispatch([this] { LadderInfoClick(LadderInfo); }); });
    UserNameUIDEdit->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == UserNameUIDEdit && event->type() == QEvent::KeyPress) {
        char key = TypedCharacter(*static_cast<QKeyEvent*>(event));
        if (key != 0) Application->Dispatch([&] { UserNameUIDEditKeyPress(watched, key); });
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!placed_) CenterOnDesktop();
    placed_ = true;
}

// A close while a query waits abandons the exchange, so the window goes at once.
void TMainForm::closeEvent(QCloseEvent* event) {
    NMHTTP1->Abort();
    QWidget::closeEvent(event);
}

void TMainForm::CenterOnDesktop() {
    const QRect desktop = screen()->virtualGeometry();
    const QSize outer = frameGeometry().size();
    const int left = std::max(0, (desktop.width() - outer.width()) / 2);
    const int top = std::max(0, (desktop.height() - outer.height()) / 2);
    move(left, top);
}

void TMainForm::NMHTTP1Failure(CmdType) { Memo1->SetText(NMHTTP1->SharedBody()); }

void TMainForm::NMHTTP1Success(CmdType) { Memo1->SetText(NMHTTP1->SharedBody()); }

void TMainForm::UserNameUIDEditKeyPress(QObject*, char& Key) {
    if (Key == kCarriageReturn) LadderInfo->click();
}

namespace {

// A query's steps through the window's controls: the address in Edit1, the page in Memo1 by
// the component's events, the crash line in a message box, the values in their labels.
class FormSteps final : public LadderQuerySteps {
public:
    explicit FormSteps(TMainForm& form) : form_(form), labels_(FieldLabelsOf(form)) {}

    std::string KeepAddress(const std::string& address) override {
        form_.Edit1->setText(qt_text::FromUtf8(address));
        return qt_text::ToUtf8(form_.Edit1->text());
    }

    // NMHTTP1Success or NMHTTP1Failure sets Memo1 from inside the GET.
    const ResponseLines& Fetch(const std::string& address) override {
        form_.NMHTTP1->Get(address);
        return form_.Memo1->Lines();
    }

    std::string NoCountryText() override { return qt_text::ToUtf8(form_.Label18->Caption()); }

    void ShowServerError(std::string_view line) override {
        Application->MessageBox(qt_text::FromWindows1251(line));
    }

    void ShowField(ProfileField field, std::string_view value) override {
        labels_[static_cast<size_t>(field)].value->SetCaption(qt_text::FromWindows1251(value));
    }

private:
    TMainForm& form_;
    const std::array<FieldLabels, kProfileFieldCount> labels_;
};

}  // namespace

void TMainForm::LadderInfoClick(QObject*) {
    FormSteps steps(*this);
    QueryLadder(UserNameRB->isChecked() ? QueryMode::ByName : QueryMode::ByUid,
                qt_text::ToUtf8(UserNameUIDEdit->text()), ladderHost_, steps);
}
