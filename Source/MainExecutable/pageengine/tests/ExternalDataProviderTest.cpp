// The external data provider: the texts and gallery item files a copy hands
// out, read back by outside tools (unzip, xmllint) and by the document
// model, in the C locale and under a decimal comma.
#include "pageengine/ExternalDataProvider.h"

#include "TestSupport/DecimalCommaLocale.h"
#include "TestSupport/ScratchFolder.h"
#include "annotations/AnnotationBase.h"
#include "annotations/TextHelper.h"
#include "annotations/TextShape.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/FilePathText.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/TemplateInfo.h"
#include "libVantricaDocument/TestSupport/LazyTempFileManager.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs a shell command through std::system with all its output thrown away and returns the raw
// status, which is 0 only when the command succeeded.
int RunProviderTool(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// Uses the shell's "command -v" lookup, so a tool counts as present when the shell can find it;
// the tool itself is not started.
bool HaveProviderTool(const char* name)
{
    return RunProviderTool(std::string("command -v ") + name) == 0;
}

std::string PathText(const COrvelFilePath& path)
{
    return FilePathText::ToUtf8(path.GetFilePathString());
}

// Copies exactly GetLength() bytes, so the result does not depend on a terminating null and holds
// the provider's bytes as they are.
std::string ProviderUtf8(const CAtlStringA& text)
{
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// Parses one SVG-like element into an object with no file manager. The check is EXPECT, not
// ASSERT, so a bad element fails the test but still returns, with an empty pointer; Attach takes
// over the reference the helper made without adding another.
CComPtr<IAnnotation4Base> ProviderObject(const std::string& xml)
{
    IAnnotation4Base* made = nullptr;
    EXPECT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.c_str(), nullptr, &made), S_OK) << xml;
    CComPtr<IAnnotation4Base> object;
    object.Attach(made);
    return object;
}

// A 50 x 30 red rectangle whose top-left corner is (left, top), so the positions in the tests are
// plain integers.
CComPtr<IAnnotation4Base> ProviderRect(int left, int top)
{
    return ProviderObject("<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(top) +
                          "\" width=\"50\" height=\"30\" fill=\"#ff0000\"/>");
}

// A free text in 24-point black Liberation Sans laid out in a 300 x 100 box; a creation failure is
// reported but the possibly empty pointer is still returned.
CComPtr<IAnnotation4Base> ProviderText(const char16_t* words)
{
    CComPtr<IAnnotation4Base> text;
    EXPECT_EQ(CTextHelper::CreateTextAnnotation(
                  CAtlString(words),
                  CFontInfo(CAtlString(u"Liberation Sans"), 0, 24.0f, false, false, false, 0x000000), nullptr,
                  300.0f, 100.0f, false, text),
              S_OK);
    return text;
}

// An object that cannot write itself: its gallery item cannot be saved.
class CUnsavableObject : public CAnnotationBase
{
public:
    CUnsavableObject() : CAnnotationBase(nullptr) {}
    // Always fails, so the provider cannot write this object's gallery item; drawing and hit
    // testing do nothing.
    HRESULT SaveToXML(XSAVE, IORVELXMLWriter*, LONG) override { return E_FAIL; }
    using CAnnotationBase::DrawAnnotation;
    HRESULT DrawAnnotation(KXGraphicsContext*, RectF, bool, float) override { return S_OK; }
    ANNOTATION_TYPE GetAnnotationType() override { return ANNOTATION_SHAPE; }
    HITTEST HitTestAnnotationAgainstPoint(tagPOINT, float, DWORD, CAtlString&) override { return HITTEST_NONE; }
};

// One clipboard item as read back; a missing attribute becomes an empty string instead of stopping
// the test, so comparisons still run.
struct tagITEM
{
    std::string href;
    std::string x;
    std::string y;
};

