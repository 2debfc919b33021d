/*
 * Drives the Qt main form against a scripted HTTP server and checks what its nine value labels
 * show after a ladder query. The cases cover parsed profile and stats values, text wide enough to
 * be seen whole, a server error line boxed before any field changes, page text decoded and shown
 * as plain text, and an empty answer clearing the fields and the memo. Each test builds a
 * ScriptedServer from canned answers, one per click, and hands it to the fixture with UseServer.
 * It then clicks LadderInfo. ValueCaptions reads the labels in one fixed order, so a whole result
 * compares as a single list.
 */
#include <QImage>

#include "gui/qt/memo.h"
#include "platform/qt/label.h"
#include "support/main_form_fixture.h"
#include "support/profile_page_fixture.h"

namespace {

using namespace fixture;

// Reads the nine value labels in the order the expected lists use: Label17 first, then Label9
// through Label16. A reorder here must be matched in every expected list and in the indexes 1 and
// 6 used further down.
QStringList ValueCaptions(const TMainForm& form) {
    QStringList captions;
    for (const TLabel* label : {form.Label17, form.Label9, form.Label10, form.Label11, form.Label12,
                                form.Label13, form.Label14, form.Label15, form.Label16}) {
        captions << label->Caption();
    }
    return captions;
}

// The one answer carries a profile line and a stats line with the fixture's default values. The
// expected list shows how those values land in ValueCaptions order.
TEST_F(MainFormTest, ProfilePageFillsAllNineFields) {
    ScriptedServer server({OneAnswer(HttpAnswer(Page({ProfileLine(), StatsLine()})))});
    UseServer(server);
    form->LadderInfo->click();
    EXPECT_EQ(ValueCaptions(*form),
              QStringList({"Vasya", "807", "12", "34567", "89", "RU", "61", "39", "61%"}));
}

// One past the rightmost column of `image` that holds a pixel other than the background colour.
int InkedWidth(const QImage& image, QRgb background) {
    // Scans columns from the right so that the first inked column found ends the search. An image
    // holding only background, or of zero width, gives 0.
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != background) return x + 1;
        }
    }
    return 0;
}

// What a person sees of the label's text: the label as drawn, against the same label given all
// the room it could want. Both must show the same pixels, so no part of the text is cut off.
void ExpectWholeTextShown(TLabel& label) {
    // Taken from the label's own palette, so only the text's pixels count as ink.
    const QRgb background = label.palette().color(QPalette::Window).rgb();
    const int shown = InkedWidth(label.grab().toImage(), background);
    const QSize size = label.size();
    // An extra 300 pixels gives the text room to draw in full. If the label as sized clips it, the
    // wide grab reaches further right than the narrow one.
    label.resize(size.width() + 300, size.height());
    const int whole = InkedWidth(label.grab().toImage(), background);
    // Restores the size so later checks see the label's own geometry.
    label.resize(size);
    EXPECT_GT(whole, 0) << "no text drawn for " << label.Caption().toStdString();
    EXPECT_EQ(shown, whole) << label.objectName().toStdString() << " cuts \""
                            << label.Caption().toStdString() << "\" off";
    // A measure that does not depend on drawing: the label must be at least as wide as the
    // caption's advance in its own font.
    EXPECT_GE(label.width(), label.fontMetrics().horizontalAdvance(label.Caption()));
}

// Each value label grows to its value, and again to a longer value of the next query.
TEST_F(MainFormTest, EveryValueIsShownWholeAfterAQuery) {
    // Every value in the second answer is longer than in the first, so labels sized for the first
    // query must grow again.
    ScriptedServer server(
        {OneAnswer(HttpAnswer(Page({ProfileLine(), StatsLine()}))),
         OneAnswer(HttpAnswer(Page(
             {ProfileLine("Vasya Pupkin the Third", "80712345", "123", "345678901", "98765", "UA"),
              StatsLine("6100000", "3900000", "61.05%")})))});
    UseServer(server);
    for (int query = 0; query < 2; ++query) {
        form->LadderInfo->click();
        for (TLabel* label :
             {form->Label17, form->Label9, form->Label10, form->Label11, form->Label12,
              form->Label13, form->Label14, form->Label15, form->Label16}) {
            // An empty caption draws no ink and would fail ExpectWholeTextShown with a less
            // telling message, so it is caught here first.
            ASSERT_FALSE(label->Caption().isEmpty()) << label->objectName().toStdString();
            ExpectWholeTextShown(*label);
        }
    }
    EXPECT_EQ(form->Label17->Caption(), QStringLiteral("Vasya Pupkin the Third"));
}

TEST_F(MainFormTest, ServerErrorIsShownBeforeAnyFieldChanges) {
    // The markup inside the line must come through in the box as literal text, which the PlainText
    // format check below confirms.
    const QByteArray crash = "PHP has encountered an Access Violation at 0040B2C1 <b>x</b>";
    ScriptedServer server(
        {OneAnswer(HttpAnswer(Page({crash, ProfileLine(), crash, StatsLine()}), "404 Not Found"))});
    UseServer(server);
    QStringList whileOpen;
    const auto boxes =
        AnswerBoxes([&] { form->LadderInfo->click(); }, [&] { whileOpen = ValueCaptions(*form); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromLatin1(crash));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Skorvik v.0.1"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes[0].format, Qt::PlainText);
    // While the box is up all nine fields are still empty. After it closes, index 1 (Label9) and
    // index 6 (Label14) hold the parsed values.
    EXPECT_EQ(whileOpen, QStringList(9, QString()));
    EXPECT_EQ(ValueCaptions(*form)[1], QStringLiteral("807"));
    EXPECT_EQ(ValueCaptions(*form)[6], QStringLiteral("61"));
}

TEST_F(MainFormTest, PageTextShowsAsPlainTextDecodedFromWindows1251) {
    ScriptedServer server(
        {OneAnswer(HttpAnswer(Page({ProfileLine("<b>\xC2\xE0\xF1\xFF</b>", "<i>1</i>")})))});
    UseServer(server);
    form->LadderInfo->click();
    EXPECT_EQ(form->Label17->Caption(), QStringLiteral("<b>Вася</b>"));
    EXPECT_EQ(form->Label9->Caption(), QStringLiteral("<i>1</i>"));
    // The plain-text format is what keeps the tags visible rather than rendered.
    EXPECT_EQ(form->Label17->textFormat(), Qt::PlainText);
}

TEST_F(MainFormTest, EmptyAnswerEmptiesTheFields) {
    ScriptedServer server({OneAnswer(HttpAnswer(Page({ProfileLine(), StatsLine()}))),
                           {step::readRequest(), step::close()}});
    UseServer(server);
    form->LadderInfo->click();
    // Confirms the first query filled the fields, so the emptiness checked after the second click
    // comes from that click.
    ASSERT_EQ(form->Label9->Caption(), QStringLiteral("807"));
    form->LadderInfo->click();
    EXPECT_EQ(form->Memo1->Lines().Count(), 0);
    EXPECT_EQ(ValueCaptions(*form), QStringList(9, QString()));
}

}  // namespace
