/*
 * Checks that unpacking a block writes its movies and resources under the movie folder, fills the
 * link outputs, and refuses names that would leave that folder. The fixture builds a scratch tree
 * with a document folder "doc" and a canary file beside it. It parses XML text into trees it keeps
 * for the whole test, and hands "doc" and "doc/flash" to CPWFParser::UnpackPWFToFolder. Outputs
 * starts every string at a marker, so a test can see which ones the unpack wrote. Entries lists
 * the whole scratch tree, so comparing it before and after shows that a refused block wrote
 * nothing anywhere.
 */
#include "converter/PWFParser.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/FilePathText.h"
#include "foundation/XMLElementReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace ZRK;

namespace {

namespace fs = std::filesystem;

// A document folder "doc" with the movies' folder "doc/flash" inside, and a
// canary file beside the document that no block may reach.
class PWFParserTest : public testing::Test
{
protected:
    // Only "doc" is made here; "doc/flash" is left for the unpack to create, which is how
    // AMovieRefusedForItsNameMakesNoFolder can tell that a refused movie made no folder. An ASSERT
    // inside SetUp ends the test before its body runs if the tree cannot be built.
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.Write("canary.txt", "canary"));
        ASSERT_TRUE(fs::create_directory(m_scratch.U8("doc")));
    }

    // Turns the UTF-16 scratch path of a relative name, such as "doc/flash", into the directory
    // type the parser takes.
    COrvelDirectoryPath Folder(const std::string& name) const
    {
        return COrvelDirectoryPath(CAtlString(m_scratch.U16(name).c_str()));
    }
    COrvelDirectoryPath DocumentFolder() const { return Folder("doc"); }
    COrvelDirectoryPath TargetFolder() const { return Folder("doc/flash"); }

    // The root of a new tree, kept until the test ends.
    TiXmlElement* Parse(const std::string& xml)
    {
        // The documents are held by unique_ptr, so growing the vector never moves a document, and
        // element pointers handed out earlier stay valid until the fixture is destroyed.
        m_documents.push_back(std::make_unique<TiXmlDocument>());
        // EXPECT rather than ASSERT, because a gtest ASSERT can only return from a function
        // returning void.
        EXPECT_EQ(InitializeTiXmlDocumentFromText(m_documents.back().get(), xml.c_str()), S_OK) << xml;
        return m_documents.back()->RootElement();
    }

    // Every file and folder under the scratch root, relative to it.
    std::set<std::string> Entries() const
    {
        std::set<std::string> entries;
        // The recursive iterator reaches entries inside nested folders, and the set makes the
        // comparison independent of the order in which they are listed.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_scratch.Path()))
            entries.insert(fs::relative(entry.path(), m_scratch.Path()).string());
        return entries;
    }

    struct Outputs
    {
        COrvelFilePath movie;
        // Each string starts at a marker ending in "?"; a test that still sees, for example,
        // "fragment?" after the unpack knows that field was never assigned.
        CAtlString help = u"help?", about = u"about?", object = u"object?", href = u"href?", fragment = u"fragment?";
    };

    HRESULT Unpack(const std::string& xml, Outputs& out)
    {
        // Unpacks the tree parsed last, with "doc" as the document folder and "doc/flash" as the
        // target.
        return CPWFParser::UnpackPWFToFolder(Parse(xml), DocumentFolder(), TargetFolder(), out.movie, out.help,
                                             out.about, out.object, out.href, out.fragment);
    }

    ScratchFolder m_scratch;
    std::vector<std::unique_ptr<TiXmlDocument>> m_documents;
};

// The prefix that marks an xlink:href as flash data; a movie whose data lacks it is refused, as
// AMovieWithoutFlashDataEndsTheDefsButNotTheUnpack shows.
constexpr char kFlash[] = "data:application/x-shockwave-flash;base64,";