// The items of a clipboard XML, in order; the test fails when it does not
// parse or its root is not "clipboard".
std::vector<tagITEM> ItemsOf(const std::string& xml)
{
    std::vector<tagITEM> items;
    TiXmlDocument document;
    // A parse failure is reported, but whatever the document holds is still read.
    EXPECT_EQ(InitializeTiXmlDocumentFromText(&document, xml.c_str()), S_OK) << xml;
    const TiXmlElement* root = document.RootElement();
    EXPECT_NE(root, nullptr);
    if (root == nullptr)
        return items;
    EXPECT_STREQ(root->Value(), "clipboard");
    // Every child must be "item"; anything else is reported but still recorded, keeping the index
    // in step with the provider's files.
    for (const TiXmlElement* item = root->FirstChildElement(); item != nullptr; item = item->NextSiblingElement()) {
        EXPECT_STREQ(item->Value(), "item");
        const char* href = item->Attribute("xlink:href");
        const char* x = item->Attribute("x");
        const char* y = item->Attribute("y");
        items.push_back({href ? href : "", x ? x : "", y ? y : ""});
    }
    return items;
}

class ExternalDataProviderTest : public ::testing::Test
{
protected:
    // The same XML through xmllint; skipped without it.
    void ExpectXmllintAccepts(const std::string& xml, const std::string& name)
    {
        // A tool absent on the machine makes the check pass silently instead of failing.
        if (!HaveProviderTool("xmllint"))
            return;
        ASSERT_TRUE(scratch.Write(name, xml));
        // "--noout" only parses, so exit status 0 means xmllint found the text well-formed.
        EXPECT_EQ(RunProviderTool("xmllint --noout '" + scratch.U8(name) + "'"), 0) << xml;
    }

    // Checks the item file's zip structure with "unzip -t", only when unzip is installed.
    void ExpectUnzipAccepts(const COrvelFilePath& item)
    {
        if (HaveProviderTool("unzip")) {
            EXPECT_EQ(RunProviderTool("unzip -t '" + PathText(item) + "'"), 0) << PathText(item);
        }
    }

    // The temp file manager that reads items back, kept in reader and based in the scratch
    // folder's "working" directory.
    CTempFileManager& Reader() { return LazyTempFileManager(reader, scratch.U16("working")); }

    ScratchFolder scratch;
    // Declared after scratch, so it is destroyed before the scratch folder.
    std::unique_ptr<CTempFileManager> reader;
};

TEST_F(ExternalDataProviderTest, ClipboardXmlPlacesEachItemFromTheSmallestEdges)
{
    CAnnotationArray set;
    set.Add(ProviderRect(120, 70));
    set.Add(ProviderRect(40, 90));
    set.Add(ProviderRect(300, 45));
    // Rectangles at (120,70), (40,90) and (300,45): the smallest left is 40 and the smallest top
    // 45, so each offset below is a corner minus (40, 45), e.g. 120 - 40 = 80 and 70 - 45 = 25.
    CExternalDataProvider provider(set);
    const std::string xml = ProviderUtf8(provider.GetPositionedGalleryItems());
    const std::vector<tagITEM> items = ItemsOf(xml);
    ASSERT_EQ(items.size(), 3u) << xml;
    COrvelFilePathArray files;
    provider.GetGalleryItemFiles(files);
    ASSERT_EQ(files.GetCount(), 3u);
    const std::vector<std::pair<std::string, std::string>> offsets = {
        {"80.000000", "25.000000"}, {"0.000000", "45.000000"}, {"260.000000", "0.000000"}};
    for (size_t i = 0; i < items.size(); i++) {
        EXPECT_EQ(items[i].x, offsets[i].first) << i;
        EXPECT_EQ(items[i].y, offsets[i].second) << i;
        // Each item points at the file of the same index.
        EXPECT_EQ(items[i].href, PathText(files[i])) << i;
    }
    // No spaces between the items.
    EXPECT_EQ(xml.find("/><item"), xml.find("<item", xml.find("/>")) - 2);
    // The last item ends with its final attribute's quote, then the root closes, with nothing
    // after it.
    EXPECT_EQ(xml.substr(xml.size() - std::string("\"/></clipboard>").size()), "\"/></clipboard>");
    ExpectXmllintAccepts(xml, "clipboard.xml");
}

