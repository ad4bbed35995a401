// Gallery metadata as XML: every field written and read back, the output
// checked by xmllint, and the update in place of an item file zipped by
// hand, which keeps what the record does not know.
#include "gallery/model/Gallery.h"
#include "gallery/manifest/GalleryMetadata.h"

#include "ShellCommands.h"
#include "GalleryTestSupport.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/ComPtr.h"
#include "foundation/FilePathText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Flattens a language collection to "[language=text]" pieces so whole collections compare as one
// string and a mismatch shows every entry.
std::string Strings(const CGalleryLanguageStringCollection* strings)
{
    std::string out;
    for (uint32_t i = 0; i < strings->GetCount(); ++i)
        out += "[" + U8(strings->GetLanguageAt(i)) + "=" + U8(strings->GetStringAt(i)) + "]";
    return out;
}

std::string Keyed(const CGalleryKeyedStringCollection* strings)
{
    std::string out;
    for (uint32_t i = 0; i < strings->GetCount(); ++i)
        out += "[" + U8(strings->GetKeyAt(i)) + "=" + U8(strings->GetStringAt(i)) + "]";
    return out;
}

// Every field the record writes and reads.
std::string Fields(const CGalleryMetadata& metadata)
{
    return "id=" + U8(metadata.GetIdentifier()) + " v=" + U8(metadata.GetVersion()) +
           " title=" + Strings(metadata.GetTitle()) + " k=" + Strings(metadata.GetKeywords()) +
           " f=" + U8(metadata.GetFormat()) + " s=" + U8(metadata.GetSortOverride()) +
           " o=" + U8(metadata.GetOriginalId()) + " show=" + U8(metadata.GetShowInLanguages()) +
           " hide=" + U8(metadata.GetHideInLanguages()) + " min=" + Keyed(metadata.GetMinimumRequirements()) +
           " max=" + Keyed(metadata.GetMaximumRequirements()) + " t=" + std::to_string(metadata.GetCreationDateTime());
}

using CRecord = CScopedRecord<CGalleryMetadata, &ReleaseByDispose<CGalleryMetadata>>;

void FillEveryField(CGalleryMetadata& metadata)
{
    // The texts include XML special characters and a character outside the Basic Multilingual
    // Plane, so escaping and UTF-16 surrogate pairs are exercised in writing and reading.
    ASSERT_EQ(metadata.SetIdentifier(u"http://example.invalid/a&b"), S_OK);
    ASSERT_EQ(metadata.SetVersion(u"2011-02-03"), S_OK);
    ASSERT_EQ(metadata.GetTitle()->Add(u"en", u"Cats <& dogs>"), S_OK);
    ASSERT_EQ(metadata.GetTitle()->Add(u"de-CH", u"Katzen \U0001F600"), S_OK);
    ASSERT_EQ(metadata.GetKeywords()->Add(u"en", u"pet"), S_OK);
    ASSERT_EQ(metadata.GetKeywords()->Add(u"fr", u"chat"), S_OK);
    ASSERT_EQ(metadata.SetFormat(u"image/png"), S_OK);
    ASSERT_EQ(metadata.SetSortOverride(u"0001"), S_OK);
    ASSERT_EQ(metadata.SetOriginalId(u"original"), S_OK);
    ASSERT_EQ(metadata.SetShowInLanguages(u"en"), S_OK);
    ASSERT_EQ(metadata.SetHideInLanguages(u"fr"), S_OK);
    ASSERT_EQ(metadata.GetMinimumRequirements()->Add(u"Prog", u"1.0"), S_OK);
    ASSERT_EQ(metadata.GetMaximumRequirements()->Add(u"Prog", u"2.0"), S_OK);
    ASSERT_EQ(metadata.GetMaximumRequirements()->Add(u"Other", u"3.5"), S_OK);
    // The time is parsed in the process's zone; the comparison after reading uses the stored
    // number, not the text.
    metadata.SetCreationDateTime(CGalleryMetadata::ParseDateTime(u"2011-02-03T04:05:06"));
}

std::string Written(const CGalleryMetadata& metadata)
{
    CComPtr<IORVELXMLWriter> writer;
    EXPECT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    EXPECT_EQ(writer->OutputXMLHeader(), S_OK);
    EXPECT_EQ(metadata.Write(writer, false), S_OK);
    // EXPECT rather than ASSERT is used above because this helper returns a string; a failed step
    // still shows in the test's result.
    const CAtlStringA text = writer->get_output();
    return std::string(text.GetString(), size_t(text.GetLength()));
}

