/*
 * Runs the main window against the sample site end to end. Each Query picks the name or UID
 * button, types its text and presses Return. The memo must then hold the sample page's bytes, and
 * the nine labels must show the fields of the player that page belongs to. Any message box must
 * carry that player's server error, and no other window may stay open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/query/ladder_host.h"
#include "gui/qt/main_form.h"
#include "gui/qt/memo.h"
#include "platform/qt/label.h"
#include "support/modal_boxes.h"
#include "support/run_cli.h"
#include "support/sample_site_players.h"
#include "support/window_watch.h"

namespace {

// A query; what its page must show comes from the sample site's own table.
struct Query {
    const char* name;
    // Typed into the edit exactly as written, leading and trailing spaces included.
    QString typed;
    bool byUid;
    // Sample page expected in the memo; its player's row in players.txt gives the expected fields
    // and server error.
    const char* page;
};

void PrintTo(const Query& c, std::ostream* os) { *os << c.name; }

const Query kQueries[] = {
    {"latin_name", "Glimmerfang", false, "glimmerfang.html"},
    {"cyrillic_name", "  Вася Пупкин ", false, "vasya.html"},
    {"by_uid", "20517", true, "vasya.html"},
    {"no_country", "31008", true, "ghost42.html"},
    {"server_error_first", "Snow Leopard", false, "snowleopard.html"},
    {"unknown_player_gives_404_page", "Nobody", false, "notfound.html"},
};

const sample_site::Player& PlayerOnPage(const char* page) {
    // Read once, on the first call, and kept for every later case.
    static const std::vector<sample_site::Player> players =
        sample_site::ReadPlayers(SAMPLE_SITE "/players.txt");
    return sample_site::PlayerOnPage(players, page);
}

class WindowAgainstSampleSite : public testing::TestWithParam<Query> {};

TEST_P(WindowAgainstSampleSite, ShowsThePlayersStanding) {
    const Query& p = GetParam();
    const sample_site::Player& player = PlayerOnPage(p.page);
    const WindowWatch watch;
    TMainForm form(BuiltInLadderHost());
    form.show();
    QApplication::setActiveWindow(&form);
    // Values of an earlier query, so that a page left unparsed (a 404 page, say) shows.
    TLabel* const values[] = {form.Label17, form.Label9,  form.Label10, form.Label11, form.Label12,
                              form.Label13, form.Label14, form.Label15, form.Label16};
    for (TLabel* label : values) label->SetCaption(QStringLiteral("stale"));
    (p.byUid ? form.UIDRB : form.UserNameRB)->setChecked(true);
    form.UserNameUIDEdit->setText(p.typed);
    // The Return press runs inside AnswerBoxes, whose result is checked below against the player's
    // server error.
    const auto boxes = AnswerBoxes([&] { QTest::keyClick(form.UserNameUIDEdit, Qt::Key_Return); });

    EXPECT_EQ(form.Memo1->Text(), QByteArray::fromStdString(SamplePage(p.page)));
    QStringList shown;
    for (const TLabel* label : values) shown << label->Caption();
    QStringList fields;
    for (const std::string& field : player.fields) fields << QString::fromStdString(field);
    // Labels are compared in the order of values, which must match the order of the fields in the
    // player's row.
    EXPECT_EQ(shown, fields);
    ASSERT_EQ(boxes.size(), player.serverError.empty() ? 0u : 1u);
    if (!boxes.empty()) {
        EXPECT_EQ(boxes[0].text, QString::fromStdString(player.serverError));
    }
    EXPECT_TRUE(OpenWindowsExcept(&form).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Players, WindowAgainstSampleSite, testing::ValuesIn(kQueries),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