class ExternalDataProviderCommaTest : public DecimalCommaLocaleTest
{
};

TEST_F(ExternalDataProviderCommaTest, ClipboardXmlNumbersKeepTheirPointUnderADecimalComma)
{
    CAnnotationArray set;
    // At (10.5, 20.25) against the other rectangle's (10, 20), the offsets are 0.5 and 0.25, which
    // must still be written with a point under a decimal comma.
    set.Add(ProviderObject("<rect x=\"10.5\" y=\"20.25\" width=\"50\" height=\"30\" fill=\"#ff0000\"/>"));
    set.Add(ProviderRect(10, 20));
    CExternalDataProvider provider(set);
    const std::vector<tagITEM> items = ItemsOf(ProviderUtf8(provider.GetPositionedGalleryItems()));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].x, "0.500000");
    EXPECT_EQ(items[0].y, "0.250000");
    // The whole-number rectangle holds the smallest left edge itself, so its offset is 0.
    EXPECT_EQ(items[1].x, "0.000000");
}

TEST_F(ExternalDataProviderTest, FilesAreWrittenOnceHoweverOftenAsked)
{
    CAnnotationArray set;
    set.Add(ProviderRect(10, 10));
    set.Add(ProviderRect(100, 10));
    CExternalDataProvider provider(set);
    COrvelFilePathArray first;
    provider.GetGalleryItemFiles(first);
    ASSERT_EQ(first.GetCount(), 2u);
    // Two objects must get two different file names.
    EXPECT_FALSE(first[0].IsEqualPath(first[1]));
    const std::string xml = ProviderUtf8(provider.GetPositionedGalleryItems());
    // A file taken away is not made again: the provider made its files once.
    ASSERT_TRUE(CFileManipulator::DeleteFile(first[1]));
    COrvelFilePathArray second;
    // The array starts with a stray entry; a count of 2 afterwards shows the call replaces the
    // contents instead of appending.
    second.Add(COrvelFilePath(CAtlString(u"/left/over")));
    provider.GetGalleryItemFiles(second);
    ASSERT_EQ(second.GetCount(), 2u);
    for (size_t i = 0; i < 2; i++)
        EXPECT_TRUE(second[i].IsEqualPath(first[i]));
    EXPECT_FALSE(second[1].FileExists());
    // The clipboard XML is unchanged as well.
    EXPECT_EQ(ProviderUtf8(provider.GetPositionedGalleryItems()), xml);
}

TEST_F(ExternalDataProviderTest, EachItemPassesUnzipAndOpensAsTheSameKindOfObject)
{
    CAnnotationArray set;
    set.Add(ProviderRect(10, 10));
    set.Add(ProviderText(u"Hello"));
    set.Add(ProviderObject("<ellipse cx=\"100\" cy=\"80\" rx=\"40\" ry=\"20\" fill=\"#00ff00\"/>"));
    CExternalDataProvider provider(set);
    COrvelFilePathArray files;
    provider.GetGalleryItemFiles(files);
    // One file per object, in set order, so files[i] belongs to set[i].
    ASSERT_EQ(files.GetCount(), set.GetCount());
    for (size_t i = 0; i < files.GetCount(); i++) {
        SCOPED_TRACE(PathText(files[i]));
        EXPECT_EQ(files[i].GetFileExtension().CompareNoCase(u".galleryitem"), 0);
        // Names start with "vantrica" and end in ".galleryitem", the extension matched without
        // case.
        EXPECT_EQ(files[i].GetFileName().Left(8), CAtlString(u"vantrica"));
        ExpectUnzipAccepts(files[i]);
        IAnnotation4Base* read = nullptr;
        // Reads the item back through the staging import; the object it hands out is owned by held
        // below.
        ASSERT_EQ(Reader().GetStagingImport().ProcessGalleryItemFile(files[i], &read), S_OK);
        CComPtr<IAnnotation4Base> held;
        held.Attach(read);
        ASSERT_NE(held, nullptr);
        // The read-back object only has to be of the same kind as the one written.
        EXPECT_EQ(held->GetAnnotationType(), set[i]->GetAnnotationType());
    }
}