TEST_F(PWFParserTest, UnpacksAWholeBlock)
{
    // One block that uses every tag: a main movie with an empty folder and its thumbnail resource,
    // a text resource in a subfolder, a resources list, a skipped HelpText, an object, about and
    // help links, and a flash link with a fragment.
    const std::string block =
        std::string("<pwf id=\"clip\"><defs>") + "<swf folder=\"\" id=\"clip.swf\" " +
        "default_file=\"true\" thumbnail=\"thumb.png\" xlink:href=\"" + kFlash + "Rld TCQ==\"/>" +
        "<resource id=\"thumb\" type=\"png\" encoding=\"base64\"><![CDATA[iVBORw==]]></resource>" +
        "<resource folder=\"data\" id=\"config\" encoding=\"text\" length=\"3\">"
        "<![CDATA[<a>&amp;</a>]]></resource>" +
        "<resources><resource id=\"r1\" type=\"txt\"><![CDATA[one]]></resource>"
        "<resource id=\"thumb\" type=\"png\" encoding=\"BASE64\"><![CDATA[QUJD]]></resource>"
        "</resources>" +
        "<HelpText>skipped</HelpText></defs>" +
        "<object classid=\"clsid:x\" width=\"10\" codebase=\"http://x\"><param name=\"loop\" "
        "value=\"true\"/></object>" +
        "<about folder=\"docs\" id=\"about.html\"/><HELP folder=\"docs\" id=\"help.html\"/>" +
        "<flash xlink:href=\"clip.swf#intro\"/></pwf>";
    Outputs out;
    ASSERT_EQ(Unpack(block, out), S_OK);
    EXPECT_EQ(FilePathText::ToUtf8(out.movie.GetFilePathString()), m_scratch.U8("doc/flash/clip.swf"));
    // The expected bytes show that the space inside the movie's flash data does not stop the
    // decode.
    EXPECT_EQ(m_scratch.Read("doc/flash/clip.swf"), "FWS\t");
    // The main movie's thumbnail resource comes after the movie, so it is written into the
    // document folder as preview.png rather than into the target folder.
    EXPECT_EQ(m_scratch.Read("doc/preview.png"), std::string("\x89PNG", 4));
    // A resource with no type gets ".xml". Encoding "text" writes the CDATA as it stands, entity
    // text included, and the length attribute of 3 does not cut the 12 bytes written.
    EXPECT_EQ(m_scratch.Read("doc/flash/data/config.xml"), "<a>&amp;</a>");
    EXPECT_EQ(m_scratch.Read("doc/flash/r1.txt"), "one");
    // Inside "resources" the thumbnail rule does not apply.
    EXPECT_EQ(m_scratch.Read("doc/flash/thumb.png"), "ABC");
    // Help and about join folder and id with a backslash, and the upper-case HELP tag is still
    // read.
    EXPECT_EQ(FilePathText::ToUtf8(out.help), "docs\\help.html");
    EXPECT_EQ(FilePathText::ToUtf8(out.about), "docs\\about.html");
    EXPECT_EQ(FilePathText::ToUtf8(out.href), "clip.swf#intro");
    // The fragment is the part of the flash link after '#', while href keeps the whole link.
    EXPECT_EQ(FilePathText::ToUtf8(out.fragment), "intro");
    const std::string object = FilePathText::ToUtf8(out.object);
    EXPECT_NE(object.find("<object"), std::string::npos) << object;
    EXPECT_NE(object.find("width=\"10\""), std::string::npos) << object;
    EXPECT_NE(object.find("<param"), std::string::npos) << object;
    // classid and codebase are dropped from the object markup handed back, while the other
    // attributes and the param child stay.
    EXPECT_EQ(object.find("classid"), std::string::npos) << object;
    EXPECT_EQ(object.find("codebase"), std::string::npos) << object;
    // The attributes are removed from the parsed tree itself, so the unpack changes the tree it is
    // given.
    TiXmlElement* tree = m_documents.front()->RootElement()->FirstChildElement("object");
    EXPECT_EQ(tree->Attribute("classid"), nullptr);
    EXPECT_EQ(tree->Attribute("codebase"), nullptr);
}

