#include "gui/win32/ladder_query.h"

#include "core/query/ladder_address.h"
#include "core/query/ladder_host.h"
#include "core/query/profile_parser.h"
#include "core/query/windows1251.h"
#include "gui/win32/main_form.h"
#include "platform/win32/application.h"
#include "platform/win32/text.h"

void RunLadderQuery(MainForm& form, const HttpGet& get) {
    const bool byName = SendMessageW(form.Control("UserNameRB"), BM_GETCHECK, 0, 0) == BST_CHECKED;
    const QueryMode mode = byName ? QueryMode::ByName : QueryMode::ByUid;
    form.SetCaption("Edit1", WideFromUtf8(RequestAddress(
                                 mode, Utf8FromWide(form.Text("UserNameUIDEdit")), LadderHost())));
    form.Lines().SetText(get(Utf8FromWide(form.Text("Edit1"))));

    const std::string noCountry =
        EncodeWindows1251(Utf8FromWide(form.Text("Label18"))).value_or(std::string());
    const ProfileCuts cuts = ParseProfilePage(form.Lines(), noCountry);
    // The site's crash line first: the fields only once the user has read it.
    if (cuts.serverError) ShowMessage(form.Handle(), WideFromWindows1251(*cuts.serverError));
    for (const form::ControlRow& row : form::MainFormControls()) {
        if (row.fieldPart != form::FieldPart::Value) continue;
        form.SetCaption(row.name, WideFromWindows1251(cuts[row.field]));
    }
}
