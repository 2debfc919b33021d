#include "gui/win32/ladder_query.h"

#include "core/query/ladder_query.h"
#include "gui/win32/main_form.h"
#include "platform/win32/application.h"
#include "platform/win32/text.h"

namespace {

// A query's steps through the window's controls: the address in Edit1, the page in the line
// store that stands for Memo1, the crash line in a message box, the values in their labels.
class FormSteps final : public LadderQuerySteps {
public:
    FormSteps(MainForm& form, const HttpGet& get) : form_(form), get_(get) {}

    std::string KeepAddress(const std::string& address) override {
        form_.SetCaption("Edit1", WideFromUtf8(address));
        return Utf8FromWide(form_.Text("Edit1"));
    }

    const ResponseLines& Fetch(const std::string& address) override {
        form_.Lines().SetText(get_(address));
        return form_.Lines();
    }

    std::string NoCountryText() override { return Utf8FromWide(form_.Text("Label18")); }

    void ShowServerError(std::string_view line) override {
        ShowMessage(form_.Handle(), WideFromWindows1251(line));
    }

    void ShowField(ProfileField field, std::string_view value) override {
        form_.SetCaption(form::FieldLabel(field, form::FieldPart::Value)->name,
                         WideFromWindows1251(value));
    }

private:
    MainForm& form_;
    const HttpGet& get_;
};

}  // namespace

void RunLadderQuery(MainForm& form, const HttpGet& get) {
    const bool byName = SendMessageW(form.Control("UserNameRB"), BM_GETCHECK, 0, 0) == BST_CHECKED;
    FormSteps steps(form, get);
    QueryLadder(byName ? QueryMode::ByName : QueryMode::ByUid,
                Utf8FromWide(form.Text("UserNameUIDEdit")), form.LadderHost(), steps);
}
