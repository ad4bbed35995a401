/*
 * Tests how CInternetShortcut reads link files. It works both on bytes held in memory (Parse) and
 * on files on disk (Read). A parameterised table gives each case four things: the input bytes,
 * which of the two formats to apply, the expected kind and the expected address. The table sets
 * out the rules. In the InternetShortcut format, names ignore case, the first URL wins and the
 * value is trimmed. In the desktop-entry format, names are exact, Type decides the kind, only the
 * first entry group counts and escapes are decoded. Read picks the format from the file's
 * extension, and its output is checked against the library's own shortcut writer.
 */
#include "libVantricaDocument/InternetShortcut.h"

#include "TestSupport/ScratchFolder.h"
#include "foundation/FileManipulator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One table row; label becomes the test's name through the generator lambda, so each label must be
// unique and usable as a gtest name.
struct ShortcutCase
{
    const char* label;
    // Chooses which format Parse applies: the desktop_url_of_url_kind row shows a valid
    // desktop-entry text read with false yields None.
    bool desktopEntry;
    std::string bytes;
    eOutsideShortcutKind kind;
    // Expected output text; empty both for every None row and for the Program row, which carries
    // no address.
    std::string address;
};

class InternetShortcutParseTest : public ::testing::TestWithParam<ShortcutCase>
{};

TEST_P(InternetShortcutParseTest, KindAndAddress)
{
    const ShortcutCase& c = GetParam();
    // Seeding the output with a non-empty value makes every row expecting "" prove that Parse
    // clears the address when it finds none, rather than leaving the old text.
    std::string address = "stale";
    EXPECT_EQ(CInternetShortcut::Parse(c.bytes, c.desktopEntry, address), c.kind);
    EXPECT_EQ(address, c.address);
}

using K = eOutsideShortcutKind;
// Exactly kMaxBytes spaces; appended after a valid shortcut, the input exceeds the limit by the
// header's length, and url_too_large expects None although the URL line itself is well formed, so
// the limit applies to the whole input.
const std::string kFar = std::string(CInternetShortcut::kMaxBytes, ' ');

INSTANTIATE_TEST_SUITE_P(
    Cases, InternetShortcutParseTest,
    ::testing::Values(
        ShortcutCase{"url_plain", false, "[InternetShortcut]\nURL=https://a.example/\n", K::WebAddress,
                     "https://a.example/"},
        ShortcutCase{"url_crlf_bom_and_other_keys", false,
                     "\xEF\xBB\xBF[DEFAULT]\r\nBASEURL=x\r\n[InternetShortcut]\r\nIconIndex=0\r\nURL = "
                     "https://b.example/p?q=1 \r\n",
                     K::WebAddress, "https://b.example/p?q=1"},
        ShortcutCase{"url_names_ignore_case", false, "[internetshortcut]\nurl=https://c.example/\n", K::WebAddress,
                     "https://c.example/"},
        ShortcutCase{"url_first_value_counts", false, "[InternetShortcut]\nURL=https://1.example/\nURL=https://2/\n",
                     K::WebAddress, "https://1.example/"},
        ShortcutCase{"url_other_group_only", false, "[Other]\nURL=https://d.example/\n", K::None, ""},
        ShortcutCase{"url_empty_address", false, "[InternetShortcut]\nURL=\n", K::None, ""},
        ShortcutCase{"url_no_newline_at_end", false, "[InternetShortcut]\nURL=https://e.example/", K::WebAddress,
                     "https://e.example/"},
        ShortcutCase{"url_not_utf8", false, "[InternetShortcut]\nURL=https://f.example/\xff\n", K::None, ""},
        ShortcutCase{"url_too_large", false, "[InternetShortcut]\nURL=https://g.example/\n" + kFar, K::None, ""},
        ShortcutCase{"url_comment_lines", false, "; note\n[InternetShortcut]\n# URL=https://no/\nURL=https://h/\n",
                     K::WebAddress, "https://h/"},
        ShortcutCase{"desktop_link", true, "[Desktop Entry]\nType=Link\nName=X\nURL=https://i.example/\n",
                     K::WebAddress, "https://i.example/"},
        ShortcutCase{"desktop_link_escapes", true, "[Desktop Entry]\nType=Link\nURL=https://j.example/a\\sb\n",
                     K::WebAddress, "https://j.example/a b"},
        ShortcutCase{"desktop_escaped_newline", true, "[Desktop Entry]\nType=Link\nURL=https://k/\\nURL=x\n", K::None,
                     ""},
        ShortcutCase{"desktop_application", true, "[Desktop Entry]\nType=Application\nExec=/bin/true\n", K::Program,
                     ""},
        ShortcutCase{"desktop_directory", true, "[Desktop Entry]\nType=Directory\nURL=https://l/\n", K::None, ""},
        ShortcutCase{"desktop_names_are_exact", true, "[desktop entry]\ntype=Link\nurl=https://m/\n", K::None, ""},
        ShortcutCase{"desktop_link_in_action_group", true,
                     "[Desktop Entry]\nType=Link\nName=n\n[Desktop Action x]\nURL=https://n/\n", K::None, ""},
        ShortcutCase{"desktop_second_entry_group_ignored", true,
                     "[Desktop Entry]\nType=Link\n[Desktop Entry]\nURL=https://o/\n", K::None, ""},
        ShortcutCase{"desktop_url_of_url_kind", false, "[Desktop Entry]\nType=Link\nURL=https://p/\n", K::None, ""},
        ShortcutCase{"empty", false, "", K::None, ""},
        ShortcutCase{"control_character", false, "[InternetShortcut]\nURL=https://q/\ta\n", K::None, ""}),
    [](const ::testing::TestParamInfo<ShortcutCase>& info) { return std::string(info.param.label); });