HRESULT LoadText(CGalleryMetadata& metadata, const std::string& text)
{
    TiXmlDocument document;
    const HRESULT hr = InitializeTiXmlDocumentFromText(&document, std::string(text));
    // A parse failure is returned as is, without calling Load; otherwise Load gets the root
    // element.
    return FAILED(hr) ? hr : metadata.Load(document.RootElement());
}

class GalleryMetadataXml : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_scratch.IsReady()); }

    COrvelFilePath File(const std::string& name) const { return COrvelFilePath(CAtlString(m_scratch.U16(name).c_str())); }

    // An item file zipped by zip from the given members.
    void Zip(const std::string& item, const std::vector<std::pair<std::string, std::string>>& members)
    {
        // Members are written into a sibling folder named after the item, which is then zipped.
        const std::string folder = item + "-members";
        for (const auto& [name, bytes] : members) {
            ASSERT_EQ(RunQuietly("mkdir -p " + Quote(m_scratch.U8(folder))), 0);
            ASSERT_TRUE(m_scratch.Write(folder + "/" + name, bytes));
        }
        // Zipping from inside the folder with "." makes the member names relative, so metadata.xml
        // lies at the archive's root.
        ASSERT_EQ(RunQuietly("cd " + Quote(m_scratch.U8(folder)) + " && zip -q -r " + Quote(m_scratch.U8(item)) + " ."),
                  0);
    }

    std::string Member(const std::string& item, const std::string& name) const
    {
        // unzip -p writes the member's bytes to standard output, which Output returns.
        return Output("unzip -p " + Quote(m_scratch.U8(item)) + " " + Quote(name));
    }

    ScratchFolder m_scratch;
};

TEST_F(GalleryMetadataXml, WriteThenLoadRestoresEveryField)
{
    CRecord written;
    FillEveryField(*written);
    const std::string text = Written(*written);
    ASSERT_TRUE(m_scratch.Write("metadata.xml", text));
    // xmllint --noout prints nothing and succeeds only when the text is well-formed XML.
    EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(m_scratch.U8("metadata.xml"))), 0) << text;
    CRecord read;
    ASSERT_EQ(LoadText(*read, text), S_OK);
    EXPECT_EQ(Fields(*read), Fields(*written));
    // The first title stands in as the description.
    EXPECT_EQ(Output("xmllint --xpath 'string(//*[local-name()=\"general\"]/*[local-name()=\"description\"])' " +
                     Quote(m_scratch.U8("metadata.xml"))),
              "Cats <& dogs>\n");
}

TEST_F(GalleryMetadataXml, AnEmptyRecordReadsBackAsEmptyTexts)
{
    CRecord written;
    const std::string text = Written(*written);
    CRecord read;
    ASSERT_EQ(LoadText(*read, text), S_OK);
    // Even an empty record writes one English title, which reads back with empty text.
    ASSERT_EQ(read->GetTitle()->GetCount(), 1u);
    EXPECT_EQ(U8(read->GetTitle()->GetLanguageAt(0)), "en");
    EXPECT_EQ(U8(read->GetTitle()->GetStringAt(0)), "");
    // A keyword's text is taken as it stands; the XML parser passes the
    // lone U+FEFF over as white space, so the keyword is empty.
    ASSERT_EQ(read->GetKeywords()->GetCount(), 1u);
    EXPECT_EQ(U8(read->GetKeywords()->GetLanguageAt(0)), "en");
    EXPECT_TRUE(CGallery::IsEmptyString(read->GetKeywords()->GetStringAt(0)));
}

TEST_F(GalleryMetadataXml, RequirementsOfOtherTypesAreIgnored)
{
    CRecord read;
    // The requirement's type is an operating system rather than a program, so Load skips it and
    // succeeds with no minimum.
    ASSERT_EQ(LoadText(*read, "<lom:lom><lom:technical><lom:requirement><lom:orComposite><lom:platform><lom:type>"
                              "<lom:value>operating system</lom:value></lom:type><lom:name><lom:value>Prog</lom:value>"
                              "</lom:name><lom:minimumVersion>1</lom:minimumVersion></lom:platform></lom:orComposite>"
                              "</lom:requirement></lom:technical></lom:lom>"),
              S_OK);
    EXPECT_EQ(read->GetMinimumRequirements()->GetCount(), 0u);
}

