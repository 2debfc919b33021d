// What the front ends rely on when they build the window from the control table.
#include "core/form/main_form_controls.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using form::ControlRow;

// Front ends create the controls in the table's order, and a toolkit whose tab order follows
// creation (Qt's) takes it from there: a parent must come before its children, and each
// parent's tab stops in their tab order.
TEST(MainFormControlsTest, RowsComeInCreationAndTabOrder) {
    std::set<std::string_view> made;
    std::map<std::string_view, int> nextTabOrder;
    for (const ControlRow& row : form::MainFormControls()) {
        EXPECT_TRUE(made.insert(row.name).second) << row.name << " twice";
        if (!row.parent.empty()) {
            EXPECT_TRUE(made.count(row.parent)) << row.name << " before its parent";
            const ControlRow* parent = form::FindControl(row.parent);
            ASSERT_NE(parent, nullptr);
            EXPECT_EQ(parent->kind, form::ControlKind::GroupBox) << row.name;
        }
        if (row.tabOrder == form::kNoTabOrder) {
            EXPECT_EQ(row.kind, form::ControlKind::Label) << row.name;
            continue;
        }
        EXPECT_EQ(row.tabOrder, nextTabOrder[row.parent]++) << row.name;
    }
    EXPECT_EQ(form::FindControl("NMHTTP1"), nullptr);
}

// Each field's value has a label and its caption one beside it, in the same group, except the
// name, which heads its group without one.
TEST(MainFormControlsTest, EveryFieldHasItsLabels) {
    for (const ProfileFieldInfo& info : kProfileFields) {
        const ControlRow* value = form::FieldLabel(info.field, form::FieldPart::Value);
        ASSERT_NE(value, nullptr) << info.key;
        EXPECT_TRUE(value->caption.empty()) << info.key;
        const ControlRow* caption = form::FieldLabel(info.field, form::FieldPart::Caption);
        if (info.field == ProfileField::Name) {
            EXPECT_EQ(caption, nullptr);
            continue;
        }
        ASSERT_NE(caption, nullptr) << info.key;
        EXPECT_EQ(caption->caption, FieldCaption(info.field));
        EXPECT_EQ(caption->parent, value->parent) << info.key;
        EXPECT_EQ(caption->top, value->top) << info.key;
        EXPECT_LT(caption->left, value->left) << info.key;
    }
}

TEST(MainFormControlsTest, OneCheckedModeAndOneHint) {
    int checked = 0, hints = 0;
    for (const ControlRow& row : form::MainFormControls()) {
        checked += row.checked;
        hints += !row.hint.empty();
        if (row.checked) {
            EXPECT_EQ(row.kind, form::ControlKind::RadioButton);
        }
    }
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(hints, 1);
    EXPECT_TRUE(form::FindControl("UserNameRB")->checked);
    EXPECT_FALSE(form::FindControl("UserNameUIDEdit")->hint.empty());
}

TEST(MainFormControlsTest, FontsInPointsAsTheyWereDrawn) {
    EXPECT_EQ(form::kFormFont.Points(), 8);
    EXPECT_EQ(form::kButtonFont.Points(), 10);
}

}  // namespace
