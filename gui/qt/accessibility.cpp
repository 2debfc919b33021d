#include "gui/qt/accessibility.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "gui/qt/field_labels.h"
#include "gui/qt/main_form.h"
#include "platform/qt/label.h"

void DescribeForScreenReaders(TMainForm& form) {
    // The box has no label of its own; its group's title says what to type.
    form.UserNameUIDEdit->setAccessibleName(form.GroupBox1->title());

    for (const FieldLabels& labels : FieldLabelsOf(form)) {
        // The name stands without a caption on screen; the mode it is looked up by names it.
        labels.value->SetAccessiblePrefix(labels.caption
                                              ? labels.caption->Caption()
                                              : form.UserNameRB->text() + QStringLiteral(": "));
    }
}
