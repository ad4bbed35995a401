// A gallery item's "metadata.xml" read into the gallery's record, as the
// export of converted items into a collection reads each item's file.
//
// Outcome: Accepted when the text parsed and its root element was read.
// The record written again (as a stand-alone file) reads back into the same
// fields, so that a collection carries each item's metadata unchanged.
#include "targets/FuzzTargets.h"

#include "foundation/ComPtr.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"
#include "gallery/model/Gallery.h"
#include "gallery/manifest/GalleryMetadata.h"

#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

// A text the gallery counts as empty (U+FEFF included) compares as "".
std::u16string Text(const char16_t* text)
{
    return CGallery::IsEmptyString(text) ? std::u16string() : std::u16string(text);
}

// The pairs of a language collection, in order.
std::vector<std::u16string> Pairs(const CGalleryLanguageStringCollection* collection)
{
    std::vector<std::u16string> pairs;
    for (uint32_t i = 0; i < collection->GetCount(); ++i)
        pairs.push_back(std::u16string(collection->GetLanguageAt(i)) + u'\0' + Text(collection->GetStringAt(i)));
    return pairs;
}

// Each program's first minimum and maximum, as the writer writes them.
std::vector<std::u16string> Requirements(const CGalleryMetadata& metadata)
{
    CAtlArray<CAtlString> programs;
    metadata.GetDefinedRequirements(programs);
    std::vector<std::u16string> out;
    for (UINT i = 0; i < programs.GetCount(); ++i) {
        out.push_back(std::u16string(programs[i].GetString()));
        for (const CGalleryKeyedStringCollection* requirements :
             {metadata.GetMinimumRequirements(), metadata.GetMaximumRequirements()}) {
            const uint32_t index = requirements->IndexOf(programs[i]);
            out.push_back(index == CGallery::MaxIndex ? u"-" : u"=" + Text(requirements->GetStringAt(index)));
        }
    }
    return out;
}

bool SameFields(const CGalleryMetadata& a, const CGalleryMetadata& b)
{
    return std::u16string(a.GetIdentifier()) == b.GetIdentifier() && Pairs(a.GetTitle()) == Pairs(b.GetTitle()) &&
           Pairs(a.GetKeywords()) == Pairs(b.GetKeywords()) && std::u16string(a.GetFormat()) == b.GetFormat() &&
           a.GetCreationDateTime() == b.GetCreationDateTime() && std::u16string(a.GetVersion()) == b.GetVersion() &&
           Text(a.GetSortOverride()) == Text(b.GetSortOverride()) && Text(a.GetOriginalId()) == Text(b.GetOriginalId()) &&
           Text(a.GetShowInLanguages()) == Text(b.GetShowInLanguages()) &&
           Text(a.GetHideInLanguages()) == Text(b.GetHideInLanguages()) && Requirements(a) == Requirements(b);
}

// Records made and released through the gallery's allocator.
struct CRecords
{
    CRecords()
    {
        FuzzCheck(SUCCEEDED(CGalleryMetadata::CreateInstance(&read)) &&
                      SUCCEEDED(CGalleryMetadata::CreateInstance(&reread)),
                  "no record");
    }
    ~CRecords()
    {
        CGalleryMetadata::DeleteInstance(&read);
        CGalleryMetadata::DeleteInstance(&reread);
    }
    CGalleryMetadata* read = nullptr;
    CGalleryMetadata* reread = nullptr;
};

} // namespace

FuzzOutcome FuzzGalleryMetadata(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    TiXmlDocument document;
    if (FAILED(InitializeTiXmlDocumentFromText(&document, std::string(reinterpret_cast<const char*>(data), size))) ||
        document.RootElement() == nullptr)
        return FuzzOutcome::Rejected;
    CRecords records;
    if (FAILED(records.read->Load(document.RootElement())))
        return FuzzOutcome::Rejected;

    CComPtr<IORVELXMLWriter> writer;
    FuzzCheck(SUCCEEDED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)), "no string writer");
    FuzzCheck(SUCCEEDED(writer->OutputXMLHeader()) && SUCCEEDED(records.read->Write(writer, false)),
              "a read record was not written");
    const CAtlStringA text = writer->get_output();
    TiXmlDocument written;
    FuzzCheck(SUCCEEDED(InitializeTiXmlDocumentFromText(&written, text.GetString())), "a written record is no XML");
    FuzzCheck(SUCCEEDED(records.reread->Load(written.RootElement())), "a written record cannot be read");
    // Writing stands in "en" and U+FEFF where the record had no title or
    // keyword; those read back as one empty title and one empty keyword.
    if (records.read->GetTitle()->GetCount() == 0)
        FuzzCheck(SUCCEEDED(records.read->GetTitle()->Add(u"en", u"")), "no title added");
    if (records.read->GetKeywords()->GetCount() == 0)
        FuzzCheck(SUCCEEDED(records.read->GetKeywords()->Add(u"en", u"")), "no keyword added");
    FuzzCheck(SameFields(*records.read, *records.reread), "the record changed on its way through the writer");
    return FuzzOutcome::Accepted;
}
