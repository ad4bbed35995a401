// The pasteboard vocabulary: what each content classifies as, whatever
// order its formats were written in, and how a uri-list is read.
#include "pageengine/PasteboardContent.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Format = std::pair<std::string, std::string>;

Format UriList(std::initializer_list<const char*> urls)
{
    std::string list;
    for (const char* url : urls)
        list += std::string(url) + "\r\n";
    return {kUriListMimeType, list};
}
Format Text(const char* text) { return {kStringMimeType, text}; }
Format Rtf(const char* text) { return {kRtfMimeType, text}; }
Format Tiff(const char* bytes) { return {kTiffMimeType, bytes}; }
Format OwnType(const char* type, const char* text) { return {MimeNameOfPboardType(type), text}; }

// Each format is written in list order through SetData. A format written twice keeps its first
// place and takes the later bytes, as the test below on rewriting shows.
CPasteboardContent Make(const std::vector<Format>& formats)
{
    CPasteboardContent data;
    for (const Format& format : formats)
        data.SetData(format.first, format.second);
    return data;
}

// Every file is sound, for the media rows.
bool AnySound(const CAtlString& extension) { return extension.CompareNoCase(u".ogg") == 0; }
// A default-constructed value is the media kinds with no predicate. kSoundMedia puts AnySound
// first, and AnySound accepts ".ogg" in any case.
const tagMEDIAKINDS kNoMedia;
const tagMEDIAKINDS kSoundMedia{AnySound, nullptr};

// One classification case: a name for the failure trace, the formats in the order they are
// written, and the expected answer for that order and for the reverse order.
struct tagCLASSROW
{
    const char* name;
    std::vector<Format> formats;
    int code;
    // The same answer with the formats written in the reverse order.
    int reversed;
};

// Each row is checked three ways: in written order, in reversed order, and for pasteability. Data
// counts as pasteable exactly when its code is not kClipNothing.
TEST(PasteboardContentTest, ContentClassifiesByTheFirstFormatThatAnswers)
{
    // The complete older-generation frame. The "unparsable own XML" row uses the same opening with
    // the tag left unclosed.
    const char* const pwl = "<ORVEL_PWL_XML><line/></ORVEL_PWL_XML>";
    // In only one row does the answer depend on order: "older-generation XML before text" gives
    // kClipOlderXml as written, but kClipText once the text format comes first. Empty RTF, or a
    // TIFF declared with no data, does not answer, so classification falls through to the text.
    const std::vector<tagCLASSROW> rows = {
        {"string with an http URL", {Text("see the page"), UriList({"http://example.com/page"})}, kClipUrl, kClipUrl},
        {"a file URL of a picture", {UriList({"file:///tmp/photo.Tiff"})}, kClipFiles, kClipFiles},
        {"a uri-list with one document", {UriList({"file:///tmp/report.odt"})}, kClipFiles, kClipFiles},
        {"a picture name with a further extension", {UriList({"file:///tmp/photo.png.bak"})}, kClipFiles, kClipFiles},
        {"empty RTF with plain text", {Rtf(""), Text("hello")}, kClipText, kClipText},
        {"RTF with plain text", {Rtf("{\\rtf1 hello}"), Text("hello")}, kClipRtf, kClipRtf},
        {"empty RTF and empty text", {Rtf(""), Text("")}, kClipNothing, kClipNothing},
        {"an own copy",
         {OwnType(NSOrvelAnnotationPboardType, "<svg><line/></svg>"), UriList({"file:///tmp/a.galleryitem"}),
          Tiff("II*\0")},
         kClipFiles, kClipFiles},
        {"an own drag", {OwnType(NSOrvelAnnotationPboardType, "<svg><line/></svg>")}, kClipNothing, kClipNothing},
        {"older-generation XML", {OwnType(NSOrvelAnnotationPboardType, pwl)}, kClipOlderXml, kClipOlderXml},
        {"older-generation XML before text", {OwnType(NSOrvelAnnotationPboardType, pwl), Text("x")}, kClipOlderXml,
         kClipText},
        {"one .pwt", {UriList({"file:///tmp/Lesson.PWT"})}, kClipFiles, kClipFiles},
        {"TIFF with data", {Tiff("II*")}, kClipTiff, kClipTiff},
        {"TIFF declared without data, then text", {Tiff(""), Text("x")}, kClipText, kClipText},
        {"attachments", {OwnType(NSOrvelAttachmentsTabType, "<plist/>")}, kClipAttachments, kClipAttachments},
        {"a page", {OwnType(NSOrvelPagePboardType, "<svg/>")}, kClipNothing, kClipNothing},
        {"unparsable own XML", {OwnType(NSOrvelAnnotationPboardType, "<ORVEL_PWL_XML")}, kClipNothing, kClipNothing},
        {"nothing", {}, kClipNothing, kClipNothing},
    };
    for (const tagCLASSROW& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsAnnotationInPasteBoardObject(Make(row.formats), kNoMedia), row.code);
        // The same pairs, copied from the last to the first, so Make writes them in the opposite
        // order.
        const std::vector<Format> reversed(row.formats.rbegin(), row.formats.rend());
        EXPECT_EQ(IsAnnotationInPasteBoardObject(Make(reversed), kNoMedia), row.reversed);
        EXPECT_EQ(IsPasteboardDataPasteable(Make(row.formats), kNoMedia), row.code != kClipNothing);
    }
    // Content that never received a SetData call, as against the "nothing" row's Make of an empty
    // list.
    EXPECT_EQ(IsAnnotationInPasteBoardObject(CPasteboardContent(), kNoMedia), kClipNothing);
}

