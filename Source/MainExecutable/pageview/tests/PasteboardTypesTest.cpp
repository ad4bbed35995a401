// The pasteboard vocabulary over QMimeData: what each content classifies as,
// whatever order its formats were written in, and the own type's write and
// read back.
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationPen.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/XMLElementReader.h"
#include "pageview/PasteboardTypes.h"

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Format = std::pair<QString, QByteArray>;

QString Own(const char* type) { return MimeTypeForPboardType(type); }

Format UriList(std::initializer_list<const char*> urls)
{
    QByteArray list;
    for (const char* url : urls)
        list += QByteArray(url) + "\r\n";
    return {QString::fromLatin1(kUriListMimeType), list};
}
Format Text(const char* text) { return {QString::fromLatin1(kStringMimeType), QByteArray(text)}; }
Format Rtf(const char* text) { return {QString::fromLatin1(kRtfMimeType), QByteArray(text)}; }
Format Tiff(const char* bytes) { return {QString::fromLatin1(kTiffMimeType), QByteArray(bytes)}; }
Format OwnType(const char* type, const char* text) { return {Own(type), QByteArray(text)}; }

std::unique_ptr<QMimeData> Make(const std::vector<Format>& formats)
{
    auto data = std::make_unique<QMimeData>();
    for (const Format& format : formats)
        data->setData(format.first, format.second);
    return data;
}

struct tagCLASSROW
{
    const char* name;
    std::vector<Format> formats;
    int code;
    // The same answer with the formats written in the reverse order.
    int reversed;
};

TEST(PasteboardTypesTest, ContentClassifiesByTheFirstFormatThatAnswers)
{
    const char* const pwl = "<ORVEL_PWL_XML><line/></ORVEL_PWL_XML>";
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
        EXPECT_EQ(IsAnnotationInPasteBoardObject(Make(row.formats).get()), row.code);
        const std::vector<Format> reversed(row.formats.rbegin(), row.formats.rend());
        EXPECT_EQ(IsAnnotationInPasteBoardObject(Make(reversed).get()), row.reversed);
        EXPECT_EQ(IsPasteboardDataPasteable(Make(row.formats).get()), row.code != kClipNothing);
    }
    EXPECT_EQ(IsAnnotationInPasteBoardObject(nullptr), kClipNothing);
}

TEST(PasteboardTypesTest, TheSingleTestsAnswerOnTheirOwnTypes)
{
    EXPECT_EQ(IsPictureFileInPasteBoardObject(Make({UriList({"file:///tmp/a.JPEG", "file:///tmp/b.doc"})}).get()),
              kClipFiles);
    EXPECT_EQ(IsPictureFileInPasteBoardObject(Make({UriList({"http://example.com/x.gif"})}).get()), kClipFiles);
    EXPECT_EQ(IsPictureFileInPasteBoardObject(Make({UriList({"http://example.com/x.gif/page"})}).get()),
              kClipNothing);
    EXPECT_EQ(IsURLInPasteBoardObject(Make({UriList({"file:///tmp/a.doc"})}).get()), kClipFiles);
    EXPECT_EQ(IsURLInPasteBoardObject(Make({UriList({"https://example.com/"})}).get()), kClipUrl);
    EXPECT_EQ(IsURLInPasteBoardObject(Make({Text("https://example.com/")}).get()), kClipNothing);
    EXPECT_EQ(IsTextInPasteBoardObject(Make({Text("a")}).get()), kClipText);
    EXPECT_TRUE(DoesClipboardHaveExtensionOfKind(IsAFlashFile, Make({UriList({"file:///tmp/a.SwF"})}).get()));
    EXPECT_TRUE(IsAMacOSXPictureExtension(CAtlString(u".Psd")));
    EXPECT_FALSE(IsAORVELPictureExtension(CAtlString(u".psd")));
}

