/*
 * Tests of the Qt main window on the MainFormTest fixture, which supplies a shown `form`. A table
 * of every control drives PlaceTest, which checks parent, position, size, font, colour, visibility
 * and tab stop. Further tests cover the starting state, tab order, which keys start a query, the
 * address sent, failures, refusals, closing mid-query and error wording. Queries go to a
 * ScriptedServer installed with UseServer, whose accepted connections and request texts the tests
 * read. AnswerBoxes wraps any action that may open a message box, recording each box and answering
 * it with OK so that the action returns.
 */
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

#include "core/error/exception.h"
#include "gui/qt/memo.h"
#include "platform/qt/application.h"
#include "platform/qt/label.h"
#include "support/main_form_fixture.h"
#include "support/profile_page_fixture.h"

namespace {

using namespace fixture;

// Captions of these nine value labels stay empty until a query fills them.
const char* const kValueLabels[] = {"Label9",  "Label10", "Label11", "Label12", "Label13",
                                    "Label14", "Label15", "Label16", "Label17"};

struct PlaceCase {
    const char* name;
    const char* parent;  // nullptr: the window
    QRect place;         // for a label that sizes itself to its text, the width and height are
    bool sizesToText;    // the least that holds its text in the face used here
    bool button;         // the query button's 10-point bold face, else the window's 8 points
    std::optional<QColor> colour;  // nullopt: the system's window text colour
    bool visible;
    bool tabStop;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

// Caption text colours: purple for the captions in GroupBox2, green in GroupBox3, blue for Label17
// and red for the value Label16.
const QColor kPurple(128, 0, 128);
const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

// Every control of the window, one a row, in the order the layout declares them.
const PlaceCase kPlaces[] = {
    {"GroupBox1", nullptr, {8, 8, 209, 81}, false, false, {}, true, false},
    {"UserNameRB", "GroupBox1", {16, 16, 121, 25}, false, false, {}, true, true},
    {"UIDRB", "GroupBox1", {144, 16, 41, 25}, false, false, {}, true, false},
    {"UserNameUIDEdit", "GroupBox1", {16, 48, 177, 21}, false, false, {}, true, true},
    {"Memo1", nullptr, {200, 8, 49, 41}, false, false, {}, false, false},
    {"LadderInfo", nullptr, {40, 96, 145, 33}, false, true, {}, true, true},
    {"Edit1", nullptr, {192, 96, 33, 21}, false, false, {}, false, false},
    {"Label18", nullptr, {192, 120, 0, 0}, true, false, {}, false, false},
    {"GroupBox2", nullptr, {232, 8, 209, 121}, false, false, {}, true, false},
    {"Label17", "GroupBox2", {16, 16, 0, 0}, true, false, kBlue, true, false},
    {"Label1", "GroupBox2", {16, 32, 0, 0}, true, false, kPurple, true, false},
    {"Label9", "GroupBox2", {80, 32, 0, 0}, true, false, {}, true, false},
    {"Label2", "GroupBox2", {16, 48, 0, 0}, true, false, kPurple, true, false},
    {"Label10", "GroupBox2", {80, 48, 0, 0}, true, false, {}, true, false},
    {"Label3", "GroupBox2", {16, 64, 0, 0}, true, false, kPurple, true, false},
    {"Label11", "GroupBox2", {80, 64, 0, 0}, true, false, {}, true, false},
    {"Label4", "GroupBox2", {16, 80, 0, 0}, true, false, kPurple, true, false},
    {"Label12", "GroupBox2", {80, 80, 0, 0}, true, false, {}, true, false},
    {"Label5", "GroupBox2", {16, 96, 0, 0}, true, false, kPurple, true, false},
    {"Label13", "GroupBox2", {80, 96, 0, 0}, true, false, {}, true, false},
    {"GroupBox3", nullptr, {456, 8, 209, 121}, false, false, {}, true, false},
    {"Label6", "GroupBox3", {16, 32, 0, 0}, true, false, kGreen, true, false},
    {"Label14", "GroupBox3", {104, 32, 0, 0}, true, false, {}, true, false},
    {"Label7", "GroupBox3", {16, 56, 0, 0}, true, false, kGreen, true, false},
    {"Label15", "GroupBox3", {104, 56, 0, 0}, true, false, {}, true, false},
    {"Label8", "GroupBox3", {16, 80, 0, 0}, true, false, kGreen, true, false},
    {"Label16", "GroupBox3", {104, 80, 0, 0}, true, false, kRed, true, false},
};

class PlaceTest : public MainFormTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceTest, StandsWhereTheLayoutPutsIt) {
    const PlaceCase& c = GetParam();
    // Controls are found by object name anywhere under the form and their parent is checked on its
    // own, so a control moved to another group box fails on parent rather than on lookup.
    auto* control = form->findChild<QWidget*>(QLatin1StringView(c.name));
    ASSERT_NE(control, nullptr);
    const QWidget* parent =
        c.parent ? form->findChild<QWidget*>(QLatin1StringView(c.parent)) : form.get();
    EXPECT_EQ(control->parentWidget(), parent);
    EXPECT_EQ(control->pos(), c.place.topLeft());
    // Labels that size to their text are given 0 by 0 in the table, so only lower bounds from the
    // font's metrics are checked: at least the caption's advance wide and one line high.
    if (c.sizesToText) {
        const QString text = static_cast<TLabel*>(control)->Caption();
        const QFontMetrics metrics(control->font());
        EXPECT_GE(control->width(), metrics.horizontalAdvance(text)) << text.toStdString();
        EXPECT_GE(control->height(), metrics.height());
    } else {
        EXPECT_EQ(control->size(), c.place.size());
    }
    EXPECT_EQ(control->font().pointSize(), c.button ? 10 : 8);
    EXPECT_EQ(control->font().bold(), c.button);
    EXPECT_EQ(control->font().family(), form->font().family());
    // A row without a colour must show the window's own text colour, read from the form's palette
    // at run time.
    EXPECT_EQ(control->palette().color(QPalette::WindowText),
              c.colour.value_or(form->palette().color(QPalette::WindowText)));
    EXPECT_EQ(control->isVisible(), c.visible);
    // UIDRB is expected to be no tab stop at start, so its focus policy must lack TabFocus then;
    // hidden controls never count.
    const bool tabStop = control->isVisible() && control->isEnabled() &&
                         (control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
    EXPECT_EQ(tabStop, c.tabStop);
}

INSTANTIATE_TEST_SUITE_P(Layout, PlaceTest, testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// Besides placing, the window starts titled and fixed at 674 by 136 through equal minimum and
// maximum sizes, with a minimize but no maximize button, UserNameRB checked, an empty box and no
// values.
TEST_F(MainFormTest, StartsInTheStateTheLayoutGives) {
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
    // Label18 carries its caption from the start though it is hidden, as are Memo1 and Edit1;
    // later tests read Memo1 for the raw page and Edit1 for the requested address.
    EXPECT_EQ(form->Label18->Caption(), QStringLiteral("\">"));
    for (QWidget* hidden : {static_cast<QWidget*>(form->Memo1), static_cast<QWidget*>(form->Edit1),
                            static_cast<QWidget*>(form->Label18)}) {
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    }
    for (const char* name : kValueLabels) {
        EXPECT_TRUE(form->findChild<TLabel*>(name)->Caption().isEmpty()) << name;
    }
    EXPECT_EQ(form->Memo1->Lines().Count(), 0);
}

// Tab cycles box, button and the checked radio button only; after UIDRB is checked, Tab from the
// button reaches UIDRB instead of UserNameRB.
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

// One key press: the control to focus, by object name; the key with its modifiers; and how many
// connections the server must then have accepted.
struct KeyCase {
    const char* name;
    const char* target;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int queries;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Return and keypad Enter in the box, and Return or Space on the button, start one query;
// Ctrl+Return, a letter and Return on a radio button start none.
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
    // The blanks around the name must survive in the box whether or not a query runs; Label9 reads
    // 807 from ProfileLine's page only after a query.
    form->UserNameUIDEdit->setText(QStringLiteral(" Vasya "));
    auto* target = form->findChild<QWidget*>(c.target);
    target->setFocus();
    QTest::keyClick(target, c.key, c.modifiers);
    EXPECT_EQ(server.connectionsAccepted(), c.queries);
    EXPECT_EQ(form->Label9->Caption(), c.queries ? QStringLiteral("807") : QString());
    if (c.key != Qt::Key_A) {
        EXPECT_EQ(form->UserNameUIDEdit->text(), QStringLiteral(" Vasya "));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTest, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// In UID mode the box text becomes the uid parameter of an HTTP/1.0 GET, and Edit1 shows the full
// address on the scripted server.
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
    // The second script answers the second query with a redirect to a closed loopback port, so
    // that query fails only when following it; both addresses end with username=Other, which is
    // all the Edit1 check relies on.
    ScriptedServer server({OneAnswer(HttpAnswer(page)),
                           RedirectTo(QStringLiteral("http://127.0.0.1:%1/index.php?username=Other")
                                          .arg(closedLoopbackPort()))});
    UseServer(server);
    form->LadderInfo->click();
    ASSERT_EQ(form->Label9->Caption(), QStringLiteral("807"));

    form->UserNameUIDEdit->setText(QStringLiteral("Other"));
    const auto boxes = AnswerBoxes([&] { form->LadderInfo->click(); });

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Skorvik v.0.1"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Connection Failed."));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].buttons, 1);
    // After the failure the memo and labels still show the first page, and the button is enabled
    // for another try.
    EXPECT_EQ(form->Memo1->Text(), page);
    EXPECT_EQ(form->Label9->Caption(), QStringLiteral("807"));
    EXPECT_EQ(form->Label14->Caption(), QStringLiteral("61"));
    EXPECT_TRUE(form->Edit1->text().endsWith(QStringLiteral("username=Other")));
    EXPECT_TRUE(form->LadderInfo->isEnabled());
}