// Each single classifier is checked on its own. Extensions compare without regard to case, for
// example "JPEG", "SwF" and ".Psd".
TEST(PasteboardContentTest, TheSingleTestsAnswerOnTheirOwnTypes)
{
    // A list holding one picture and one document still answers kClipFiles.
    EXPECT_EQ(IsPictureFileInPasteBoardObject(Make({UriList({"file:///tmp/a.JPEG", "file:///tmp/b.doc"})})),
              kClipFiles);
    // An http URL whose path ends in .gif counts as a picture. The next line shows that ".gif"
    // followed by more path does not, so the extension is read from the end of the path.
    EXPECT_EQ(IsPictureFileInPasteBoardObject(Make({UriList({"http://example.com/x.gif"})})), kClipFiles);
    EXPECT_EQ(IsPictureFileInPasteBoardObject(Make({UriList({"http://example.com/x.gif/page"})})),
              kClipNothing);
    // IsURLInPasteBoardObject reads only the uri-list: it gives kClipFiles for a file URL and
    // kClipUrl for https. Plain text holding a URL answers nothing.
    EXPECT_EQ(IsURLInPasteBoardObject(Make({UriList({"file:///tmp/a.doc"})})), kClipFiles);
    EXPECT_EQ(IsURLInPasteBoardObject(Make({UriList({"https://example.com/"})})), kClipUrl);
    EXPECT_EQ(IsURLInPasteBoardObject(Make({Text("https://example.com/")})), kClipNothing);
    EXPECT_EQ(IsTextInPasteBoardObject(Make({Text("a")})), kClipText);
    EXPECT_TRUE(DoesClipboardHaveExtensionOfKind(IsAFlashFile, Make({UriList({"file:///tmp/a.SwF"})})));
    EXPECT_TRUE(IsAMacOSXPictureExtension(CAtlString(u".Psd")));
    // ".psd" is a macOS picture extension but not an ORVEL one.
    EXPECT_FALSE(IsAORVELPictureExtension(CAtlString(u".psd")));
}

TEST(PasteboardContentTest, PageTemplatesAreFramedPagesOrOneTemplateFile)
{
    // A single template file answers, even with an upper-case extension. Two template files, or a
    // path that is only "pwt" with no extension, answer nothing.
    EXPECT_EQ(IsTemplateFileInPasteBoardObject(Make({UriList({"file:///tmp/Lesson.PWT"})})),
              kClipTemplateFile);
    EXPECT_EQ(IsTemplateFileInPasteBoardObject(Make({UriList({"file:///tmp/a.pwt", "file:///tmp/b.pwt"})})),
              kClipNothing);
    EXPECT_EQ(IsTemplateFileInPasteBoardObject(Make({UriList({"file:///pwt"})})), kClipNothing);
    // The page wrapped in the ORVEL_SVG_XML_PAGE frame, as against the bare XML page on the next
    // line. Only the framed form is accepted, under either the page type or the background type.
    const char* const framed = "<ORVEL_SVG_XML_PAGE><svg width=\"800\"/></ORVEL_SVG_XML_PAGE>";
    const char* const page = "<?xml version=\"1.0\"?><svg width=\"800\"/>";
    EXPECT_TRUE(IsMyOwnXMLPAGEFormatInPasteBoardObject(Make({OwnType(NSOrvelPagePboardType, framed)})));
    EXPECT_TRUE(
        IsMyOwnXMLPAGEFormatInPasteBoardObject(Make({OwnType(NSOrvelPageBackgroundPboardType, framed)})));
    EXPECT_FALSE(IsMyOwnXMLPAGEFormatInPasteBoardObject(Make({OwnType(NSOrvelPagePboardType, page)})));
    // The page type is looked at first, even when the background is framed.
    EXPECT_FALSE(IsMyOwnXMLPAGEFormatInPasteBoardObject(
        Make({OwnType(NSOrvelPageBackgroundPboardType, framed), OwnType(NSOrvelPagePboardType, page)})));
    // IsPageTemplateInPasteBoardObject is nonzero for the framed page and 0 for the bare one.
    EXPECT_NE(IsPageTemplateInPasteBoardObject(Make({OwnType(NSOrvelPagePboardType, framed)})), 0);
    EXPECT_EQ(IsPageTemplateInPasteBoardObject(Make({OwnType(NSOrvelPagePboardType, page)})), 0);
}

