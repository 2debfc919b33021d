#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/main_form.h"
#include "app/memo.h"
#include "platform/qt/label.h"
#include "run_cli.h"
#include "support/modal_boxes.h"

namespace {

struct Player {
    const char* name;
    QString typed;
    bool byUid;
    const char* page;
    QStringList fields;  // name, UID, level, EXP, rank, country, wins, losses, win %
    QString serverError = {};
};

void PrintTo(const Player& c, std::ostream* os) { *os << c.name; }

const QStringList kVasya = {"Вася Пупкин", "20517", "14",  "35120", "187",
                            "RU",          "96",    "131", "42.3%"};

const Player kPlayers[] = {
    {"latin_name",
     "Glimmerfang",
     false,
     "glimmerfang.html",
     {"Glimmerfang", "10234", "27", "184230", "12", "DE", "412", "260", "61.3%"}},
    {"cyrillic_name", "  Вася Пупкин ", false, "vasya.html", kVasya},
    {"by_uid", "20517", true, "vasya.html", kVasya},
    {"no_country",
     "31008",
     true,
     "ghost42.html",
     {"Ghost~42", "31008", "9", "12875", "402", "", "38", "33", "53.5%"}},
    {"server_error_first",
     "Snow Leopard",
     false,
     "snowleopard.html",
     {"Snow Leopard", "40961", "31", "251904", "3", "UA", "655", "298", "68.7%"},
     "PHP has encountered an Access Violation at 0x0040B2C1"},
    {"unknown_player_gives_404_page", "Nobody", false, "notfound.html", QStringList(9, QString())},
};

class WindowAgainstSampleSite : public testing::TestWithParam<Player> {};

TEST_P(WindowAgainstSampleSite, ShowsThePlayersStanding) {
    const Player& p = GetParam();
    TMainForm form;
    form.show();
    QApplication::setActiveWindow(&form);
    // Values of an earlier query, so that a page left unparsed (a 404 page, say) shows.
    TLabel* const values[] = {form.Label17, form.Label9,  form.Label10, form.Label11, form.Label12,
                              form.Label13, form.Label14, form.Label15, form.Label16};
    for (TLabel* label : values) label->SetCaption(QStringLiteral("stale"));
    (p.byUid ? form.UIDRB : form.UserNameRB)->setChecked(true);
    form.UserNameUIDEdit->setText(p.typed);
    const auto boxes = AnswerBoxes([&] { QTest::keyClick(form.UserNameUIDEdit, Qt::Key_Return); });

    EXPECT_EQ(form.Memo1->Text(), SamplePage(QString::fromLatin1(p.page)));
    QStringList shown;
    for (const TLabel* label : values) shown << label->Caption();
    EXPECT_EQ(shown, p.fields);
    ASSERT_EQ(boxes.size(), p.serverError.isEmpty() ? 0u : 1u);
    if (!boxes.empty()) {
        EXPECT_EQ(boxes[0].text, p.serverError);
    }
    EXPECT_TRUE(OpenWindowsExcept(&form).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Players, WindowAgainstSampleSite, testing::ValuesIn(kPlayers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