TEST_F(ExternalDataProviderTest, AnnotationXmlHoldsTheSetInOrderAndPassesXmllint)
{
    CAnnotationArray set;
    set.Add(ProviderRect(10, 10));
    set.Add(ProviderObject("<ellipse cx=\"100\" cy=\"80\" rx=\"40\" ry=\"20\" fill=\"#00ff00\"/>"));
    CExternalDataProvider provider(set);
    // A set of objects offers annotation XML but no page XML.
    ASSERT_TRUE(provider.HasAnnotationXMLFromMyself());
    EXPECT_FALSE(provider.HasPageXMLFromMyself());
    const std::string xml = ProviderUtf8(provider.GetAnnotationXMLFromMyself());
    // rfind from position 0 can only match at the start, so this is a starts-with test.
    EXPECT_EQ(xml.rfind("<svg>", 0), 0u) << "no XML declaration before it: " << xml;
    // Each object's own element, in set order.
    std::string expected = "<svg>";
    for (size_t i = 0; i < set.GetCount(); i++) {
        CAnnotationArray alone;
        alone.Add(set[i]);
        // Each object alone through its own provider gives that object's element wrapped in
        // <svg></svg>.
        const std::string own = ProviderUtf8(CExternalDataProvider(alone).GetAnnotationXMLFromMyself());
        ASSERT_GT(own.size(), std::string("<svg></svg>").size());
        // Drops the 5 characters of "<svg>" and the 6 of "</svg>", 11 in all, leaving the element
        // itself.
        expected += own.substr(5, own.size() - 11);
    }
    EXPECT_EQ(xml, expected + "</svg>");
    ExpectXmllintAccepts(xml, "annotations.xml");
    // Cached: a later change to the shared objects does not show.
    ASSERT_EQ(set[0]->put_RawPosition(500, 500, 550, 530), S_OK);
    // set[0] is the same object the provider was given, so moving it to (500, 500) would show here
    // unless the XML was taken once.
    EXPECT_EQ(ProviderUtf8(provider.GetAnnotationXMLFromMyself()), xml);
}

TEST_F(ExternalDataProviderTest, APageProviderHasItsXmlAndOneFileThePage)
{
    CRecordingDocumentServices services;
    CNotePageModel page(&services, u"page0.svg", u"Page 1");
    // A provider made from a page rather than from objects.
    CExternalDataProvider provider(&page);
    EXPECT_FALSE(provider.HasAnnotationXMLFromMyself());
    EXPECT_FALSE(provider.HasText());
    ASSERT_TRUE(provider.HasPageXMLFromMyself());
    const std::string xml = ProviderUtf8(provider.GetPageXMLFromMyself());
    // Unlike the annotation XML, the page XML starts with a full XML declaration.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0), 0u) << xml;
    EXPECT_NE(xml.find("<svg"), std::string::npos);
    EXPECT_NE(xml.find("width=\"800\""), std::string::npos) << xml;
    ExpectXmllintAccepts(xml, "page.xml");

    // A page gives a clipboard root with the xlink namespace and no items.
    EXPECT_EQ(ProviderUtf8(provider.GetPositionedGalleryItems()),
              "<clipboard xmlns:xlink=\"http://www.w3.org/1999/xlink\"></clipboard>");
    COrvelFilePathArray files;
    provider.GetGalleryItemFiles(files);
    // The whole page goes into one gallery item file.
    ASSERT_EQ(files.GetCount(), 1u);
    ExpectUnzipAccepts(files[0]);
    CTemplateInfo* read = nullptr;
    // Read back as a page; held takes ownership of what the import allocated.
    ASSERT_EQ(Reader().GetStagingImport().LoadPageFromGalleryItemFile(files[0], &read), S_OK);
    std::unique_ptr<CTemplateInfo> held(read);
    EXPECT_NE(held, nullptr);
}

