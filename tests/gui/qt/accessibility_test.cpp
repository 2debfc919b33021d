// What a screen reader gets from the window through Qt's accessibility interface, and a query
// made with the keyboard alone.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <map>
#include <memory>

#include "gui/qt/field_labels.h"
#include "gui/qt/main_form.h"
#include "platform/qt/label.h"
#include "support/main_form_fixture.h"
#include "support/profile_page_fixture.h"

namespace {

QString AccessibleName(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// Every control in the tree under `iface` that a keyboard user can reach, as role and name.
void CollectReachable(QAccessibleInterface* iface, std::vector<std::pair<int, QString>>& out) {
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child || child->state().invisible) continue;
        if (child->state().focusable)
            out.emplace_back(child->role(), child->text(QAccessible::Name));
        CollectReachable(child, out);
    }
}

// The window tests' fixture: a shown, active window, and no other window left open.
using AccessibilityTest = MainFormTest;

TEST_F(AccessibilityTest, EveryControlTheKeyboardReachesHasAName) {
    std::vector<std::pair<int, QString>> reachable;
    CollectReachable(QAccessible::queryAccessibleInterface(form.get()), reachable);
    const std::vector<std::pair<int, QString>> expected = {
        {QAccessible::RadioButton, QStringLiteral("Имя пользователя")},
        {QAccessible::RadioButton, QStringLiteral("UID")},
        {QAccessible::EditableText, QStringLiteral("Введите имя пользователя или UID")},
        {QAccessible::Button, QStringLiteral("Получить данные")},
    };
    EXPECT_EQ(reachable, expected);
    EXPECT_EQ(AccessibleName(form.get()), QStringLiteral("Skorvik, версия 0.1"));
    // The box's hint tells that Enter starts the query.
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(form->UserNameUIDEdit);
    EXPECT_TRUE(edit->text(QAccessible::Description).contains(QStringLiteral("ENTER")));
}

TEST_F(AccessibilityTest, ValueLabelsBeforeAQueryReadTheirCaptionAlone) {
    EXPECT_EQ(AccessibleName(form->Label9), QStringLiteral("UID:"));
    EXPECT_EQ(AccessibleName(form->Label16), QStringLiteral("Процент побед:"));
    EXPECT_EQ(AccessibleName(form->Label17), QStringLiteral("Имя пользователя:"));
    // A caption label without a prefix keeps its own text as its name.
    EXPECT_EQ(AccessibleName(form->Label1), QStringLiteral("UID: "));
}

// The arrow key picks the UID mode, Tab goes to the box, typing and Enter run the query; then
// each value is read out after its caption.
TEST_F(AccessibilityTest, AKeyboardOnlyQueryIsReadOutAsCaptionAndValue) {
    using namespace fixture;
    ScriptedServer server({OneAnswer(HttpAnswer(Page({ProfileLine(), StatsLine()})))});
    UseServer(server);

    ASSERT_EQ(QApplication::focusWidget(), form->UserNameRB);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_TRUE(form->UIDRB->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->UserNameUIDEdit);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("807"));
    const auto boxes =
        AnswerBoxes([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });

    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(server.requests()[0].startsWith("GET /index.php?uid=807 "));
    const std::map<ProfileField, const char*> announced = {
        {ProfileField::Name, "Имя пользователя: Vasya"},
        {ProfileField::Uid, "UID: 807"},
        {ProfileField::Level, "Уровень: 12"},
        {ProfileField::Experience, "EXP: 34567"},
        {ProfileField::Rank, "Позиция: 89"},
        {ProfileField::Country, "Страна: RU"},
        {ProfileField::Wins, "Побед: 61"},
        {ProfileField::Losses, "Поражений: 39"},
        {ProfileField::WinPercentage, "Процент побед: 61%"},
    };
    for (const FieldLabels& labels : FieldLabelsOf(*form)) {
        EXPECT_EQ(AccessibleName(labels.value), QString::fromUtf8(announced.at(labels.field)))
            << labels.value->objectName().toStdString();
    }
}

}  // namespace
