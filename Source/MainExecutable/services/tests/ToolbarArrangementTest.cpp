// The toolbar's arrangement file: what is written is read back the same,
// outside tools accept it, and a damaged or foreign file gives nothing.
#include "services/ToolbarArrangement.h"

#include "TestSupport/CommandOutput.h"
#include "TestSupport/PreferenceFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// One identifier holds an ampersand and angle brackets, so the round trip and the outside readers
// below both need the writer to escape XML text. The expected plistlib output shows both modes
// written as 1.
const CToolbarArrangement kCustomised{
    {"Pen", "Separator", "Undo", "R&D <x>"}, kToolbarDisplayIconAndLabel, kToolbarSizeRegular};

// Wraps a body in the plist root, so each case varies only what lies inside it.
std::string Plist(const std::string& body)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
}

// A dictionary as the plist's single top value, the shape every accepted case uses.
std::string Dict(const std::string& entries)
{
    return Plist("<dict>" + entries + "</dict>");
}

const std::string kItems = "<key>ItemIdentifiers</key><array><string>Pen</string><string>Text</string></array>";

// Parsing the writer's text must give an equal arrangement. An empty identifier list still counts
// as a found arrangement, not as nothing.
TEST(ToolbarArrangement, WrittenTextReadsBackTheSame)
{
    const std::optional<CToolbarArrangement> read = ParseToolbarArrangement(WriteToolbarArrangement(kCustomised));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, kCustomised);

    const CToolbarArrangement empty{{}, kToolbarDisplayLabelOnly, kToolbarSizeDefault};
    const std::optional<CToolbarArrangement> none = ParseToolbarArrangement(WriteToolbarArrangement(empty));
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, empty);
}

// When their keys are absent, both modes come back as 2. Unknown keys are skipped whatever their
// value type. Comments, &amp; and numeric character references are resolved, and an empty
// <string/> stays as an empty identifier.
TEST(ToolbarArrangement, AcceptedShapes)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::string> identifiers;
        int32_t display;
        int32_t size;
    };
    const Case cases[] = {
        {"identifiers alone keep the modes' defaults", Dict(kItems), {"Pen", "Text"}, 2, 2},
        {"keys of no meaning are passed over",
         Dict("<key>Other</key><array><integer>1</integer></array>" + kItems +
              "<key>SizeMode</key><integer>1</integer>"),
         {"Pen", "Text"},
         2,
         1},
        {"comments and entity-free references",
         Dict("<!-- kept --><key>ItemIdentifiers</key><array><string>A&amp;B</string><string>&#80;en</string>"
              "</array><key>DisplayMode</key><integer>0</integer>"),
         {"A&B", "Pen"},
         0,
         2},
        {"an empty string is kept for the toolbar to leave out",
         Dict("<key>ItemIdentifiers</key><array><string/></array>"),
         {""},
         2,
         2},
    };
    for (const Case& test : cases) {
        const std::optional<CToolbarArrangement> read = ParseToolbarArrangement(test.text);
        ASSERT_TRUE(read) << test.name;
        EXPECT_EQ(read->identifiers, test.identifiers) << test.name;
        EXPECT_EQ(read->displayMode, test.display) << test.name;
        EXPECT_EQ(read->sizeMode, test.size) << test.name;
    }
}

