/*
 * Tests of the main window on the MainFormTest fixture, which supplies a shown `form`. A test that
 * queries first builds a ScriptedServer from per-connection scripts and calls UseServer, then
 * reads the server's accepted connections and request texts. AnswerBoxes wraps any action that may
 * open a message box, recording each box and answering it with OK so that the action can return.
 * The tests cover the starting state, tab order, which keys start a query, the address sent,
 * failures, refusals, closing mid-query and the wording of error boxes.
 */
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/memo.h"
#include "platform/exception.h"
#include "platform/gui/application.h"
#include "platform/gui/label.h"
#include "profile_page_fixture.h"
#include "support/main_form_fixture.h"

namespace {

using namespace fixture;

// The nine labels that hold a query's values; each caption must be empty until a query fills it.
const char* const kValueLabels[] = {"Label9",  "Label10", "Label11", "Label12", "Label13",
                                    "Label14", "Label15", "Label16", "Label17"};

TEST_F(MainFormTest, StartsWithEveryControlInPlace) {
    // Each name must resolve to a QWidget child of the form; the HTTP component is looked up by
    // its own type instead.
    const char* const names[] = {
        "GroupBox1", "UserNameRB", "UIDRB",   "UserNameUIDEdit", "Memo1",   "LadderInfo",
        "Edit1",     "GroupBox2",  "Label1",  "Label2",          "Label3",  "Label4",
        "Label5",    "GroupBox3",  "Label6",  "Label7",          "Label8",  "Label9",
        "Label10",   "Label11",    "Label12", "Label13",         "Label14", "Label15",
        "Label16",   "Label17",    "Label18"};
    for (const char* name : names) EXPECT_NE(form->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_NE(form->findChild<TNMHTTP*>("NMHTTP1"), nullptr);

    EXPECT_EQ(form->windowTitle(), QStringLiteral("Skorvik, версия 0.1"));
    EXPECT_EQ(form->size(), QSize(674, 136));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(form->UserNameRB->isChecked());
    EXPECT_FALSE(form->UIDRB->isChecked());
    EXPECT_TRUE(form->UserNameUIDEdit->text().isEmpty());
    EXPECT_EQ(form->LadderInfo->text(), QStringLiteral("Получить данные"));
    EXPECT_EQ(form->Label18->Caption(), QStringLiteral("\">"));
    // Memo1, Edit1 and Label18 exist but are hidden: later tests read Memo1 for the raw page and
    // Edit1 for the requested address.
    for (QWidget* hidden : {static_cast<QWidget*>(form->Memo1), static_cast<QWidget*>(form->Edit1),
                            static_cast<QWidget*>(form->Label18)}) {
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    }
    for (const char* name : kValueLabels) {
        EXPECT_TRUE(form->findChild<TLabel*>(name)->Caption().isEmpty()) << name;
    }
    EXPECT_EQ(form->Memo1->Lines().Count(), 0);
}

// Only the checked radio button sits in the tab cycle: with UserNameRB checked, Tab runs box,
// button, UserNameRB; once UIDRB is checked, Tab from the button lands on UIDRB instead.
TEST_F(MainFormTest, FocusStartsOnTheCheckedModeAndTabCyclesThreeControls) {
    EXPECT_EQ(QApplication::focusWidget(), form->UserNameRB);
    QWidget* expected[] = {form->UserNameUIDEdit, form->LadderInfo, form->UserNameRB};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    form->UIDRB->setChecked(true);
    form->LadderInfo->setFocus();
    QTest::keyClick(form->LadderInfo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->UIDRB);
}

struct KeyCase {
    const char* name;
    const char* target;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int queries;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Return and keypad Enter in the box start a query, as do Return and Space on the button;
// Ctrl+Return, a letter and Return on a radio button do not.
const KeyCase kKeyCases[] = {
    {"enter_in_the_box_queries", "UserNameUIDEdit", Qt::Key_Return, Qt::NoModifier, 1},
    {"keypad_enter_in_the_box_queries", "UserNameUIDEdit", Qt::Key_Enter, Qt::KeypadModifier, 1},
    {"ctrl_enter_in_the_box_types_a_line_feed", "UserNameUIDEdit", Qt::Key_Return,
     Qt::ControlModifier, 0},
    {"a_letter_in_the_box_does_not_query", "UserNameUIDEdit", Qt::Key_A, Qt::NoModifier, 0},
    {"enter_on_a_radio_button_does_nothing", "UserNameRB", Qt::Key_Return, Qt::NoModifier, 0},
    {"enter_on_the_button_clicks_it", "LadderInfo", Qt::Key_Return, Qt::NoModifier, 1},
    {"space_on_the_button_clicks_it", "LadderInfo", Qt::Key_Space, Qt::NoModifier, 1},
};

class KeyTest : public MainFormTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, StartsAQueryOnlyForEnter) {
    const KeyCase& c = GetParam();
    ScriptedServer server({OneAnswer(HttpAnswer(Page({ProfileLine()})))});
    UseServer(server);
    // The blanks around the name must stay in the box after a query; Label9 shows 807, the UID in
    // ProfileLine's page, only when the query ran.
    form->UserNameUIDEdit->setText(QStringLiteral(" Vasya "));
    auto* target = form->findChild<QWidget*>(c.target);
    target->setFocus();
    QTest::keyClick(target, c.key, c.modifiers);
    EXPECT_EQ(server.connectionsAccepted(), c.queries);
    EXPECT_EQ(form->Label9->Caption(), c.queries ? QStringLiteral("807") : QString());
    // Key_A types a letter into the box, so only the other keys must leave its text as set.
    if (c.key != Qt::Key_A) {
        EXPECT_EQ(form->UserNameUIDEdit->text(), QStringLiteral(" Vasya "));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTest, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With UIDRB checked, the box text goes into a uid parameter sent over HTTP/1.0, and Edit1 records
// the full address on the scripted server.
TEST_F(MainFormTest, QueryByUidSendsTheUidAddress) {
    ScriptedServer server({OneAnswer(HttpAnswer(""))});
    UseServer(server);
    form->UIDRB->setChecked(true);
    form->UserNameUIDEdit->setText(QStringLiteral("807"));
    form->LadderInfo->click();
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(server.requests()[0].startsWith("GET /index.php?uid=807 HTTP/1.0\r\n"));
    EXPECT_EQ(form->Edit1->text(), server.url(QStringLiteral("/index.php?uid=807")));
}

TEST_F(MainFormTest, FailedExchangeShowsTheErrorAndKeepsWhatWasShown) {
    const QByteArray page = Page({ProfileLine(), StatsLine()});
    ScriptedServer server({OneAnswer(HttpAnswer(page))});
    UseServer(server);
    form->LadderInfo->click();
    ASSERT_EQ(form->Label9->Caption(), QStringLiteral("807"));

    // A closed loopback port makes the second connection fail while the first query's values are
    // already on show.
    SetTestLadderHost(QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort()));
    form->UserNameUIDEdit->setText(QStringLiteral("Other"));
    const auto boxes = AnswerBoxes([&] { form->LadderInfo->click(); });

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Skorvik v.0.1"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Connection Failed."));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].buttons, 1);
    // The failed query leaves the memo and labels from the first page, yet Edit1 already holds the
    // new address and the button is enabled again for another try.
    EXPECT_EQ(form->Memo1->Text(), page);
    EXPECT_EQ(form->Label9->Caption(), QStringLiteral("807"));
    EXPECT_EQ(form->Label14->Caption(), QStringLiteral("61"));
    EXPECT_TRUE(form->Edit1->text().endsWith(QStringLiteral("username=Other")));
    EXPECT_TRUE(form->LadderInfo->isEnabled());
}

