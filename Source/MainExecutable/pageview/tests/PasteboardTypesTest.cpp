// The pasteboard vocabulary over QMimeData: the content read from it in its
// writer's order, the own types' MIME names, and the own type's write and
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

// URLs are written as a uri list before the TIFF bytes, and the content lists the formats in that
// order; the TIFF data is given an explicit length of 4 so its trailing NUL survives and is
// compared too.
TEST(PasteboardTypesTest, ContentKeepsTheWritersOrderAndBytes)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.png")), QUrl(QStringLiteral("https://example.com/"))});
    data.setData(QLatin1String(kTiffMimeType), QByteArray("II*\0", 4));
    const CPasteboardContent content = PasteboardContentOf(&data);
    EXPECT_EQ(content.Formats(), (std::vector<std::string>{kUriListMimeType, kTiffMimeType}));
    EXPECT_EQ(content.Data(kTiffMimeType), std::string("II*\0", 4));
    // Qt's own uri-list reads back as the engine reads it.
    const std::vector<CAtlString> files = FileNamesOnPasteboard(content);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], CAtlString(u"/tmp/a b.png"));
    EXPECT_EQ(UrlOnPasteboard(content), "https://example.com/");
    EXPECT_TRUE(PasteboardContentOf(nullptr).Formats().empty());
}

// Each own type maps to a MIME name under the program's prefix, and each name is compared with all
// earlier ones, so any duplicate fails; a foreign type or nullptr gives an empty name.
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

// A pen stroke through five points, x from 10 to 50 at the given height; different heights give
// different redraw rectangles, so the order read back can be checked.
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

// Writing puts the objects under the own annotation type alone, as SVG text without an XML
// declaration; parsed back, the two pens return in order with the same redraw rectangles at zoom
// 1.
TEST(PasteboardTypesTest, ADragStartWritesTheObjectsUnderTheOwnTypeOnlyAndReadsBack)
{
    CAnnotationArray objects;
    objects.Add(MakePen(20.0f));
    objects.Add(MakePen(70.0f));
    QMimeData data;
    fillPasteboardWithInternalRepresentationOnly(&data, objects);
    ASSERT_EQ(data.formats(), QStringList{MimeTypeForPboardType(NSOrvelAnnotationPboardType)});
    const CAtlStringA text = GetOwnTypeText(PasteboardContentOf(&data), NSOrvelAnnotationPboardType);
    // Built with the text's length so the string ends exactly where the text does.
    const std::string xml(text.GetString(), static_cast<size_t>(text.GetLength()));
    // rfind from position 0 tests only the start, so this checks for a leading "<svg>".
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
    EXPECT_EQ(IsAnnotationInPasteBoardObject(PasteboardContentOf(&data), ApplicationMediaKinds()), kClipNothing);
}

// An empty set adds no own type and leaves the text already there untouched.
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
