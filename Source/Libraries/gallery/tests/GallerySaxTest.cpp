// The streaming reader of gallery XML: what it reports of small documents,
// what it refuses, the decoding of texts, and the structure errors of the
// handler that builds a collection.
#include "gallery/manifest/GallerySax.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryManifestReader.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"

#include "foundation/ResultCodes.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

// Writes down every call: "<name a=v b=v|text|" for a start, "</name" for an
// end.
class CRecordingHandler : public ORVELSaxContentHandler
{
public:
    // Logs the element name, then each attribute as " name" with "=value" added only when the
    // value is non-empty, then any text between bars. It returns a failure code when the name
    // equals m_stopAt, so a test can check that the reader stops and hands that code back
    // unchanged.
    HRESULT startElement(const ORVELSaxString&, const ORVELSaxString&, const ORVELSaxString& name,
                         const ORVELSaxAttributes& attributes, const ORVELSaxString& text, unsigned long position,
                         unsigned long length) override
    {
        // The reader passes two offsets with every start, and position must never pass length.
        EXPECT_LE(position, length);
        m_log += "<" + std::string(name.text());
        for (unsigned long i = 0; i < attributes.GetCount(); ++i) {
            m_log += " " + std::string(attributes.GetName(i).text());
            // The value is tested for truth, and a zero-length view counts as false. "<a
            // checked/>" therefore logs "<a checked", and an empty quoted value would log the bare
            // name in the same way.
            if (attributes.GetValueAt(i))
                m_log += "=" + std::string(attributes.GetValueAt(i).text());
        }
        // Text is logged only when the reader passes some. For "<a>\n  <b>x</b>\n</a>" the blanks
        // before <b> give no "|...|" on <a>.
        if (text)
            m_log += "|" + std::string(text.text()) + "|";
        // A start can end the reading, as AHandlersStopValueEndsTheReading shows; the matching end
        // is never reported.
        return m_stopAt == std::string(name.text()) ? HRESULT(0x8004ABCD) : S_OK;
    }
    // A self-closed "<a/>" still gets an end call, so it logs "<a</a", the same as "<a></a>".
    HRESULT endElement(const ORVELSaxString&, const ORVELSaxString&, const ORVELSaxString& name, unsigned long,
                       unsigned long) override
    {
        m_log += "</" + std::string(name.text());
        return S_OK;
    }

    // The log grows over every call of one reading, so each case makes a fresh handler.
    std::string m_log;
    std::string m_stopAt;
};

// The reader gets the string's data and size rather than a C string, so the NULs in the ""s cases
// reach it instead of cutting the document short.
HRESULT Read(const std::string& document, CRecordingHandler& handler)
{
    return ORVELSax::ReadXml(document.data(), static_cast<unsigned long>(document.size()), &handler);
}

// Builds count attributes named a0, a1, ... with quoted values equal to their index. Attributes(2)
// gives ` a0="0" a1="1"`. The cases use it to show that 19 attributes are read and 20 are refused.
std::string Attributes(int count)
{
    std::string attributes;
    for (int i = 0; i < count; ++i)
        attributes += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return attributes;
}

struct ReaderCase
{
    const char* what;
    std::string document;
    HRESULT result;
    std::string log; // checked when the reading succeeds
};

