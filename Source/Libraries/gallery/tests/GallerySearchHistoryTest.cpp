// The search history through the gallery's preferences file: a history
// read and saved again is the same history, and a file holding a text that
// XML cannot carry is refused whole (the history starts empty, the file is
// left as another program wrote it).
#include "gallery/model/GallerySearchHistory.h"
#include "TestSupport/CommandOutput.h"
#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ProcessGuards.h"
#include "gallery/GalleryPaths.h"

#include "CoreFoundation/CFPreferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each test writes a preferences file into a scratch user folder and reads it through
// CGallerySearchHistory.
class GallerySearchHistoryFile : public PreferenceFoldersTest
{
protected:
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        // The user folder must exist before the preferences file can be written below it.
        std::filesystem::create_directories(m_user);
    }

    std::string FileName() const { return "config/com.quelbrix.gallery.plist"; }

    // A preferences file holding the texts as Item1, Item2... written as
    // they stand (references and all).
    bool WriteHistory(const std::vector<std::string>& items) const
    {
        // The texts are pasted in unescaped, so references such as &#13; and raw bytes reach the
        // reader exactly as given.
        std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>Software</key>"
            "<dict><key>Quarnholt.</key><dict><key>Gallery</key><dict><key>Recent Search Items</key><dict>";
        // Keys start at Item1. Item1 is the first text in Texts(), which is the newest.
        for (size_t i = 0; i < items.size(); ++i)
            text += "<key>Item" + std::to_string(i + 1) + "</key><string>" + items[i] + "</string>";
        text += "</dict></dict></dict></dict></dict>\n</plist>\n";
        // The scratch writer makes the config sub-folder as needed.
        return m_scratch.Write(FileName(), text);
    }

    // Lists the history in enumeration order, newest first.
    static std::vector<std::u16string> Texts(const CGallerySearchHistory& history)
    {
        std::vector<std::u16string> texts;
        CGalleryStringEnumerator items = history.GetEnumerator();
        while (items.MoveNext())
            texts.emplace_back(items.GetCurrent());
        return texts;
    }

    // Hands CFPreferencesResetPendingChanges to a ProcessStateGuard.
    ProcessStateGuard m_pending{CFPreferencesResetPendingChanges};
};

TEST_F(GallerySearchHistoryFile, AHistoryReadAndSavedAgainIsTheSame)
{
    ASSERT_TRUE(WriteHistory({
        "tab\tand line\nfeed",
        "carriage&#13;return and &#13;&#10;both",
        "raw\r\nline end",
        "caf\xC3\xA9 \xC3\xBC\xC3\x9F \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x90\x88",
        "replacement \xEF\xBF\xBD and &#xFFFD;",
        "&lt;b&gt; &amp; \"quoted\"",
        "  blanks around  ",
        " ",
    }));
    // A raw CR LF becomes LF, while &#13; keeps its CR. References such as &lt; and &#xFFFD; are
    // decoded, and blanks are kept at both ends.
    const std::vector<std::u16string> expected{
        u"tab\tand line\nfeed",
        u"carriage\rreturn and \r\nboth",
        u"raw\nline end",
        u"caf\u00E9 \u00FC\u00DF \u6F22\u5B57 \U0001F408",
        u"replacement \uFFFD and \uFFFD",
        u"<b> & \"quoted\"",
        u"  blanks around  ",
        u" ",
    };
    {
        CGallerySearchHistory history;
        // The first history reads the hand-written file.
        ASSERT_EQ(Texts(history), expected);
        // The newest text first again: the same history, saved.
        history.Add(expected.front().c_str());
        EXPECT_EQ(Texts(history), expected);
    }
    // A new history reads what the previous one saved, which shows the saved file reads back to
    // the same texts.
    EXPECT_EQ(Texts(CGallerySearchHistory()), expected);
    {
        CGallerySearchHistory history;
        // Adding the oldest text moves it to the front.
        history.Add(expected.back().c_str());
    }
    // The expected order is the last text first, then all the others in their old order.
    std::vector<std::u16string> moved{expected.back()};
    moved.insert(moved.end(), expected.begin(), expected.end() - 1);
    EXPECT_EQ(Texts(CGallerySearchHistory()), moved);

    if (!HaveTool("xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    // The saved file must be well-formed XML. Texts with control characters, CRs and references
    // must have been escaped when written.
    EXPECT_EQ(RunQuietly("xmllint --noout --nonet " + Quote(m_scratch.U8(FileName()))), 0)
        << m_scratch.Read(FileName());
}

TEST_F(GallerySearchHistoryFile, AHistoryHoldingACharacterXmlCannotCarryIsRefused)
{
    // Raw or referenced characters that XML 1.0 does not allow: C0 controls other than tab, LF and
    // CR; the NUL reference; and the noncharacters U+FFFE and U+FFFF.
    const std::string texts[] = {
        "shift \x0E out",    "shift &#14; out",          "escape &#x1B;",
        "nothing &#0; here", "not a character &#xFFFE;", "not a character \xEF\xBF\xBF",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // "cats" is valid, yet the whole history is refused along with the bad text, not just the
        // one item.
        ASSERT_TRUE(WriteHistory({"cats", text}));
        // The file as written, kept to compare after the history goes out of scope.
        const std::string before = m_scratch.Read(FileName());
        {
            CGallerySearchHistory history;
            EXPECT_TRUE(Texts(history).empty());
            // A refused history still takes new texts in memory.
            history.Add(u"new");
            EXPECT_EQ(Texts(history), std::vector<std::u16string>{u"new"});
        }
        // The file is byte for byte as before, so the refused history did not save over it.
        EXPECT_EQ(m_scratch.Read(FileName()), before);
        // A fresh history reads the same file and refuses it again.
        EXPECT_TRUE(Texts(CGallerySearchHistory()).empty());
    }
}

} // namespace