// The emoji has no Windows-1251 form, so the query is refused with a stop box before any
// connection is accepted.
TEST_F(MainFormTest, TextWithoutWindows1251FormIsRefusedBeforeAnythingIsSent) {
    ScriptedServer server({OneAnswer(HttpAnswer(""))});
    UseServer(server);
    form->UserNameUIDEdit->setText(QStringLiteral("Vasya\U0001F600"));
    const auto boxes = AnswerBoxes([&] { form->LadderInfo->click(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(server.connectionsAccepted(), 0);
}

TEST_F(MainFormTest, SecondQueryDuringAWaitIsRefusedAndTheFirstCompletes) {
    const QByteArray answer = HttpAnswer(Page({ProfileLine()}));
    // The server sleeps 300 ms before answering; the timer's click at 50 ms lands during that
    // wait, which must keep the event loop running for the timer to fire at all.
    ScriptedServer server({{step::readRequest(), step::sleep(std::chrono::milliseconds(300)),
                            step::send(answer), step::close()}});
    UseServer(server);
    QTimer::singleShot(50, form.get(), [&] { form->LadderInfo->click(); });
    const auto boxes = AnswerBoxes([&] { form->LadderInfo->click(); });
    ASSERT_EQ(boxes.size(), 1u);
    // The second click yields a single refusal box while the server sees one connection and the
    // first query still fills Label9.
    EXPECT_EQ(boxes[0].text, QStringLiteral("Already connected."));
    EXPECT_EQ(server.connectionsAccepted(), 1);
    EXPECT_EQ(form->Label9->Caption(), QStringLiteral("807"));
}

TEST_F(MainFormTest, ClosingDuringAWaitAbandonsTheQueryWithoutABox) {
    // The server reads the request and holds the connection open without answering, so closing the
    // form at 100 ms is what ends the wait; no box may show and NMHTTP1 must be idle afterwards.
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

// Traced by the last-code rule stated below: "Why?" ends in 0x3F, above 0x2E, so it becomes
// "Why?."; "a," ends in 0x2C, below, so it stays; "Done." ends in the full stop itself and stays;
// an empty message has no last code and yields an empty box.
const ErrorTextCase kErrorTextCases[] = {
    {"letter_gets_a_full_stop", QStringLiteral("Connection Failed"),
     QStringLiteral("Connection Failed.")},
    {"digit_gets_a_full_stop", QStringLiteral("Unknown Error No. 7"),
     QStringLiteral("Unknown Error No. 7.")},
    {"full_stop_stays", QStringLiteral("Done."), QStringLiteral("Done.")},
    {"exclamation_stays", QStringLiteral("Stop!"), QStringLiteral("Stop!")},
    {"bracket_stays", QStringLiteral("(x)"), QStringLiteral("(x)")},
    // The rule is the last code against "." (0x2E), not letters and digits: both its
    // neighbours, and signs and letters on either side of it.
    {"hyphen_below_the_full_stop_stays", QStringLiteral("a-"), QStringLiteral("a-")},
    {"slash_above_the_full_stop_gets_one", QStringLiteral("a/"), QStringLiteral("a/.")},
    {"comma_stays", QStringLiteral("a,"), QStringLiteral("a,")},
    {"trailing_blank_stays", QStringLiteral("a "), QStringLiteral("a ")},
    {"colon_gets_a_full_stop", QStringLiteral("Error:"), QStringLiteral("Error:.")},
    {"question_mark_gets_a_full_stop", QStringLiteral("Why?"), QStringLiteral("Why?.")},
    {"greater_than_gets_a_full_stop", QStringLiteral("<b>"), QStringLiteral("<b>.")},
    {"cyrillic_letter_gets_a_full_stop", QStringLiteral("Ошибка сети"),
     QStringLiteral("Ошибка сети.")},
    {"empty_stays_empty", QString(), QString()},
};

class ErrorTextTest : public MainFormTest, public testing::WithParamInterface<ErrorTextCase> {};

TEST_P(ErrorTextTest, ShowsTheMessageInAStopBox) {
    const ErrorTextCase& c = GetParam();
    // Dispatch runs the handler; the socket error it throws must reach the user as one critical
    // box with one button and plain-text format, so "<b>." shows literally.
    const auto boxes = AnswerBoxes(
        [&] { Application->Dispatch([&] { throw ESockError(c.message.toStdString()); }); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.shown);
    EXPECT_EQ(boxes[0].format, Qt::PlainText);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].buttons, 1);
}

INSTANTIATE_TEST_SUITE_P(Messages, ErrorTextTest, testing::ValuesIn(kErrorTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFormTest, AbortEndsAHandlerSilently) {
    const auto boxes =
        AnswerBoxes([] { Application->Dispatch([] { throw EAbort(std::string()); }); });
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