TEST(PasteboardContentTest, MediaFilesAnswerThroughTheApplicationsKinds)
{
    // The upper-case ".OGG" still matches, because AnySound compares without case. With
    // kSoundMedia the list classifies as kClipFiles, and a null predicate matches nothing.
    const CPasteboardContent sound = Make({UriList({"file:///tmp/song.OGG"})});
    EXPECT_EQ(IsAnnotationInPasteBoardObject(sound, kSoundMedia), kClipFiles);
    EXPECT_TRUE(DoesClipboardHaveExtensionOfKind(AnySound, sound));
    EXPECT_FALSE(DoesClipboardHaveExtensionOfKind(nullptr, sound));
}

TEST(PasteboardContentTest, AFormatWrittenTwiceKeepsItsPlaceAndItsLastBytes)
{
    CPasteboardContent data;
    data.SetData(kStringMimeType, "first");
    data.SetData(kRtfMimeType, "{\\rtf1 x}");
    data.SetData(kStringMimeType, "second");
    // Formats() lists types in first-write order. The rewrite of the string type does not move it
    // behind RTF.
    EXPECT_EQ(data.Formats(), (std::vector<std::string>{kStringMimeType, kRtfMimeType}));
    EXPECT_EQ(data.Data(kStringMimeType), "second");
    // Asking for a format that was never written gives an empty string, and HasFormat reports it
    // absent.
    EXPECT_EQ(data.Data(kTiffMimeType), "");
    EXPECT_FALSE(data.HasFormat(kTiffMimeType));
}

// One uri-list line and what reading it should give: validity, whether it names a local file, and
// the decoded UTF-16 path. The path is empty when the line is invalid or not local.
struct tagURIROW
{
    const char* line;
    bool valid;
    bool local;
    const char16_t* path;
};

TEST(PasteboardContentTest, AUriListIsReadLineByLine)
{
    // The rows cover several cases. %20 decodes to a space and UTF-8 escapes decode to é. A query
    // and fragment are dropped, and a lone "%" is kept. %ff becomes U+FFFD, while %00 makes the
    // line invalid. A host other than localhost keeps a "//server" path, and the scheme matches in
    // any case.
    const std::vector<tagURIROW> rows = {
        {"file:///tmp/a%20b.png", true, true, u"/tmp/a b.png"},
        {"file:/tmp/short.png", true, true, u"/tmp/short.png"},
        {"file://localhost/tmp/x.png", true, true, u"/tmp/x.png"},
        {"file://server/share/x.png", true, true, u"//server/share/x.png"},
        {"FILE:///tmp/%C3%A9t%C3%A9.png", true, true, u"/tmp/\u00e9t\u00e9.png"},
        {"file:///tmp/x.png?query#part", true, true, u"/tmp/x.png"},
        {"file:///tmp/100%", true, true, u"/tmp/100%"},
        {"file:///tmp/%ff.png", true, true, u"/tmp/\ufffd.png"},
        {"file:///tmp/a%00.png", false, true, u""},
        {"https://example.com/a.gif", true, false, u""},
        {"http://exa mple.com/", false, false, u""},
    };
    // A leading comment line, a blank line and two spaces of indent on every row must all be
    // skipped or trimmed. The size check expects exactly one entry per row, and text must equal
    // the untrimmed row.
    std::string list = "# a comment\r\n\r\n";
    for (const tagURIROW& row : rows)
        list += std::string("  ") + row.line + "\r\n";
    const std::vector<tagPASTEBOARDURI> uris = ReadUriList(list);
    ASSERT_EQ(uris.size(), rows.size());
    for (size_t i = 0; i < rows.size(); i++) {
        SCOPED_TRACE(rows[i].line);
        EXPECT_EQ(uris[i].text, rows[i].line);
        EXPECT_EQ(uris[i].valid, rows[i].valid);
        EXPECT_EQ(uris[i].local, rows[i].local);
        // The path is compared by its stated length, so any stray character counts.
        EXPECT_EQ(std::u16string(uris[i].path.GetString(), static_cast<size_t>(uris[i].path.GetLength())),
                  std::u16string(rows[i].path));
    }
    EXPECT_TRUE(ReadUriList("").empty());
}

} // namespace
