// RTF written and read back, read by an outside reader (unrtf), and RTF of
// other programs (pandoc, hand-made) read to its words.
#include "drawing/RichTextRTF.h"

#include "TestSupport/CommandOutput.h"
#include "foundation/FilePathText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string RunTool(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

struct TempFile
{
    explicit TempFile(const std::string& content)
    {
        char name[] = "/tmp/vantrica-rtf-XXXXXX";
        const int fd = mkstemp(name);
        path = name;
        if (fd >= 0) {
            (void)!write(fd, content.data(), content.size());
            close(fd);
        }
    }
    ~TempFile() { std::remove(path.c_str()); }
    std::string path;
};

CRichText Sample()
{
    CRichText text;
    CRichTextAttributes plain;
    plain.face = u"Arial";
    plain.size = 14;
    CRichTextAttributes bold = plain;
    bold.bold = true;
    bold.hasColour = true;
    bold.colour = 0x000000FF;
    CRichTextAttributes sup = plain;
    sup.superscript = 1;
    sup.italic = true;
    text.Append(u"Caf\u00e9 ", plain);
    text.Append(u"{bold}\\", bold);
    text.Append(u"2", sup);
    text.Append(u"\n", plain);
    CRichTextAttributes centred = plain;
    centred.alignment = RichTextAlignCenter;
    centred.face = u"DejaVu Sans";
    text.Append(u"\u0645\u0631\u062D\u0628\u0627 \u65E5\u672C", centred);
    return text;
}

} // namespace

TEST(RichTextRTFTest, WrittenTextReadsBackWithItsAttributes)
{
    const CRichText original = Sample();
    const std::string rtf = RichTextRTF::Write(original);
    for (unsigned char c : rtf)
        EXPECT_LT(c, 0x80u) << "RTF is plain ASCII";
    CRichText back;
    ASSERT_EQ(RichTextRTF::Read(rtf, back), S_OK);
    EXPECT_EQ(back.GetText(), original.GetText());
    // The first paragraph is written with the natural alignment read as left;
    // a line feed is written as a paragraph mark outside every run, so its
    // own attributes are not kept.
    for (int32_t i = 0; i < original.GetLength(); ++i) {
        if (original.CharacterAt(i) == u'\n')
            continue;
        CRichTextAttributes expected = original.AttributesAt(i);
        if (expected.alignment == RichTextAlignNatural)
            expected.alignment = RichTextAlignLeft;
        EXPECT_EQ(back.AttributesAt(i), expected) << "unit " << i;
    }
}

TEST(RichTextRTFTest, RefusesWhatIsNotRTF)
{
    CRichText text;
    text.Append(u"x", CRichTextAttributes());
    EXPECT_EQ(RichTextRTF::Read("hello", text), E_INVALIDARG);
    EXPECT_EQ(text.GetLength(), 0);
    EXPECT_EQ(RichTextRTF::Read("{\\rtf1 unclosed {\\b group", text), S_OK);
    EXPECT_EQ(text.GetText(), u"unclosed group");
}

TEST(RichTextRTFTest, HandMadeFileReadsToItsWords)
{
    // A picture, a field, an unknown destination, \'hh in the document's
    // code page and in a Cyrillic font, \uN with its fallback, binary data.
    const std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f1\\fcharset204 Cyr;}}"
                            "{\\*\\generator Hand 1.0;}{\\info{\\title Secret title}}"
                            "Caf\\'e9 {\\pict\\pngblip 89504e470d0a1a0a}"
                            "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}} "
                            "{\\*\\unknowndest hidden words}{\\f1 \\'cf\\'f0\\'e8}\\uc1\\u8364? euro "
                            "{\\object\\bin4 {{{{}"
                            "\\par end}";
    CRichText text;
    ASSERT_EQ(RichTextRTF::Read(rtf, text), S_OK);
    EXPECT_EQ(text.GetText(), u"Caf\u00e9 link \u041f\u0440\u0438\u20ac euro \nend");
}

TEST(RichTextRTFTest, OutsideReaderReadsOurWords)
{
    if (!HaveTool("unrtf"))
        GTEST_SKIP() << "unrtf is not installed";
    const CRichText original = Sample();
    TempFile file(RichTextRTF::Write(original));
    // The text personality prints \'hh bytes as they are (Latin-1 here)
    // and has no output for \uN characters; its HTML personality writes
    // those as numeric references.
    const std::string text = RunTool("unrtf --text " + file.path + " 2>/dev/null");
    EXPECT_NE(text.find("Caf\xE9 {bold}\\2"), std::string::npos) << text;
    const std::string html = RunTool("unrtf --html " + file.path + " 2>/dev/null");
    EXPECT_NE(html.find("&#1605;&#1585;&#1581;&#1576;&#1575; &#26085;&#26412;"), std::string::npos) << html;
}

TEST(RichTextRTFTest, PandocRTFReadsToItsWords)
{
    if (!HaveTool("pandoc"))
        GTEST_SKIP() << "pandoc is not installed";
    TempFile markdown(
        "Hello **bold** and *italic* caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.\n\nSecond [link](http://x.org) para.\n");
    const std::string rtf = RunTool("pandoc -s -f markdown -t rtf " + markdown.path + " 2>/dev/null");
    ASSERT_FALSE(rtf.empty());
    CRichText text;
    ASSERT_EQ(RichTextRTF::Read(rtf, text), S_OK);
    const std::string words = FilePathText::ToUtf8(text.GetText());
    EXPECT_NE(words.find("Hello bold and italic caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC."), std::string::npos) << words;
    EXPECT_NE(words.find("Second link para."), std::string::npos) << words;
    bool sawBold = false;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        sawBold |= text.AttributesAt(i).bold && text.CharacterAt(i) == u'b';
    EXPECT_TRUE(sawBold);
}

// Font numbers as a table gives them: a table may skip numbers or use one in
// the thousands; a number the table skipped has no face, and one past the
// table takes font 0's. Formatting changes inside a word split its runs.
TEST(RichTextRTFTest, FontNumbersAndFormattingRuns)
{
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Zero;}{\\f2 Two;}{\\f4000 Far;}}"
                            "a{\\f2 b}{\\f1 c}{\\f4000 d}{\\f9999 e}{\\f2 f\\b g\\b0 h}\\par "
                            "{\\f2\\i i}j}";
    CRichText text;
    ASSERT_EQ(RichTextRTF::Read(rtf, text), S_OK);
    ASSERT_EQ(text.GetText(), u"abcdefgh\nij");
    const std::u16string faces[] = {u"Zero", u"Two", u"",     u"Far", u"Zero", u"Two",
                                    u"Two",  u"Two", u"Zero", u"Two", u"Zero"};
    for (int32_t i = 0; i < text.GetLength(); ++i)
        EXPECT_EQ(FilePathText::ToUtf8(text.AttributesAt(i).face), FilePathText::ToUtf8(faces[i])) << "unit " << i;
    EXPECT_FALSE(text.AttributesAt(5).bold);
    EXPECT_TRUE(text.AttributesAt(6).bold);
    EXPECT_FALSE(text.AttributesAt(7).bold);
    EXPECT_TRUE(text.AttributesAt(9).italic);
    EXPECT_FALSE(text.AttributesAt(10).italic);
    EXPECT_EQ(text.RunEnd(5), 6);
    EXPECT_EQ(text.RunEnd(7), 8);
}