TEST_F(PWFParserTest, TheLastMainMovieWinsAndTheFragmentStaysWithoutAMark)
{
    // default_file counts when it reads true in any letter case, so "TRUE" and "true" mark main
    // movies and "yes" does not.
    const std::string block = std::string("<pwf id=\"x\"><defs><swf id=\"a.swf\" default_file=\"TRUE\" xlink:href=\"") +
                              kFlash + "QQ==\"/><swf id=\"b.swf\" folder=\"sub\" default_file=\"true\" xlink:href=\"" +
                              kFlash + "Qg==\"/><swf id=\"c.swf\" default_file=\"yes\" xlink:href=\"" + kFlash +
                              "Qw==\"/></defs><flash xlink:href=\"b.swf\"/></pwf>";
    Outputs out;
    ASSERT_EQ(Unpack(block, out), S_OK);
    // The last main movie is kept, so sub/b.swf wins over a.swf; c.swf comes later but is no main
    // movie.
    EXPECT_EQ(FilePathText::ToUtf8(out.movie.GetFilePathString()), m_scratch.U8("doc/flash/sub/b.swf"));
    // Every movie is written, main or not.
    EXPECT_EQ(m_scratch.Read("doc/flash/a.swf"), "A");
    EXPECT_EQ(m_scratch.Read("doc/flash/sub/b.swf"), "B");
    EXPECT_EQ(m_scratch.Read("doc/flash/c.swf"), "C");
    EXPECT_EQ(FilePathText::ToUtf8(out.href), "b.swf");
    // A flash link without '#' leaves the fragment output untouched.
    EXPECT_EQ(FilePathText::ToUtf8(out.fragment), "fragment?");
}

TEST_F(PWFParserTest, AMovieWithoutFlashDataEndsTheDefsButNotTheUnpack)
{
    // The movie's data carries "data:;base64," instead of the flash prefix.
    const std::string block = std::string("<pwf id=\"x\"><defs><resource id=\"first\"><![CDATA[1]]></resource>") +
                              "<swf id=\"a.swf\" folder=\"m\" xlink:href=\"data:;base64,QQ==\"/>" +
                              "<resource id=\"after\"><![CDATA[2]]></resource></defs>" +
                              "<about folder=\"d\" id=\"a.html\"/></pwf>";
    Outputs out;
    ASSERT_EQ(Unpack(block, out), S_OK);
    EXPECT_EQ(m_scratch.Read("doc/flash/first.xml"), "1");
    // The movie's folder "m" is already made when its data is refused. No file is written and the
    // resource after it is never reached, so the defs stop at the movie.
    EXPECT_TRUE(m_scratch.Exists("doc/flash/m"));
    EXPECT_FALSE(m_scratch.Exists("doc/flash/m/a.swf"));
    EXPECT_FALSE(m_scratch.Exists("doc/flash/after.xml"));
    // The unpack still returns S_OK and goes on to the about tag, leaving the movie path empty.
    EXPECT_TRUE(out.movie.IsEmptyPath());
    EXPECT_EQ(FilePathText::ToUtf8(out.about), "d\\a.html");

    TiXmlElement* defs = m_documents.front()->RootElement()->FirstChildElement("defs");
    COrvelFilePath movie;
    // ParseDefsBlock itself reports the refused movie as E_INVALIDARG; the unpack does not pass
    // that code on.
    EXPECT_EQ(CPWFParser::ParseDefsBlock(defs, DocumentFolder(), TargetFolder(), movie), E_INVALIDARG);
}

TEST_F(PWFParserTest, ThePreviewIsTheMainMoviesThumbnailAfterIt)
{
    // Three thumb resources around a main movie whose thumbnail is "thumb.png".
    const std::string block = std::string("<pwf id=\"x\"><defs>") +
                              "<resource id=\"thumb\" type=\"png\"><![CDATA[before]]></resource>" +
                              "<swf id=\"m.swf\" default_file=\"True\" thumbnail=\"thumb.png\" xlink:href=\"" + kFlash +
                              "QQ==\"/>" + "<resource id=\"Thumb\" type=\"png\"><![CDATA[case]]></resource>" +
                              "<resource id=\"thumb\" type=\"gif\"><![CDATA[after]]></resource>" + "</defs></pwf>";
    Outputs out;
    ASSERT_EQ(Unpack(block, out), S_OK);
    // A matching resource before the movie is written as an ordinary file.
    EXPECT_EQ(m_scratch.Read("doc/flash/thumb.png"), "before");
    // The id match is case-sensitive, so "Thumb" is an ordinary file.
    EXPECT_EQ(m_scratch.Read("doc/flash/Thumb.png"), "case");
    // After the movie, id "thumb" becomes preview.png even with type gif, because the name comes
    // from the thumbnail attribute and not from the resource's type.
    EXPECT_EQ(m_scratch.Read("doc/preview.png"), "after");
    EXPECT_FALSE(m_scratch.Exists("doc/flash/thumb.gif"));
}