TEST(PasteboardTypesTest, PageTemplatesAreFramedPagesOrOneTemplateFile)
{
    EXPECT_EQ(IsTemplateFileInPasteBoardObject(Make({UriList({"file:///tmp/Lesson.PWT"})}).get()),
              kClipTemplateFile);
    EXPECT_EQ(IsTemplateFileInPasteBoardObject(Make({UriList({"file:///tmp/a.pwt", "file:///tmp/b.pwt"})}).get()),
              kClipNothing);
    EXPECT_EQ(IsTemplateFileInPasteBoardObject(Make({UriList({"file:///pwt"})}).get()), kClipNothing);
    const char* const framed = "<ORVEL_SVG_XML_PAGE><svg width=\"800\"/></ORVEL_SVG_XML_PAGE>";
    const char* const page = "<?xml version=\"1.0\"?><svg width=\"800\"/>";
    EXPECT_TRUE(IsMyOwnXMLPAGEFormatInPasteBoardObject(Make({OwnType(NSOrvelPagePboardType, framed)}).get()));
    EXPECT_TRUE(
        IsMyOwnXMLPAGEFormatInPasteBoardObject(Make({OwnType(NSOrvelPageBackgroundPboardType, framed)}).get()));
    EXPECT_FALSE(IsMyOwnXMLPAGEFormatInPasteBoardObject(Make({OwnType(NSOrvelPagePboardType, page)}).get()));
    // The page type is looked at first, even when the background is framed.
    EXPECT_FALSE(IsMyOwnXMLPAGEFormatInPasteBoardObject(
        Make({OwnType(NSOrvelPageBackgroundPboardType, framed), OwnType(NSOrvelPagePboardType, page)}).get()));
    EXPECT_NE(IsPageTemplateInPasteBoardObject(Make({OwnType(NSOrvelPagePboardType, framed)}).get()), 0);
    EXPECT_EQ(IsPageTemplateInPasteBoardObject(Make({OwnType(NSOrvelPagePboardType, page)}).get()), 0);
}

TEST(PasteboardTypesTest, OwnTypesHaveMimeNamesOfTheirOwn)
{
    std::vector<QString> names;
    for (const char* type : {NSOrvelAnnotationPboardType, NSOrvelAnnotationPboardExternalType, NSOrvelPagePboardType,
                             NSOrvelPageBackgroundPboardType, NSOrvelGalleryTreeObject, NSOrvelAttachmentsTabType,
                             NSOrvelScreenCapturePBoardType}) {
        const QString name = MimeTypeForPboardType(type);
        EXPECT_TRUE(name.startsWith(QLatin1String("application/x-vantrica-"))) << type;
        for (const QString& other : names)
            EXPECT_NE(name, other);
        names.push_back(name);
    }
    EXPECT_TRUE(MimeTypeForPboardType("NSStringPboardType").isEmpty());
    EXPECT_TRUE(MimeTypeForPboardType(nullptr).isEmpty());
}

CComPtr<IAnnotation4Base> MakePen(float y)
{
    CComPtr<CoAnnotationPen> pen;
    pen.Attach(new CoAnnotationPen(nullptr));
    CAtlArray<PointF> points;
    for (float x = 10.0f; x <= 50.0f; x += 10.0f)
        points.Add(PointF(x, y));
    EXPECT_EQ(pen->InitializeAnnotationFromVectorList(points), S_OK);
    return CComPtr<IAnnotation4Base>(pen.p());
}

TEST(PasteboardTypesTest, ADragStartWritesTheObjectsUnderTheOwnTypeOnlyAndReadsBack)
{
    CAnnotationArray objects;
    objects.Add(MakePen(20.0f));
    objects.Add(MakePen(70.0f));
    QMimeData data;
    fillPasteboardWithInternalRepresentationOnly(&data, objects);
    ASSERT_EQ(data.formats(), QStringList{MimeTypeForPboardType(NSOrvelAnnotationPboardType)});
    const CAtlStringA text = GetOwnTypeText(&data, NSOrvelAnnotationPboardType);
    const std::string xml(text.GetString(), static_cast<size_t>(text.GetLength()));
    EXPECT_EQ(xml.rfind("<svg>", 0), 0u) << xml;
    EXPECT_EQ(xml.find("<?xml"), std::string::npos);

    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, text.GetString()), S_OK);
    CAnnotationArray back;
    ASSERT_EQ(CXMLAnnotationHelper::LoadSubAnnotationsFromNode(back, document.RootElement(), nullptr), S_OK);
    ASSERT_EQ(back.GetCount(), 2u);
    EXPECT_EQ(back[0]->get_RedrawRect(false, 1.0f), objects[0]->get_RedrawRect(false, 1.0f));
    EXPECT_EQ(back[1]->get_RedrawRect(false, 1.0f), objects[1]->get_RedrawRect(false, 1.0f));
    // A drag's own data is no content of its own for a paste.
    EXPECT_EQ(IsAnnotationInPasteBoardObject(&data), kClipNothing);
}

TEST(PasteboardTypesTest, AnEmptySetWritesNothing)
{
    CAnnotationArray objects;
    QMimeData data;
    data.setText(QStringLiteral("kept"));
    fillPasteboardWithInternalRepresentationOnly(&data, objects);
    EXPECT_EQ(data.formats(), QStringList{QStringLiteral("text/plain")});
    EXPECT_TRUE(CreateAnnotationXml(objects).IsEmpty());
}

} // namespace
