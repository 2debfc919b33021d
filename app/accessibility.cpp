#include "app/accessibility.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <utility>

#include "app/main_form.h"
#include "platform/gui/label.h"

void DescribeForScreenReaders(TMainForm& form) {
    // The box has no label of its own; its group's title says what to type.
    form.UserNameUIDEdit->setAccessibleName(form.GroupBox1->title());

    const std::pair<TLabel*, TLabel*> captionAndValue[] = {
        {form.Label1, form.Label9},  {form.Label2, form.Label10}, {form.Label3, form.Label11},
        {form.Label4, form.Label12}, {form.Label5, form.Label13}, {form.Label6, form.Label14},
        {form.Label7, form.Label15}, {form.Label8, form.Label16},
    };
    for (const auto& [caption, value] : captionAndValue)
        value->SetAccessiblePrefix(caption->Caption());
    // The name stands without a caption on screen; the mode it is looked up by names it.
    form.Label17->SetAccessiblePrefix(form.UserNameRB->text() + QStringLiteral(": "));
}