TEST_F(PWFParserTest, ResourceTypesAndEncodings)
{
    // Each case gives the attributes and content of one resource and the file and bytes it must
    // produce. No type or an empty type gives ".xml", and "Base64" decodes because the encoding is
    // matched in any letter case. "text" and "base64x" write the content as it stands, a folder
    // becomes a subfolder, and empty content still makes an empty file.
    const struct
    {
        const char* attributes;
        const char* content;
        const char* file;
        std::string bytes;
    } cases[] = {
        {"id=\"a\"", "<x/>", "doc/flash/a.xml", "<x/>"},
        {"id=\"b\" type=\"\"", "text", "doc/flash/b.xml", "text"},
        {"id=\"c\" type=\"bin\" encoding=\"Base64\"", "QUJD", "doc/flash/c.bin", "ABC"},
        {"id=\"d\" type=\"txt\" encoding=\"text\"", "QUJD", "doc/flash/d.txt", "QUJD"},
        {"id=\"e\" type=\"txt\" encoding=\"base64x\"", "QUJD", "doc/flash/e.txt", "QUJD"},
        {"id=\"f\" folder=\"one\" type=\"js\"", "var x;", "doc/flash/one/f.js", "var x;"},
        {"id=\"g\" type=\"txt\"", "", "doc/flash/g.txt", ""},
    };
    for (const auto& c : cases) {
        TiXmlElement* resource =
            Parse(std::string("<resource ") + c.attributes + "><![CDATA[" + c.content + "]]></resource>");
        // An empty thumbnail path means no resource is taken for the preview.
        EXPECT_EQ(LoadResourceFromXML(resource, DocumentFolder(), TargetFolder(), COrvelFilePath()), S_OK);
        EXPECT_EQ(m_scratch.Read(c.file), c.bytes) << c.attributes;
    }
    // Base64 that cannot be decoded leaves no file, and no failure.
    TiXmlElement* broken = Parse("<resource id=\"h\" encoding=\"base64\"><![CDATA[QU\nJD]]></resource>");
    EXPECT_EQ(LoadResourceFromXML(broken, DocumentFolder(), TargetFolder(), COrvelFilePath()), S_OK);
    EXPECT_FALSE(m_scratch.Exists("doc/flash/h.xml"));
    // A null element is refused before any folder is touched.
    EXPECT_EQ(CPWFParser::ParseResource(nullptr, DocumentFolder(), TargetFolder(), COrvelFilePath()), E_INVALIDARG);
}

TEST_F(PWFParserTest, ABlockWithoutIdWritesNothing)
{
    // A main movie and a flash link that would fill the movie and href outputs if the block were
    // accepted.
    const std::string defs = std::string("<defs><swf id=\"a.swf\" default_file=\"true\" xlink:href=\"") + kFlash +
                             "QQ==\"/></defs><flash xlink:href=\"a.swf#b\"/>";
    const std::set<std::string> before = Entries();
    for (const std::string& open : {std::string("<pwf>"), std::string("<pwf id=\"\">")}) {
        Outputs out;
        // Without an id, or with an empty one, the block fails before the defs are read: href
        // keeps its marker and no movie path is set.
        EXPECT_EQ(Unpack(open + defs + "</pwf>", out), E_FAIL) << open;
        EXPECT_EQ(FilePathText::ToUtf8(out.href), "href?");
        EXPECT_TRUE(out.movie.IsEmptyPath());
    }
    Outputs out;
    // A null root fails the same way.
    EXPECT_EQ(CPWFParser::UnpackPWFToFolder(nullptr, DocumentFolder(), TargetFolder(), out.movie, out.help, out.about,
                                            out.object, out.href, out.fragment),
              E_FAIL);
    // None of the three calls created anything, not even "doc/flash".
    EXPECT_EQ(Entries(), before);
}

// Names that would leave the movie's folder: the whole block is refused
// and nothing at all is written, the canary beside the document included.
class HostileNames : public PWFParserTest, public testing::WithParamInterface<const char*>
{};