// The hand-made file carries what the record does not model: a comment before the root,
// foreign-namespace elements, a rights element and an identifier catalog; it has no technical
// element.
constexpr const char* kHandMadeMetadata =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by hand -->\n"
    "<lom:lom xmlns:lom=\"http://ltsc.ieee.org/xsd/LOM\" xmlns:x=\"urn:other\">"
    "<lom:general><lom:identifier><lom:catalog>URI</lom:catalog><lom:entry>old</lom:entry></lom:identifier>"
    "<lom:title><lom:string language=\"en\">Old</lom:string></lom:title><x:note>keep me</x:note>"
    "<lom:keyword><lom:string language=\"en\">old keyword</lom:string></lom:keyword></lom:general>"
    "<lom:rights><lom:cost><lom:source>LOMv1.0</lom:source><lom:value>yes</lom:value></lom:cost></lom:rights>"
    "<x:extra a=\"1\">unknown</x:extra></lom:lom>";

TEST_F(GalleryMetadataXml, UpdatingAnItemKeepsWhatTheRecordDoesNotKnow)
{
    Zip("hand.galleryitem", {{"metadata.xml", kHandMadeMetadata}, {"page.svg", "<svg/>"}});
    CRecord record;
    FillEveryField(*record);
    // False asks for an update in place of the metadata already in the item.
    ASSERT_EQ(record->Write(File("hand.galleryitem"), false), S_OK);

    const std::string metadata = Member("hand.galleryitem", "metadata.xml");
    ASSERT_TRUE(m_scratch.Write("updated.xml", metadata));
    EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(m_scratch.U8("updated.xml"))), 0) << metadata;
    EXPECT_NE(metadata.find("<lom:rights><lom:cost><lom:source>LOMv1.0</lom:source><lom:value>yes</lom:value>"
                            "</lom:cost></lom:rights>"),
              std::string::npos)
        << metadata;
    EXPECT_NE(metadata.find("<x:extra a=\"1\">unknown</x:extra>"), std::string::npos) << metadata;
    EXPECT_NE(metadata.find("<x:note>keep me</x:note>"), std::string::npos) << metadata;
    EXPECT_NE(metadata.find("<lom:catalog>URI</lom:catalog>"), std::string::npos) << metadata;
    // The old keyword is replaced by the record's, not kept beside them.
    EXPECT_EQ(metadata.find("old keyword"), std::string::npos) << metadata;
    EXPECT_EQ(metadata.find("made by hand"), std::string::npos) << "outside the root: dropped";
    // The missing technical element comes last.
    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, std::string(metadata)), S_OK);
    ASSERT_NE(document.RootElement()->LastChild(), nullptr);
    // The technical element the hand-made file lacked is appended after everything already in the
    // root.
    EXPECT_EQ(std::string(document.RootElement()->LastChild()->Value()), "lom:technical");
    // The other member is untouched, and the item reads back every field.
    EXPECT_EQ(Member("hand.galleryitem", "page.svg"), "<svg/>");
    CRecord read;
    ASSERT_EQ(read->Load(File("hand.galleryitem")), S_OK);
    EXPECT_EQ(Fields(*read), Fields(*record));
}

TEST_F(GalleryMetadataXml, RewritingOrADamagedRecordWritesAWholeNewOne)
{
    Zip("rewrite.galleryitem", {{"metadata.xml", kHandMadeMetadata}});
    Zip("damaged.galleryitem", {{"metadata.xml", "<lom:lom><unclosed>"}});
    CRecord record;
    FillEveryField(*record);
    // A forced rewrite and an unreadable metadata member take the same path: the member becomes
    // exactly what the record writes on its own.
    for (const auto& [item, rewrite] : {std::pair{"rewrite.galleryitem", true}, std::pair{"damaged.galleryitem", false}}) {
        ASSERT_EQ(record->Write(File(item), rewrite), S_OK) << item;
        const std::string metadata = Member(item, "metadata.xml");
        EXPECT_EQ(metadata, Written(*record)) << item;
    }
}

TEST_F(GalleryMetadataXml, AnItemWithoutMetadataLeavesTheRecordUnchanged)
{
    Zip("bare.galleryitem", {{"page.svg", "<svg/>"}});
    CRecord record;
    FillEveryField(*record);
    const std::string before = Fields(*record);
    // Load fails when the item has no metadata member, and no field of the record changes.
    EXPECT_TRUE(FAILED(record->Load(File("bare.galleryitem"))));
    EXPECT_EQ(Fields(*record), before);
    // Not an archive at all: the update fails and writes nothing.
    ASSERT_TRUE(m_scratch.Write("plain.galleryitem", "not a zip"));
    EXPECT_EQ(record->Write(File("plain.galleryitem"), false), E_FAIL);
    // The failed update leaves the file's bytes as they were.
    EXPECT_EQ(m_scratch.Read("plain.galleryitem"), "not a zip");
}

} // namespace