TEST_F(MainFormTest, TextWithoutWindows1251FormIsRefusedBeforeAnythingIsSent) {
    ScriptedServer server({OneAnswer(HttpAnswer(""))});
    UseServer(server);
    // The emoji has no Windows-1251 form, so the query stops with a stop box before any connection
    // is made.
    form->UserNameUIDEdit->setText(QStringLiteral("Vasya\U0001F600"));
    const auto boxes = AnswerBoxes([&] { form->LadderInfo->click(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(server.connectionsAccepted(), 0);
}

TEST_F(MainFormTest, SecondQueryDuringAWaitIsRefusedAndTheFirstCompletes) {
    const QByteArray answer = HttpAnswer(Page({ProfileLine()}));
    // The server waits 300 ms before answering, which keeps the first query waiting while the 50
    // ms timer clicks again; the timer can fire only because the wait keeps the event loop
    // running.
    ScriptedServer server({{step::readRequest(), step::sleep(std::chrono::milliseconds(300)),
                            step::send(answer), step::close()}});
    UseServer(server);
    QTimer::singleShot(50, form.get(), [&] { form->LadderInfo->click(); });
    const auto boxes = AnswerBoxes([&] { form->LadderInfo->click(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Already connected."));
    EXPECT_EQ(server.connectionsAccepted(), 1);
    EXPECT_EQ(form->Label9->Caption(), QStringLiteral("807"));
}

TEST_F(MainFormTest, ClosingDuringAWaitAbandonsTheQueryWithoutABox) {
    // The server reads the request and never answers, so only closing the form at 100 ms ends the
    // wait; no box may appear and the HTTP component must be idle afterwards.
    ScriptedServer server({{step::readRequest(), step::holdOpen()}});
    UseServer(server);
    QTimer::singleShot(100, form.get(), [&] { form->close(); });
    const auto boxes = AnswerBoxes([&] { form->LadderInfo->click(); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->NMHTTP1->Busy());
}

struct ErrorTextCase {
    const char* name;
    QString message;
    QString shown;
};

void PrintTo(const ErrorTextCase& c, std::ostream* os) { *os << c.name; }

// A letter or digit at the end gains a full stop; a full stop, exclamation mark or closing bracket
// stays as it is, and an empty message gives an empty box.
const ErrorTextCase kErrorTextCases[] = {
    {"letter_gets_a_full_stop", QStringLiteral("Connection Failed"),
     QStringLiteral("Connection Failed.")},
    {"digit_gets_a_full_stop", QStringLiteral("Unknown Error No. 7"),
     QStringLiteral("Unknown Error No. 7.")},
    {"full_stop_stays", QStringLiteral("Done."), QStringLiteral("Done.")},
    {"exclamation_stays", QStringLiteral("Stop!"), QStringLiteral("Stop!")},
    {"bracket_stays", QStringLiteral("(x)"), QStringLiteral("(x)")},
    {"empty_stays_empty", QString(), QString()},
};

class ErrorTextTest : public MainFormTest, public testing::WithParamInterface<ErrorTextCase> {};

TEST_P(ErrorTextTest, ShowsTheMessageInAStopBox) {
    const ErrorTextCase& c = GetParam();
    // Dispatch runs the handler and must show the socket error it throws in a box with plain-text
    // format, so the message is never read as markup.
    const auto boxes =
        AnswerBoxes([&] { Application->Dispatch([&] { throw ESockError(c.message); }); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.shown);
    EXPECT_EQ(boxes[0].format, Qt::PlainText);
}

INSTANTIATE_TEST_SUITE_P(Messages, ErrorTextTest, testing::ValuesIn(kErrorTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFormTest, AbortEndsAHandlerSilently) {
    const auto boxes = AnswerBoxes([] { Application->Dispatch([] { throw EAbort(QString()); }); });
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