TEST_P(HostileNames, AreRefusedBeforeAnythingIsWritten)
{
    // A valid resource comes first, so an unchanged tree shows that every name in the defs is
    // checked before anything is written, "first.xml" included.
    const std::string defs =
        std::string("<defs><resource id=\"first\"><![CDATA[1]]></resource>") + std::string(GetParam()) + "</defs>";
    const std::set<std::string> before = Entries();
    Outputs out;
    // The unpack reports E_FAIL for the whole block and leaves href at its marker, so the flash
    // link after the defs is not read.
    EXPECT_EQ(Unpack("<pwf id=\"x\">" + defs + "<flash xlink:href=\"a.swf#b\"/></pwf>", out), E_FAIL) << GetParam();
    EXPECT_EQ(FilePathText::ToUtf8(out.href), "href?");
    COrvelFilePath movie;
    // The defs on their own are refused with E_INVALIDARG.
    EXPECT_EQ(CPWFParser::ParseDefsBlock(Parse(defs), DocumentFolder(), TargetFolder(), movie), E_INVALIDARG);
    EXPECT_EQ(Entries(), before) << GetParam();
    EXPECT_EQ(m_scratch.Read("canary.txt"), "canary");
}

// The cases cover folders with "..", more than one part or a leading slash, and ids with either
// separator, "..", empty or missing. They also cover a type that carries a path, bytes that are no
// UTF-8 in an id or folder, and a refused name nested inside an upper-case RESOURCES list.
INSTANTIATE_TEST_SUITE_P(
    Names, HostileNames,
    testing::Values(
        "<swf folder=\"..\" id=\"canary.txt\" xlink:href=\"data:application/x-shockwave-flash;base64,QQ==\"/>",
        "<swf folder=\"../..\" id=\"canary.txt\" xlink:href=\"data:application/x-shockwave-flash;base64,QQ==\"/>",
        "<swf folder=\"a/b\" id=\"m.swf\" xlink:href=\"data:application/x-shockwave-flash;base64,QQ==\"/>",
        "<swf folder=\"/tmp\" id=\"m.swf\" xlink:href=\"data:application/x-shockwave-flash;base64,QQ==\"/>",
        "<swf id=\"../../canary.txt\" xlink:href=\"data:application/x-shockwave-flash;base64,QQ==\"/>",
        "<swf id=\"..\\..\\canary.txt\" xlink:href=\"data:application/x-shockwave-flash;base64,QQ==\"/>",
        "<swf id=\"..\" xlink:href=\"data:application/x-shockwave-flash;base64,QQ==\"/>",
        "<swf id=\"\" xlink:href=\"data:application/x-shockwave-flash;base64,QQ==\"/>",
        "<swf xlink:href=\"data:application/x-shockwave-flash;base64,QQ==\"/>",
        "<resource folder=\"..\" id=\"canary\" type=\"txt\"><![CDATA[x]]></resource>",
        "<resource folder=\"../x\" id=\"r\"><![CDATA[x]]></resource>",
        "<resource id=\"../../canary\" type=\"txt\"><![CDATA[x]]></resource>",
        "<resource id=\"/tmp/r\"><![CDATA[x]]></resource>",
        "<resource id=\"r\" type=\"/../../../canary.txt\"><![CDATA[x]]></resource>",
        "<resource id=\"\" type=\".\"><![CDATA[x]]></resource>", "<resource id=\"r\\x\"><![CDATA[x]]></resource>",
        "<resource id=\"\xff\"><![CDATA[x]]></resource>", "<resource folder=\"\xff\" id=\"r\"><![CDATA[x]]></resource>",
        "<swf folder=\"\xff\" id=\"m.swf\" xlink:href=\"data:application/x-shockwave-flash;base64,QQ==\"/>",
        "<RESOURCES><resource id=\"ok\"/><resource folder=\"..\" id=\"canary\" type=\"txt\"/></RESOURCES>"));

// About and help need a folder and an id, both non-empty, and neither may climb with ".."; a
// refused tag leaves the link as it was.
TEST_F(PWFParserTest, LinksWithHostileNamesAreLeftOut)
{
    const struct
    {
        const char* tag;
        HRESULT result;
    } cases[] = {{"<about folder=\"docs\" id=\"a.html\"/>", S_OK},
                 {"<about folder=\"..\" id=\"a.html\"/>", E_INVALIDARG},
                 {"<about folder=\"docs\" id=\"../../a.html\"/>", E_INVALIDARG},
                 {"<about folder=\"docs\"/>", E_INVALIDARG},
                 {"<about id=\"a.html\"/>", E_INVALIDARG},
                 {"<about folder=\"\" id=\"a.html\"/>", E_INVALIDARG}};
    for (const auto& c : cases) {
        CAtlString link = u"kept";
        EXPECT_EQ(CPWFParser::ParseAboutTag(Parse(c.tag), link), c.result) << c.tag;
        EXPECT_EQ(FilePathText::ToUtf8(link), c.result == S_OK ? "docs\\a.html" : "kept") << c.tag;
        // ParseHelpTag gives the same result as ParseAboutTag for the same attributes.
        EXPECT_EQ(CPWFParser::ParseHelpTag(Parse(c.tag), link), c.result) << c.tag;
    }
    CAtlString link;
    // Null elements are refused by the help and object parsers.
    EXPECT_EQ(CPWFParser::ParseHelpTag(nullptr, link), E_INVALIDARG);
    EXPECT_EQ(CPWFParser::ParseObjectTag(nullptr, link), E_INVALIDARG);
}

