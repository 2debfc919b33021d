// The Win32 window with its Winsock GET against the sample ladder site, which nginx serves on
// this machine at the built-in loopback ladder host; the program under Wine reaches it there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/form/main_form_controls.h"
#include "gui/win32/ladder_query.h"
#include "platform/win32/message_wait.h"
#include "platform/win32/socket_loop_http.h"
#include "platform/win32/text.h"
#include "support/sample_site_players.h"
#include "support/win32/message_boxes.h"
#include "support/win32/wait_limit.h"
#include "support/win32/window_fixture.h"

namespace {

using sample_site::Player;

// The value labels in the order of the table's nine fields.
constexpr const char* kValueLabels[] = {"Label17", "Label9",  "Label10", "Label11", "Label12",
                                        "Label13", "Label14", "Label15", "Label16"};

const std::vector<Player>& Players() {
    static const std::vector<Player> players = sample_site::ReadPlayers(SAMPLE_SITE "/players.txt");
    return players;
}

std::vector<std::wstring> FieldsOf(const Player& player) {
    std::vector<std::wstring> fields;
    for (const std::string& field : player.fields) fields.push_back(WideFromUtf8(field));
    return fields;
}

class SampleSiteTest : public WindowTest {
protected:
    SampleSiteTest() { http_.TimeOutMs = kQueryTimeOutMs; }

    void Query(MainForm& form) override {
        RunLadderQuery(form, [this](const std::string& address) {
            asked_ = address;
            if (overIpv6_) asked_.replace(0, kLoopback.size(), "http://[::1]");
            const LadderAnswer answer = http_.Get(asked_);
            status_ = answer.status;
            return *answer.body;
        });
    }

    // Types `text` with the radio button of its kind checked and starts the query with Enter in
    // the input box or a click of the button; returns the boxes the query showed.
    std::vector<SeenBox> Ask(bool byUid, const std::string& text, bool enter) {
        SendMessageW(Control(byUid ? "UIDRB" : "UserNameRB"), BM_CLICK, 0, 0);
        SetWindowTextW(Control("UserNameUIDEdit"), WideFromUtf8(text).c_str());
        MessageBoxCloser closer;
        const WaitLimit limit("the query for \"" + text + "\" and its boxes");
        if (enter) {
            SetFocus(Control("UserNameUIDEdit"));
            PressKey(VK_RETURN);
        } else {
            SendMessageW(Control("LadderInfo"), BM_CLICK, 0, 0);
            Pump();
        }
        return closer.Seen();
    }

    std::vector<std::wstring> Shown() {
        std::vector<std::wstring> shown;
        for (const char* label : kValueLabels) shown.push_back(form_->Text(label));
        return shown;
    }

    std::string Body() { return std::string(form_->Lines().Text()); }

    static std::string Page(const Player& player) {
        return FileBytes(SAMPLE_SITE "/pages/" + player.page);
    }

    // The built-in ladder host is an address of 127.0.0.1, which the site also serves on ::1.
    static constexpr std::string_view kLoopback = "http://127.0.0.1";

    MessageWait wait_{application_};
    SocketLoopHttp http_{nullptr, &wait_};
    int status_ = -1;        // of the last GET
    bool overIpv6_ = false;  // each query goes to the site at ::1 instead
    std::string asked_;      // the address of the last GET
};

TEST_F(SampleSiteTest, EveryPlayerByNameAndByUid) {
    const std::wstring title = WideFromUtf8(form::kApplicationTitle);
    ASSERT_FALSE(Players().empty());
    for (const Player& player : Players()) {
        for (const bool byUid : {false, true}) {
            SCOPED_TRACE(player.page + (byUid ? " by UID" : " by name"));
            // Values of an earlier query, so that a page left unparsed shows.
            for (const char* label : kValueLabels) form_->SetCaption(label, L"stale");
            // The row without a name is the page of every other query.
            const std::string& key = byUid ? player.Uid() : player.Name();
            const std::string typed = !key.empty() ? key : byUid ? "99999" : "Nobody";
            const std::vector<SeenBox> boxes = Ask(byUid, typed, !byUid);

            EXPECT_EQ(status_, player.status);
            EXPECT_TRUE(Body() == Page(player)) << "the line store holds the page as it came";
            EXPECT_EQ(Shown(), FieldsOf(player));
            if (player.serverError.empty()) {
                EXPECT_TRUE(boxes.empty()) << Utf8FromWide(boxes[0].text);
            } else {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, WideFromUtf8(player.serverError));
                EXPECT_EQ(boxes[0].caption, title);
                EXPECT_EQ(boxes[0].icon, nullptr);
            }
            // One query gone wrong is enough: the rest would each wait as long.
            if (HasFailure()) return;
        }
    }
}

