// Text coming in from the clipboard or a drop, and going out to it.
#include "RichTextTestSupport.h"

#include "pageview/RichEditClipboard.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

using namespace RichTextTest;

namespace {

// Concatenates the runs' text, so a check on the inserted text holds however the reader split it
// into runs.
QString Joined(const std::vector<CRichEditTextRun>& runs)
{
    QString text;
    for (const CRichEditTextRun& run : runs)
        text += run.text;
    return text;
}

} // namespace

TEST(RichEditClipboard, PlainTextTakesTheTypingAttributesAndOneKindOfBreak)
{
    QMimeData data;
    // CR LF, a lone CR, U+2028 and U+2029 each become a single LF, and the trailing LF is kept.
    data.setText(QString::fromUtf16(u"a\r\nb\rc\u2028d\u2029e\n"));
    const QTextCharFormat typing = TextFormat(30.0, Qt::red);
    const std::vector<CRichEditTextRun> runs = CRichEditClipboard::ReadMimeData(&data, typing);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "a\nb\nc\nd\ne\n");
    EXPECT_EQ(runs[0].format, typing);
}

TEST(RichEditClipboard, HtmlKeepsWhatATextObjectHoldsAndDropsTheRest)
{
    QMimeData data;
    // When both HTML and plain text are present, the HTML is read and the plain text is left
    // unused.
    data.setHtml("<p><b>bold</b><img src=\"/nonexistent/picture.png\"> <span style=\"color:#00ff00;"
                 "background-color:#ff0000\">green</span><sup>2</sup></p>"
                 "<table><tr><td>cell</td></tr></table>");
    data.setText("ignored");
    QTextCharFormat typing = TextFormat(30.0, Qt::red);
    // The typing format's list style is set so the test can check that runs taken from HTML carry
    // it.
    typing.setProperty(RichEditListStyleAttributeName, 1);
    const std::vector<CRichEditTextRun> runs = CRichEditClipboard::ReadMimeData(&data, typing);
    // A table's cells become lines; the paragraph that follows every table stays.
    EXPECT_EQ(Joined(runs), "bold green2\ncell\n");
    ASSERT_GE(runs.size(), 4u);
    // The HTML gives this run only its boldness, so its size and colour come from the typing
    // format.
    EXPECT_TRUE(CRichEditAttributes::FontOf(runs[0].format, QFont()).bold());
    EXPECT_EQ(runs[0].format.fontPointSize(), 30.0);
    EXPECT_EQ(runs[0].format.foreground().color(), QColor(Qt::red));
    const auto green = std::find_if(runs.begin(), runs.end(), [](const auto& run) { return run.text == "green"; });
    ASSERT_NE(green, runs.end());
    // The span's own colour replaces the typing colour, its background is dropped, the bold of the
    // earlier run does not carry over, and the list style still comes from the typing format.
    EXPECT_EQ(green->format.foreground().color(), QColor(0, 255, 0));
    EXPECT_FALSE(green->format.hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_FALSE(CRichEditAttributes::FontOf(green->format, QFont()).bold());
    EXPECT_EQ(CRichEditAttributes::ListStyleOf(green->format), 1);
    const auto script =
        std::find_if(runs.begin(), runs.end(), [](const auto& run) { return run.text.startsWith("2"); });
    ASSERT_NE(script, runs.end());
    // A sup element becomes superscript level 1.
    EXPECT_EQ(CRichEditAttributes::SuperscriptLevelOf(script->format), 1);
}

TEST(RichEditClipboard, NothingToInsertGivesNoRuns)
{
    // A null pointer, empty data and HTML holding only an image all give no runs.
    EXPECT_TRUE(CRichEditClipboard::ReadMimeData(nullptr, {}).empty());
    QMimeData empty;
    EXPECT_TRUE(CRichEditClipboard::ReadMimeData(&empty, {}).empty());
    QMimeData picture;
    picture.setHtml("<img src=\"x.png\">");
    EXPECT_TRUE(CRichEditClipboard::ReadMimeData(&picture, {}).empty());
    // HTML with nothing in it gives way to the plain text.
    picture.setText("plain");
    EXPECT_EQ(Joined(CRichEditClipboard::ReadMimeData(&picture, {})), "plain");
}

TEST(RichEditClipboard, CopiedTextReadsBackWithItsFormat)
{
    QTextDocument document;
    SetLines(&document, {"ab", "cd"});
    // The range is location 1, length 1, so only "b" becomes italic and underlined.
    CRichTextStorage(&document).ModifyAttributes({1, 1}, [](QTextCharFormat& format) {
        format.setFontItalic(true);
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    });
    // Location 1, length 3 covers "b", the break and "c".
    const std::unique_ptr<QMimeData> data(CRichEditClipboard::CreateMimeData(&document, {1, 3}));
    EXPECT_EQ(data->text(), "b\nc");
    const std::vector<CRichEditTextRun> runs = CRichEditClipboard::ReadMimeData(data.get(), {});
    EXPECT_EQ(Joined(runs), "b\nc");
    ASSERT_FALSE(runs.empty());
    // A break takes the format of the text before it.
    EXPECT_EQ(runs[0].text, "b\n");
    EXPECT_TRUE(runs[0].format.fontItalic());
    EXPECT_EQ(CRichEditAttributes::UnderlineOf(runs[0].format), true);
    // The family and size read back are the ones the copied text had in the document.
    EXPECT_EQ(CRichEditAttributes::FontOf(runs[0].format, QFont()).family(), "Arial");
    EXPECT_EQ(runs[0].format.fontPointSize(), 20.0);
}