// Read selects the parser by extension: the upper-case ".URL" is still recognised, ".txt" gives
// None despite valid contents, and a file that does not exist gives None.
TEST(InternetShortcutTest, ReadsFilesByTheirName)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.Write("a.URL", "[InternetShortcut]\nURL=https://a/\n"));
    ASSERT_TRUE(folder.Write("b.desktop", "[Desktop Entry]\nType=Link\nURL=https://b/\n"));
    ASSERT_TRUE(folder.Write("c.txt", "[InternetShortcut]\nURL=https://c/\n"));
    const auto read = [&](const char* name, CAtlString& address) {
        return CInternetShortcut::Read(COrvelFilePath(CAtlString(folder.U16(name).c_str())), address);
    };
    CAtlString address;
    EXPECT_EQ(read("a.URL", address), eOutsideShortcutKind::WebAddress);
    EXPECT_TRUE(address == u"https://a/");
    EXPECT_EQ(read("b.desktop", address), eOutsideShortcutKind::WebAddress);
    EXPECT_TRUE(address == u"https://b/");
    EXPECT_EQ(read("c.txt", address), eOutsideShortcutKind::None);
    // The address still held the previous file's result before this read, so IsEmpty shows Read
    // clears it when the kind is None.
    EXPECT_TRUE(address.IsEmpty());
    EXPECT_EQ(read("missing.url", address), eOutsideShortcutKind::None);
}

// The address carries a non-ASCII character, so this checks that Read decodes the written file to
// the same text that ResolveURLShortcut returns.
TEST(InternetShortcutTest, ReadsWhatOurOwnWriterWrites)
{
    ScratchFolder folder;
    const COrvelFilePath link(CAtlString(folder.U16("own.url").c_str()));
    ASSERT_EQ(CFileManipulator::CreateURLShortcut(u"https://example.org/ü", link), S_OK);
    CAtlString address;
    EXPECT_EQ(CInternetShortcut::Read(link, address), eOutsideShortcutKind::WebAddress);
    EXPECT_TRUE(address == CFileManipulator::ResolveURLShortcut(link));
}

} // namespace