// Each row must give nullopt as a whole. A wrong type, a stray key or value, an out-of-range mode,
// any DOCTYPE entity or an oversized input leaves no partial arrangement behind.
TEST(ToolbarArrangement, DamagedOrForeignTextGivesNothing)
{
    const std::string written = WriteToolbarArrangement(kCustomised);
    std::string manyItems = "<key>ItemIdentifiers</key><array>";
    // The loop runs up to and including kMaxToolbarArrangementItems, so the array holds one item
    // past the limit; with a limit of 3 it would write 4 strings.
    for (size_t i = 0; i <= kMaxToolbarArrangementItems; i++)
        manyItems += "<string>Pen</string>";
    manyItems += "</array>";
    // The last row pads an otherwise valid dictionary with a comment of
    // kMaxToolbarArrangementBytes spaces, so only its size can refuse it. The truncated row cuts
    // the writer's own output in half.
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"truncated", written.substr(0, written.size() / 2)},
        {"not XML", "ItemIdentifiers = (Pen, Text);"},
        {"not a plist", "<html><body>Pen</body></html>"},
        {"plist of an array", Plist("<array><string>Pen</string></array>")},
        {"no identifiers", Dict("<key>DisplayMode</key><integer>1</integer>")},
        {"identifiers as a string", Dict("<key>ItemIdentifiers</key><string>Pen</string>")},
        {"an identifier of another type", Dict("<key>ItemIdentifiers</key><array><integer>3</integer></array>")},
        {"a key without value", Dict("<key>ItemIdentifiers</key>")},
        {"a value without key", Dict("<array><string>Pen</string></array>")},
        {"text in the dictionary", Dict("loose" + kItems)},
        {"display mode out of range", Dict(kItems + "<key>DisplayMode</key><integer>4</integer>")},
        {"negative size mode", Dict(kItems + "<key>SizeMode</key><integer>-1</integer>")},
        {"size mode not a number", Dict(kItems + "<key>SizeMode</key><integer>1x</integer>")},
        {"size mode as a real", Dict(kItems + "<key>SizeMode</key><real>1</real>")},
        {"too many items", Dict(manyItems)},
        {"too long an identifier", Dict("<key>ItemIdentifiers</key><array><string>" +
                                        std::string(kMaxToolbarIdentifierLength + 1, 'x') + "</string></array>")},
        {"an entity of its own", "<!DOCTYPE plist [<!ENTITY p \"Pen\">]>" +
                                     Dict("<key>ItemIdentifiers</key><array><string>&p;</string></array>")},
        {"an outside entity", "<!DOCTYPE plist [<!ENTITY p SYSTEM \"file:///etc/passwd\">]>" +
                                  Dict("<key>ItemIdentifiers</key><array><string>&p;</string></array>")},
        {"larger than the limit", Dict(kItems + "<!--" + std::string(kMaxToolbarArrangementBytes, ' ') + "-->")},
    };
    for (const auto& test : cases)
        EXPECT_FALSE(ParseToolbarArrangement(test.text)) << test.name;
}

// Takes m_root and the folder setup from PreferenceFoldersTest and adds nothing of its own.
class ToolbarArrangementFile : public PreferenceFoldersTest
{};

// Asking for the path makes the product folder under the test root but not the file, so loading
// from it at once gives nothing.
TEST_F(ToolbarArrangementFile, LivesInTheProductFolderWhichIsMade)
{
    const std::string path = ToolbarArrangementFilePath();
    EXPECT_EQ(path, m_root + "/data/Quarnholt/ORVEL Vantrica Quorvia/toolbarSettings.plist");
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "/data/Quarnholt/ORVEL Vantrica Quorvia"));
    EXPECT_FALSE(LoadToolbarArrangement(path)) << "a missing file";
}

// The saved file must load back equal and pass both xmllint, kept off the network, and Python's
// plistlib. CommandOutput gives nothing when a command fails. The path is single-quoted because
// the folder name holds spaces.
TEST_F(ToolbarArrangementFile, SavedFileLoadsAndPassesOutsideReaders)
{
    const std::string path = ToolbarArrangementFilePath();
    ASSERT_TRUE(SaveToolbarArrangement(path, kCustomised));
    const std::optional<CToolbarArrangement> read = LoadToolbarArrangement(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, kCustomised);

    const std::string quoted = "'" + path + "'";
    EXPECT_TRUE(CommandOutput("xmllint --noout --nonet " + quoted + " 2>&1")) << "xmllint refuses the file";
    const std::optional<std::string> listed =
        CommandOutput("python3 -c 'import plistlib,sys; d=plistlib.load(open(sys.argv[1],\"rb\")); "
                      "print(\",\".join(d[\"ItemIdentifiers\"]), d[\"DisplayMode\"], d[\"SizeMode\"])' " +
                      quoted);
    ASSERT_TRUE(listed) << "plistlib refuses the file";
    // plistlib prints the identifiers joined by commas, then the display and size modes, with the
    // escaped identifier restored.
    EXPECT_EQ(*listed, "Pen,Separator,Undo,R&D <x> 1 1\n");
}

TEST_F(ToolbarArrangementFile, UnwritableFolderFailsAndDamagedFileGivesNothing)
{
    // Saving does not create missing parent folders, so it fails here.
    EXPECT_FALSE(SaveToolbarArrangement(m_root + "/missing/folder/toolbarSettings.plist", kCustomised));
    const std::string path = m_root + "/damaged.plist";
    // The file holds only the first 100 bytes of a valid arrangement, and must still load as
    // nothing rather than as part of one.
    std::ofstream(path) << WriteToolbarArrangement(kCustomised).substr(0, 100);
    EXPECT_FALSE(LoadToolbarArrangement(path));
}

} // namespace