// The site knows the name only as its Windows-1251 bytes, percent-encoded; nginx logs the
// request line as it came.
TEST_F(SampleSiteTest, ACyrillicNameGoesAsItsWindows1251BytesPercentEncoded) {
    const Player& vasya = sample_site::PlayerOnPage(Players(), "vasya.html");
    const std::string query = "/index.php?username=%C2%E0%F1%FF%20%CF%F3%EF%EA%E8%ED";
    // The command line's tests query the same site meanwhile, so the line is looked for among
    // those logged since this query began, not taken to be the last.
    const size_t logged = FileBytes(SAMPLE_SITE_RUN "/access.log").size();
    Ask(false, " " + vasya.Name() + "  ", true);
    EXPECT_EQ(form_->Text("Edit1"), WideFromUtf8("http://" + form_->LadderHost() + query));
    EXPECT_EQ(Shown(), FieldsOf(vasya));
    const std::string line = "\nGET " + query + " HTTP/1.0\n";
    // nginx writes the line once the answer has gone, at most a moment after the GET returns,
    // and each line whole, so what came since the query began starts a line.
    const auto since = [logged] {
        return "\n" + FileBytes(SAMPLE_SITE_RUN "/access.log").substr(logged);
    };
    for (int i = 0; i < 100 && since().find(line) == std::string::npos; ++i) Sleep(20);
    EXPECT_NE(since().find(line), std::string::npos) << since();
}

// "Wanderer" is sent on to a loopback port where nothing listens.
TEST_F(SampleSiteTest, ADeadRedirectFailsTheConnectionAndKeepsThePreviousPlayer) {
    const Player& before = sample_site::PlayerOnPage(Players(), "glimmerfang.html");
    ASSERT_TRUE(Ask(false, before.Name(), false).empty());

    const std::vector<SeenBox> boxes = Ask(false, "Wanderer", true);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Connection Failed.");
    EXPECT_EQ(boxes[0].icon, LoadIconW(nullptr, IDI_HAND));
    EXPECT_EQ(Shown(), FieldsOf(before));
    EXPECT_TRUE(Body() == Page(before)) << "the line store keeps the previous page";
}

TEST_F(SampleSiteTest, ThePlayerComesOverIpv6) {
    const Player& player = sample_site::PlayerOnPage(Players(), "glimmerfang.html");
    ASSERT_EQ(form_->LadderHost().rfind("127.0.0.1:", 0), 0u) << form_->LadderHost();
    overIpv6_ = true;
    EXPECT_TRUE(Ask(false, player.Name(), true).empty());
    EXPECT_EQ(asked_.rfind("http://[::1]:", 0), 0u) << asked_;
    EXPECT_EQ(Shown(), FieldsOf(player));
}

// Quitting while a page comes a byte a second abandons the query: what came so far is neither
// parsed nor shown, and the quit stays for the program's own loop.
TEST_F(SampleSiteTest, QuittingDuringASlowAnswerParsesAndShowsNothing) {
    const Player& before = sample_site::PlayerOnPage(Players(), "glimmerfang.html");
    ASSERT_TRUE(Ask(false, before.Name(), false).empty());
    for (const char* label : kValueLabels) form_->SetCaption(label, L"stale");

    SetTimer(nullptr, 0, 1000, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        PostQuitMessage(0);
    });
    EXPECT_TRUE(Ask(false, "Slowpoke", true).empty());
    EXPECT_EQ(Shown(), std::vector<std::wstring>(std::size(kValueLabels), L"stale"));
    EXPECT_TRUE(Body() == Page(before)) << "the line store keeps the previous page";
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
