// One query through the Win32 window, with the HTTP GET played by the test.
#include "gui/win32/ladder_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error/exception.h"
#include "platform/win32/text.h"
#include "support/profile_page_text.h"
#include "support/win32/message_boxes.h"
#include "support/win32/window_fixture.h"

namespace {

using page_text::Page;
using page_text::ProfileLine;
using page_text::StatsLine;

// Replaces the HTTP GET with a lambda. Each query records the requested address, rethrows failure_
// if a test has set one, and otherwise returns body_ as the page.
class LadderQueryTest : public WindowTest {
protected:
    void Query(MainForm& form) override {
        RunLadderQuery(form, [this](const std::string& address) -> std::string {
            addresses_.push_back(address);
            // The address is recorded before the failure is raised, so a failing test can still
            // check what was asked for.
            if (failure_) std::rethrow_exception(failure_);
            return body_;
        });
    }

    // BM_CLICK is sent synchronously. Pump then runs what the click posted, so the query's effects
    // can be checked as soon as Click returns.
    void Click() {
        SendMessageW(Control("LadderInfo"), BM_CLICK, 0, 0);
        Pump();
    }

    std::wstring Field(const char* label) { return form_->Text(label); }

    std::string body_;
    std::vector<std::string> addresses_;
};

TEST_F(LadderQueryTest, TheTypedTextGoesThroughEdit1AndThePageFillsTheNineFields) {
    // "Вася" in Windows-1251 is C2 E0 F1 FF; blanks around the typed text are trimmed.
    SetWindowTextW(Control("UserNameUIDEdit"), L"  Вася\t");
    // Three lines, a markup line, the profile line and the stats line, which is why the store
    // holds 3 lines afterwards.
    body_ = Page({"<html>", ProfileLine("\xC2\xE0\xF1\xFF", "807", "12", "34567", "89", "RU"),
                  StatsLine("61", "39", "61%")});
    Click();
    ASSERT_EQ(addresses_.size(), 1u);
    // The trimmed name is sent percent-encoded byte by byte in its Windows-1251 form.
    const std::string address =
        "http://" + form_->LadderHost() + "/index.php?username=%C2%E0%F1%FF";
    EXPECT_EQ(addresses_[0], address);
    EXPECT_EQ(form_->Text("Edit1"), WideFromUtf8(address));
    EXPECT_EQ(form_->Lines().Count(), 3);
    EXPECT_EQ(form_->Text("Memo1"), L"") << "the page stays in the line store";

    const std::vector<std::pair<const char*, std::wstring>> fields = {
        {"Label17", L"Вася"},  {"Label9", L"807"}, {"Label10", L"12"},
        {"Label11", L"34567"}, {"Label12", L"89"}, {"Label13", L"RU"},
        {"Label14", L"61"},    {"Label15", L"39"}, {"Label16", L"61%"}};
    for (const auto& [label, value] : fields) EXPECT_EQ(Field(label), value) << label;

    // Checking the UID radio button switches the query parameter from username to uid.
    SendMessageW(Control("UIDRB"), BM_CLICK, 0, 0);
    SetWindowTextW(Control("UserNameUIDEdit"), L"807");
    Click();
    ASSERT_EQ(addresses_.size(), 2u);
    EXPECT_EQ(addresses_[1], "http://" + form_->LadderHost() + "/index.php?uid=807");
}

TEST_F(LadderQueryTest, TheSiteCrashLineIsShownBeforeAnyFieldIsWritten) {
    // A sentinel lets the test see whether Label9 was written while the box was still open.
    form_->SetCaption("Label9", L"old");
    std::wstring uidWhileOpen;
    // The callback runs while the box is open.
    MessageBoxCloser closer([&] { uidWhileOpen = Field("Label9"); });
    // "Ошибка" in Windows-1251, and markup that stays plain text.
    const std::string crash =
        "<b>PHP has encountered an Access Violation at 0B2C \xCE\xF8\xE8\xE1\xEA\xE0</b>";
    // The crash line appears twice, yet only one box is expected.
    body_ = Page({crash, ProfileLine(), StatsLine(), crash});
    Click();
    const std::vector<SeenBox> seen = closer.Seen();
    ASSERT_EQ(seen.size(), 1u) << "one box per parse";
    EXPECT_EQ(seen[0].caption, L"Skorvik v.0.1");
    EXPECT_EQ(seen[0].text, L"<b>PHP has encountered an Access Violation at 0B2C Ошибка</b>");
    // A server error box carries no icon, unlike the stop box for a failed exchange.
    EXPECT_EQ(seen[0].icon, nullptr);
    EXPECT_EQ(uidWhileOpen, L"old");
    EXPECT_EQ(Field("Label9"), L"807");
}

TEST_F(LadderQueryTest, AFailedExchangeKeepsTheStoreAndTheFieldsAndShowsWhy) {
    body_ = Page({ProfileLine("First"), StatsLine()});
    Click();
    ASSERT_EQ(Field("Label17"), L"First");

    MessageBoxCloser closer;
    SetWindowTextW(Control("UserNameUIDEdit"), L"Second");
    // The second exchange fails. The first query's fields and store must survive, while Edit1
    // already shows the new address.
    failure_ = std::make_exception_ptr(ESockError("Null Remote Address"));
    Click();
    const std::vector<SeenBox> seen = closer.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Null Remote Address.");
    EXPECT_EQ(seen[0].icon, LoadIconW(nullptr, IDI_HAND));
    EXPECT_EQ(Field("Label17"), L"First");
    // Still the two lines of the first page.
    EXPECT_EQ(form_->Lines().Count(), 2);
    EXPECT_EQ(form_->Text("Edit1"),
              WideFromUtf8("http://" + form_->LadderHost() + "/index.php?username=Second"));
}

TEST_F(LadderQueryTest, TextThatWindows1251CannotCarryIsRefusedBeforeAnyExchange) {
    MessageBoxCloser closer;
    // These characters have no Windows-1251 form, so the query is refused with a stop box and the
    // GET lambda is never called.
    SetWindowTextW(Control("UserNameUIDEdit"), L"日本");
    Click();
    EXPECT_TRUE(addresses_.empty());
    ASSERT_EQ(closer.Seen().size(), 1u);
    EXPECT_EQ(closer.Seen()[0].icon, LoadIconW(nullptr, IDI_HAND));
}

}  // namespace
