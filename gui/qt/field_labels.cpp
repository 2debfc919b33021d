/*
 * Finds each profile field's caption and value labels in the window, by the control names the
 * form's control table gives, and returns them indexed by the field's number.
 */
#include "gui/qt/field_labels.h"

#include "core/form/main_form_controls.h"
#include "gui/qt/main_form.h"
#include "platform/qt/label.h"
#include "platform/qt/qt_text.h"

namespace {

TLabel* LabelOf(const TMainForm& window, ProfileField field, form::FieldPart part) {
    const form::ControlRow* row = form::FieldLabel(field, part);
    // A field with no such row, or a name that no child label carries, gets nullptr.
    return row ? window.findChild<TLabel*>(qt_text::FromUtf8(row->name)) : nullptr;
}

}  // namespace

std::array<FieldLabels, kProfileFieldCount> FieldLabelsOf(const TMainForm& window) {
    std::array<FieldLabels, kProfileFieldCount> labels{};
    for (int i = 0; i < kProfileFieldCount; ++i) {
        const auto field = static_cast<ProfileField>(i);
        labels[static_cast<size_t>(i)] = {field, LabelOf(window, field, form::FieldPart::Caption),
                                          LabelOf(window, field, form::FieldPart::Value)};
    }
    return labels;
}