TEST(GallerySax, ReadsTheSubsetOfXmlThatGalleryFilesUse)
{
    // Refused input includes documents with no element (empty, blanks only, a declaration only, a
    // DOCTYPE only), unbalanced or truncated tags, and any NUL byte. Comments, processing
    // instructions and DOCTYPE subsets are skipped even when they hold text that looks like a tag.
    const ReaderCase cases[] = {
        {"white space only", " \n\t\r ", E_FAIL, ""},
        {"nothing at all", "", E_FAIL, ""},
        {"a declaration only", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", E_FAIL, ""},
        {"a declaration and a line break", "<?xml version=\"1.0\"?>\n", E_FAIL, ""},
        {"an empty tag with one attribute", "<a x=\"1\"/>", S_OK, "<a x=1</a"},
        {"an empty tag with a blank", "<a x=\"1\" />", S_OK, "<a x=1</a"},
        {"19 attributes", "<a" + Attributes(19) + "/>", S_OK,
         "<a a0=0 a1=1 a2=2 a3=3 a4=4 a5=5 a6=6 a7=7 a8=8 a9=9 a10=10 a11=11 a12=12 a13=13 a14=14 a15=15 a16=16 "
         "a17=17 a18=18</a"},
        {"20 attributes", "<a" + Attributes(20) + "/>", E_FAIL, ""},
        {"white space before a child is no text", "<a>\n  <b>x</b>\n</a>", S_OK, "<a<b|x|</b</a"},
        {"only the first text", "<a> one <b/> two </a>", S_OK, "<a| one |<b</b</a"},
        {"a comment holding tags", "<a><!-- <b>hidden</b> --><c/></a>", S_OK, "<a<c</c</a"},
        {"comments between elements", "<!-- <x> --><a/><!-- </a> -->", S_OK, "<a</a"},
        {"CDATA is text", "<a><![CDATA[<b>]]></a>", S_OK, "<a|<![CDATA[<b>]]>|</a"},
        {"a DOCTYPE with an internal subset", "<!DOCTYPE a [ <!ENTITY x \"<y>\"> ]><a/>", S_OK, "<a</a"},
        {"a DOCTYPE and nothing after it", "<!DOCTYPE a [ <!ENTITY x \"y\"> ]>", E_FAIL, ""},
        {"a DOCTYPE never closed", "<!DOCTYPE a [ <!ENTITY x \"y\">", E_FAIL, ""},
        {"processing instructions are passed", "<?xml version=\"1.0\"?><a><?pi data?><b/></a>", S_OK, "<a<b</b</a"},
        {"an attribute without value", "<a checked/>", S_OK, "<a checked</a"},
        {"an unquoted value", "<a x=1 />", S_OK, "<a x=1</a"},
        {"prefixes stay in names", "<lom:a lom:b=\"c\"/>", S_OK, "<lom:a lom:b=c</lom:a"},
        {"the end inside a start tag", "<a x=\"1", E_FAIL, ""},
        {"the end inside a name", "<abc", E_FAIL, ""},
        {"the end inside an end tag", "<a></a", E_FAIL, ""},
        {"the end inside a text", "<a>text", E_FAIL, ""},
        {"an unclosed element", "<a><b></b>", E_FAIL, ""},
        {"an extra end tag", "<a></a></a>", E_FAIL, ""},
        {"an end tag naming another element", "<a><b>x</a></b>", E_FAIL, ""},
        {"an end tag naming no element", "<a><b></x></a>", E_FAIL, ""},
        {"a blank before an end tag's bracket", "<a><b/></a >", S_OK, "<a<b</b</a"},
        // No XML text holds a NUL character, wherever it stands.
        {"a NUL in a name", "<a\0b/>"s, E_FAIL, ""},
        {"a NUL in an attribute value", "<a x=\"f\0r\"/>"s, E_FAIL, ""},
        {"a NUL in an unquoted value", "<a x=f\0r />"s, E_FAIL, ""},
        {"a NUL in an attribute name", "<a x\0y=\"1\"/>"s, E_FAIL, ""},
        {"a NUL in a text", "<a>t\0t</a>"s, E_FAIL, ""},
        {"a NUL in an end tag", "<a></a\0>"s, E_FAIL, ""},
        {"a NUL in a comment", "<a><!--\0--></a>"s, E_FAIL, ""},
        {"a NUL in a CDATA section", "<a><![CDATA[\0]]></a>"s, E_FAIL, ""},
        {"a NUL after the element", "<a/>\0"s, E_FAIL, ""},
        {"a NUL before the element", "\0<a/>"s, E_FAIL, ""},
    };
    // One table drives every case, and the << c.what message names the failing one.
    for (const ReaderCase& c : cases) {
        CRecordingHandler handler;
        EXPECT_EQ(Read(c.document, handler), c.result) << c.what;
        // A refused document may already have reported some starts before the error, so the log is
        // compared only after a successful reading.
        if (c.result == S_OK) {
            EXPECT_EQ(handler.m_log, c.log) << c.what;
        }
    }
}

TEST(GallerySax, AHandlersStopValueEndsTheReading)
{
    CRecordingHandler handler;
    handler.m_stopAt = "b";
    // The stop comes at b's start. The reader returns the handler's own code rather than a generic
    // failure.
    EXPECT_EQ(Read("<a><b/><c/></a>", handler), HRESULT(0x8004ABCD));
    // Neither <c/> nor any end tag is reported after the stop, not even the ends of a and b.
    EXPECT_EQ(handler.m_log, "<a<b");
}

// Attribute lookup is by the exact qualified name, and a missing name gives the count as its
// index.
TEST(GallerySax, AttributesAreFoundByTheirQualifiedName)
{
    class CAttributes : public ORVELSaxContentHandler
    {
    public:
        HRESULT startElement(const ORVELSaxString&, const ORVELSaxString&, const ORVELSaxString&,
                             const ORVELSaxAttributes& attributes, const ORVELSaxString&, unsigned long,
                             unsigned long) override
        {
            // "b" is found at index 1, not at the "bb" attribute, so a name that is only a prefix
            // of another does not match.
            EXPECT_EQ(attributes.IndexOf("b"), 1u);
            // A miss returns GetCount(), which is 3 here, not an error value.
            EXPECT_EQ(attributes.IndexOf("c"), attributes.GetCount());
            EXPECT_TRUE(attributes.GetValue("b") == "2");
            EXPECT_TRUE(attributes.GetValue("bb") == "");
            // A missing attribute yields a view that tests false.
            EXPECT_FALSE(attributes.GetValue("c"));
            return S_OK;
        }
    } handler;
    const std::string document = "<e a=\"1\" b=\"2\" bb=\"\"/>";
    EXPECT_EQ(ORVELSax::ReadXml(document.data(), static_cast<unsigned long>(document.size()), &handler), S_OK);
}

TEST(GallerySaxString, ComparesBytesAndLength)
{
    // The buffer holds "abc" twice, so the views at bytes and bytes + 3 point to different
    // addresses with equal contents.
    const char bytes[] = "abcabc";
    const ORVELSaxString abc(bytes, 3);
    EXPECT_TRUE(abc == "abc");
    // A prefix ("ab") or a longer text ("abcd") is unequal: both the length and the bytes must
    // agree.
    EXPECT_FALSE(abc == "ab");
    EXPECT_FALSE(abc == "abcd");
    // Equality compares contents, not addresses.
    EXPECT_TRUE(abc == ORVELSaxString(bytes + 3, 3));
    EXPECT_TRUE(abc != ORVELSaxString(bytes, 2));
    // Length zero makes a view false, whatever its pointer.
    EXPECT_TRUE(!EmptyORVELSaxString);
    EXPECT_TRUE(!ORVELSaxString(bytes, 0));
    EXPECT_TRUE(bool(abc));
    // text() ends after the view's three bytes, although the buffer goes on with a second "abc".
    EXPECT_EQ(std::string(abc.text()), "abc");
}

TEST(GallerySaxString, DecodesEntitiesReferencesAndSections)
{
    // Each raw text decodes to UTF-16. Any malformed reference makes the whole value empty, not
    // just that reference: "ok &nbsp;" gives nothing rather than "ok ". Seven hex digits are
    // refused even where the number they spell is a plain letter.
    const struct
    {
        const char* raw;
        std::u16string decoded;
    } cases[] = {
        {"&amp;&quot;&apos;&lt;&gt;", u"&\"'<>"},
        {"&#x41;", u"A"},
        {"x&#x20AC;y", u"x\u20ACy"},
        {"&#x1F600;", u"\U0001F600"}, // a surrogate pair
        {"\xF0\x9F\x98\x80 caf\xC3\xA9", u"\U0001F600 caf\u00E9"},
        {"a<!-- <b> -->b", u"ab"},
        {"<![CDATA[<x>&amp;]]>", u"<x>&amp;"},
        {"&#65;", u""},      // decimal references are not read
        {"ok &nbsp;", u""},  // nor other names
        {"&#x41", u""},      // no ";"
        {"&#x41 ;", u""},    // nor directly after the digits
        {"&#x;", u""},       // no digits
        {"&#x0;", u""},      // no character
        {"&#xD800;", u""},   // a surrogate
        {"&#x110000;", u""}, // beyond Unicode
        {"&#x0000041;", u""},
        {"a & b", u""},
        {"", u""},
    };
    // Each case is decoded independently from a view over the C string.
    for (const auto& c : cases) {
        const ORVELSaxString view(c.raw);
        const CAtlString value = view.value();
        // value() is compared through its length, so a stray extra or missing unit shows as a
        // difference.
        EXPECT_EQ(std::u16string(value.GetString(), size_t(value.GetLength())), c.decoded) << c.raw;
    }
    // The empty view decodes to an empty string rather than failing.
    EXPECT_EQ(EmptyORVELSaxString.value().GetLength(), 0);
}

// ---- The handler that builds a collection -----------------------------------

constexpr const char* kHead = "<?xml version=\"1.0\"?><manifest identifier=\"id1\"><organizations default=\"id2\">";
// Each document below is kHead, then the organizations' content, then kTail. kTail closes the
// organizations, adds an empty resources list and closes the manifest.
constexpr const char* kTail = "</organizations><resources/></manifest>";

// Wraps content in an organization with identifier "o" and title "O". An organization without an
// identifier is refused, so the cases here all carry one.
std::string Organization(const std::string& content)
{
    return "<organization identifier=\"o\"><title>O</title>" + content + "</organization>";
}

// Counts progress notifications and checks that each fraction lies in [0, 1]. It returns E_ABORT
// on the m_failAt-th call.
class CCounter : public IGalleryManifestOpenObserver
{
public:
    HRESULT NotifyOpenProgress(float fraction) override
    {
        EXPECT_GE(fraction, 0.0f);
        EXPECT_LE(fraction, 1.0f);
        // The pre-increment makes the first call compare 1. The default of -1 is never matched,
        // because m_calls only rises from 1.
        return ++m_calls == m_failAt ? E_ABORT : S_OK;
    }
    int m_calls = 0;
    int m_failAt = -1;
};

class GalleryOpenHandler : public testing::Test
{
protected:
    // Each test gets a fresh manifest for its readings.
    GalleryOpenHandler() { EXPECT_EQ(CGalleryManifest::CreateInstance(&m_manifest), S_OK); }
    ~GalleryOpenHandler() override
    {
        // The manifest is disposed before it is deleted, so whatever a reading put into it is
        // released first.
        m_manifest->Dispose();
        CGalleryManifest::DeleteInstance(&m_manifest);
    }

    // A new open handler is made for each reading and fills m_manifest. A null observer means no
    // progress calls are made.
    HRESULT Read(const std::string& document, IGalleryManifestOpenObserver* observer = nullptr)
    {
        ORVELSaxOpenXmlHandler handler(m_manifest, observer);
        return ORVELSax::ReadXml(document.data(), static_cast<unsigned long>(document.size()), &handler);
    }

    // Returns the first organization's first folder, or null when the reading made no
    // organization.
    CGalleryActivity* FirstFolder() const
    {
        CGalleryOrganization* organization = m_manifest->GetOrganizations()->GetAt(0);
        return organization != nullptr ? organization->GetActivities()->GetAt(0) : nullptr;
    }

    CGalleryManifest* m_manifest = nullptr;
};

// Each case builds into its own manifest rather than m_manifest, so a tree half-built by a refused
// case cannot affect the next one.
TEST_F(GalleryOpenHandler, RefusesBrokenStructures)
{
    const struct
    {
        const char* what;
        std::string document;
        HRESULT result;
    } cases[] = {
        {"an item outside any organization",
         std::string(kHead) + "<item identifier=\"f\"><title>F</title></item>" + kTail, E_FAIL},
        {"a file item outside any folder",
         std::string(kHead) + Organization("<item identifier=\"i\" identifierref=\"r\"/>") + kTail, E_FAIL},
        {"metadata left open", std::string(kHead) + Organization("<item identifier=\"f\"><metadata></item>") + kTail,
         E_FAIL},
        {"a title outside metadata",
         std::string(kHead) + Organization("<item identifier=\"f\"><lom:title/></item>") + kTail, E_FAIL},
        {"a folder without identifier", std::string(kHead) + Organization("<item><title>F</title></item>") + kTail,
         E_FAIL},
        {"an organization without identifier",
         std::string(kHead) + "<organization><title>O</title></organization>" + kTail, E_FAIL},
        {"an organization inside another",
         std::string(kHead) + Organization("<organization identifier=\"p\"></organization>") + kTail, E_FAIL},
        {"a file item whose resource is missing",
         std::string(kHead) +
             Organization("<item identifier=\"f\"><item identifier=\"i\" identifierref=\"r\"></item></item>") +
             "</organizations><resources><resource identifier=\"other\" href=\"x\"/></resources></manifest>",
         E_FAIL},
        {"a sort text inside a sort text",
         std::string(kHead) +
             Organization("<item identifier=\"f\"><metadata><orvelgallery:sortoverride><orvelgallery:sortoverride>"
                          "</orvelgallery:sortoverride></orvelgallery:sortoverride></metadata></item>") +
             kTail,
         E_INVALIDARG},
        // The collection's own versions list opened inside a sort text would
        // be freed at the sort text's end.
        {"the versions list inside a sort text",
         std::string(kHead) + "<metadata><orvelgallery:sortoverride><orvelgallery:stringversions>" +
             "</orvelgallery:sortoverride></metadata>" + kTail,
         E_FAIL},
        {"a version ending while a title is open",
         std::string(kHead) + "<metadata><lom:title></lom:version></metadata>" + kTail, E_FAIL},
        {"resources inside an organization", std::string(kHead) + Organization("<resources/>") + kTail, E_FAIL},
    };
    for (const auto& c : cases) {
        CGalleryManifest* manifest = nullptr;
        ASSERT_EQ(CGalleryManifest::CreateInstance(&manifest), S_OK);
        // No observer is given, so the result comes from the structure alone.
        ORVELSaxOpenXmlHandler handler(manifest, nullptr);
        // Most refusals are E_FAIL. A sort text nested in another gives E_INVALIDARG.
        EXPECT_EQ(ORVELSax::ReadXml(c.document.data(), static_cast<unsigned long>(c.document.size()), &handler),
                  c.result)
            << c.what;
        // A refused reading may have left records in the manifest, so it is disposed before
        // deletion.
        manifest->Dispose();
        CGalleryManifest::DeleteInstance(&manifest);
    }
}

// An identifierref that is present but empty makes the item a folder, not a file.
TEST_F(GalleryOpenHandler, AnEmptyReferenceIsAFolder)
{
    const std::string document =
        std::string(kHead) +
        Organization("<item identifier=\"f\"><item identifier=\"g\" identifierref=\"\"><title>Sub</title>"
                     "<metadata/></item><metadata/></item><metadata/>") +
        kTail;
    ASSERT_EQ(Read(document), S_OK);
    ASSERT_NE(FirstFolder(), nullptr);
    // The inner item "g" became a sub-folder of "f", and no file was added.
    ASSERT_EQ(FirstFolder()->GetActivities()->GetCount(), 1u);
    EXPECT_EQ(FirstFolder()->GetFiles()->GetCount(), 0u);
}

TEST_F(GalleryOpenHandler, ReadsAFileItemsRecord)
{
    const std::string document =
        std::string(kHead) +
        Organization(
            "<item identifier=\"f\"><title> Folder </title>"
            "<item identifier=\"i\" identifierref=\"r1\"><title>Picture &amp; text</title><metadata><lom:lom>"
            "<lom:general><lom:identifier><lom:entry>entry-id</lom:entry></lom:identifier><lom:title/>"
            "<lom:keyword><lom:string language=\"fr\">chat</lom:string></lom:keyword>"
            "<orvelgallery:sortoverride><lom:string>zzz</lom:string></orvelgallery:sortoverride>"
            "<orvelgallery:originalid>orig</orvelgallery:originalid></lom:general>"
            "<lom:technical><lom:format>image/png</lom:format><lom:requirement><lom:orComposite><lom:platform>"
            "<lom:type><lom:value>browser</lom:value></lom:type><lom:name><lom:value>Prog</lom:value></lom:name>"
            "<lom:minimumVersion>1.2</lom:minimumVersion></lom:platform></lom:orComposite></lom:requirement>"
            "</lom:technical><lom:lifeCycle><orvelgallery:creationdatetime>2010-05-06T07:08:09"
            "</orvelgallery:creationdatetime><lom:version><lom:string>v2</lom:string></lom:version>"
            "</lom:lifeCycle></lom:lom></metadata></item>"
            "<metadata/></item>") +
        "</organizations><resources><resource identifier=\"r1\" href=\"pictures/a.galleryitem\"/></resources>"
        "</manifest>";
    // The item's href is found through its identifierref "r1" in the resources, which come after
    // the organizations in the document.
    ASSERT_EQ(Read(document), S_OK);
    CGalleryActivity* folder = FirstFolder();
    ASSERT_NE(folder, nullptr);
    // The folder's identifier comes from its item attribute. The blanks of " Folder " are not part
    // of this check.
    EXPECT_EQ(std::u16string(folder->GetIdentifier()), u"f");
    ASSERT_EQ(folder->GetFiles()->GetCount(), 1u);
    const CGalleryFile* file = folder->GetFiles()->GetAt(0);
    const CGalleryMetadata* metadata = file->GetMetadata();
    // The file's href is the href of the resource whose identifier matches "r1".
    EXPECT_EQ(std::u16string(file->GetHref()), u"pictures/a.galleryitem");
    // The metadata identifier comes from lom:entry inside lom:identifier, not from the item's
    // identifier attribute.
    EXPECT_EQ(std::u16string(metadata->GetIdentifier()), u"entry-id");
    // A title without strings takes the item's "title" in the default
    // language.
    ASSERT_EQ(metadata->GetTitle()->GetCount(), 1u);
    EXPECT_EQ(std::u16string(metadata->GetTitle()->GetLanguageAt(0)), u"en");
    // "&amp;" in the item's title is decoded before the title stands in for the empty lom:title.
    EXPECT_EQ(std::u16string(metadata->GetTitle()->GetStringAt(0)), u"Picture & text");
    ASSERT_EQ(metadata->GetKeywords()->GetCount(), 1u);
    // The language comes from the lom:string's language attribute.
    EXPECT_EQ(std::u16string(metadata->GetKeywords()->GetLanguageAt(0)), u"fr");
    // The sort override takes the lom:string nested in orvelgallery:sortoverride.
    EXPECT_EQ(std::u16string(metadata->GetSortOverride()), u"zzz");
    EXPECT_EQ(std::u16string(metadata->GetOriginalId()), u"orig");
    EXPECT_EQ(std::u16string(metadata->GetFormat()), u"image/png");
    EXPECT_EQ(std::u16string(metadata->GetVersion()), u"v2");
    // Requirements are keyed by the platform's lom:name value and hold its lom:minimumVersion.
    EXPECT_EQ(std::u16string(metadata->GetMinimumRequirements()->GetString(u"Prog")), u"1.2");
    // The creation time is compared with the result of the same parser applied to the same text.
    EXPECT_EQ(metadata->GetCreationDateTime(), CGalleryMetadata::ParseDateTime(u"2010-05-06T07:08:09"));
    // The folder has no title strings: its "title" stands in only within a
    // "lom:title".
    EXPECT_EQ(folder->GetMetadata()->GetTitle()->GetCount(), 0u);
}

TEST_F(GalleryOpenHandler, ItemsNestedTooDeepAreRefusedAtOnce)
{
    // A nesting far deeper than the handler allows.
    constexpr int kDepth = 100000;
    std::string document = std::string(kHead) + "<organization identifier=\"o\">";
    // Each level takes 21 bytes to open and 7 to close, 28 in all, so 40 a level reserves enough
    // and the string is not reallocated along the way.
    document.reserve(document.size() + kDepth * 40);
    for (int i = 0; i < kDepth; ++i)
        document += "<item identifier=\"f\">";
    for (int i = 0; i < kDepth; ++i)
        document += "</item>";
    document += "</organization>" + std::string(kTail);
    CCounter progress;
    // The reading fails at the first item past the limit.
    EXPECT_EQ(Read(document, &progress), E_FAIL);
    // Progress is reported as elements end. No call means the refusal came while items were still
    // opening.
    EXPECT_EQ(progress.m_calls, 0) << "refused before any element ended";
    // The refused tree stops at the limit.
    int depth = 0;
    // Walks the chain of first sub-folders, counting one per level.
    for (CGalleryActivity* folder = FirstFolder(); folder != nullptr; folder = folder->GetActivities()->GetAt(0))
        ++depth;
    // The folders made before the refusal stay in the manifest, exactly MaxFolderDepth of them.
    EXPECT_EQ(depth, int(ORVELSaxOpenXmlHandler::MaxFolderDepth));
}

TEST_F(GalleryOpenHandler, TheObserversFailureStopsTheReading)
{
    const std::string document =
        std::string(kHead) + Organization("<item identifier=\"f\"><title>A</title></item>") + kTail;
    CCounter progress;
    // Fails on the second notification.
    progress.m_failAt = 2;
    // The observer's code becomes the reading's result unchanged.
    EXPECT_EQ(Read(document, &progress), E_ABORT);
    // Exactly two calls: the reading stops at the failing notification and reports no more.
    EXPECT_EQ(progress.m_calls, 2);
}

} // namespace