TEST_F(PWFParserTest, AMovieRefusedForItsNameMakesNoFolder)
{
    // A main movie whose folder climbs out of the target.
    TiXmlElement* swf = Parse(std::string("<swf folder=\"../up\" id=\"m.swf\" default_file=\"true\" xlink:href=\"") +
                              kFlash + "QQ==\"/>");
    COrvelFilePath file, thumbnail;
    bool isDefault = false;
    EXPECT_EQ(LoadSWFFromXML(DocumentFolder(), TargetFolder(), swf, file, isDefault, thumbnail), E_INVALIDARG);
    EXPECT_EQ(CPWFParser::ParseSWFFile(DocumentFolder(), TargetFolder(), swf, file, isDefault, thumbnail),
              E_INVALIDARG);
    EXPECT_EQ(CPWFParser::ParseSWFFile(DocumentFolder(), TargetFolder(), nullptr, file, isDefault, thumbnail),
              E_INVALIDARG);
    // Neither the target folder nor "up" beside the document was made, so the name is checked
    // before any folder is created.
    EXPECT_FALSE(m_scratch.Exists("doc/flash"));
    EXPECT_FALSE(m_scratch.Exists("up"));
    // isDefault stays false although default_file is true, so the name check comes before
    // default_file is read.
    EXPECT_FALSE(isDefault);
}

TEST_F(PWFParserTest, AMainMovieNamesItsThumbnailInTheDocumentFolder)
{
    // The thumbnail name carries a non-ASCII letter in UTF-8, and default_file is in mixed case.
    TiXmlElement* swf = Parse(std::string("<swf id=\"m.swf\" default_file=\"tRuE\" thumbnail=\"t\xc3\xa9.png\" "
                                          "xlink:href=\"") +
                              kFlash + "QQ==\"/>");
    COrvelFilePath file, thumbnail;
    bool isDefault = false;
    ASSERT_EQ(LoadSWFFromXML(DocumentFolder(), TargetFolder(), swf, file, isDefault, thumbnail), S_OK);
    EXPECT_TRUE(isDefault);
    // A main movie's thumbnail path lies in the document folder, not the target folder, with its
    // UTF-8 name kept.
    EXPECT_EQ(FilePathText::ToUtf8(thumbnail.GetFilePathString()), m_scratch.U8("doc/t\xc3\xa9.png"));
    EXPECT_EQ(FilePathText::ToUtf8(file.GetFilePathString()), m_scratch.U8("doc/flash/m.swf"));
}

TEST_F(PWFParserTest, ANameTheFileSystemCannotHoldWritesNothing)
{
    // At 300 characters, the name passes the checks but the file system cannot hold it.
    const std::string tooLong(300, 'f');
    const std::string block = std::string("<pwf id=\"x\"><defs><swf folder=\"") + tooLong +
                              "\" id=\"m.swf\" default_file=\"true\" xlink:href=\"" + kFlash + "QQ==\"/>" +
                              "<resource id=\"" + tooLong + "\"><![CDATA[x]]></resource></defs></pwf>";
    Outputs out;
    // The unpack still succeeds, and the movie path still names m.swf although no file was
    // written.
    EXPECT_EQ(Unpack(block, out), S_OK);
    EXPECT_EQ(out.movie.GetFileName(), CAtlString(u"m.swf"));
    // Only the target folder was made; the long folder and the long-named resource left nothing
    // behind.
    std::set<std::string> expected{"canary.txt", "doc", "doc/flash"};
    EXPECT_EQ(Entries(), expected);
}

} // namespace