TEST_F(ExternalDataProviderTest, PlainTextFormsOnlyForOneFreeText)
{
    const CComPtr<IAnnotation4Base> inShape = ProviderText(u"In a shape");
    const CComPtr<IAnnotation4Base> shape = ProviderRect(0, 0);
    // Ties the text to the rectangle as its text shape, so it is no longer a free text.
    ASSERT_EQ(inShape->PutProperty(CTextShape(PROP_TEXT_SHAPE, shape, RectF(0.25f, 0.25f, 0.5f, 0.5f))), S_OK);
    struct tagCASE
    {
        const char* name;
        std::vector<CComPtr<IAnnotation4Base>> objects;
        bool hasText;
    };
    // Only the first case, a single free text alone, offers text; text in a shape, two texts, ink
    // and an empty set do not.
    const std::vector<tagCASE> cases = {
        {"one text", {ProviderText(u"Hello")}, true},
        {"a text in a shape", {inShape}, false},
        {"two texts", {ProviderText(u"One"), ProviderText(u"Two")}, false},
        {"one ink", {ProviderObject("<polyline points=\"0,0 10,10 20,5\" stroke=\"#000000\"/>")}, false},
        {"nothing", {}, false},
    };
    for (const tagCASE& c : cases) {
        SCOPED_TRACE(c.name);
        CAnnotationArray set;
        for (const auto& object : c.objects)
            set.Add(object);
        CExternalDataProvider provider(set);
        EXPECT_EQ(provider.HasText(), c.hasText);
        if (c.hasText) {
            // The plain text is the words themselves, and no rich text is offered.
            EXPECT_EQ(provider.GetPlainText(), CAtlString(u"Hello"));
            EXPECT_TRUE(provider.GetRichText().IsEmpty());
        }
    }
}

TEST_F(ExternalDataProviderTest, NoFileOutlivesTheProviderNotEvenAFailedItem)
{
    CAnnotationArray set;
    set.Add(ProviderRect(10, 10));
    CComPtr<IAnnotation4Base> unsavable;
    // Attach takes the object's first reference, so this CComPtr alone keeps it alive.
    unsavable.Attach(new CUnsavableObject());
    // Gives the object a position so it has a place among the clipboard items.
    ASSERT_EQ(unsavable->put_RawPosition(30, 40, 60, 70), S_OK);
    set.Add(unsavable);
    set.Add(ProviderRect(50, 10));
    COrvelFilePathArray files;
    std::string xml;
    {
        CExternalDataProvider provider(set);
        provider.GetGalleryItemFiles(files);
        xml = ProviderUtf8(provider.GetPositionedGalleryItems());
        ASSERT_EQ(files.GetCount(), 3u);
        // The failed item keeps its place, its name unique among the others.
        EXPECT_EQ(ItemsOf(xml).size(), 3u);
        EXPECT_FALSE(files[1].IsEqualPath(files[0]));
        EXPECT_FALSE(files[1].IsEqualPath(files[2]));
        // The two objects that can save themselves have files on disk.
        EXPECT_TRUE(files[0].FileExists());
        EXPECT_TRUE(files[2].FileExists());
    }
    // Once the provider is gone, none of its files is left, the failed item's name included.
    for (size_t i = 0; i < files.GetCount(); i++)
        EXPECT_FALSE(files[i].FileExists()) << PathText(files[i]);
}

} // namespace
