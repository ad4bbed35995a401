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
#include "gallery/GalleryMetadata.h"

#include <tinyxml.h>

#include <string>

namespace {

bool SameFields(const CGalleryMetadata& a, const CGalleryMetadata& b)
{
    return a.m_identifier == b.m_identifier && a.m_titles == b.m_titles && a.m_keywords == b.m_keywords &&
           a.m_format == b.m_format && a.m_creationTime == b.m_creationTime && a.m_version == b.m_version;
}

} // namespace

FuzzOutcome FuzzGalleryMetadata(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    TiXmlDocument document;
    if (FAILED(InitializeTiXmlDocumentFromText(&document, std::string(reinterpret_cast<const char*>(data), size))) ||
        document.RootElement() == nullptr)
        return FuzzOutcome::Rejected;
    CGalleryMetadata record;
    if (FAILED(record.Load(document.RootElement())))
        return FuzzOutcome::Rejected;

    CComPtr<IORVELXMLWriter> writer;
    FuzzCheck(SUCCEEDED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)), "no string writer");
    FuzzCheck(SUCCEEDED(writer->OutputXMLHeader()) && SUCCEEDED(record.Write(writer, false)),
              "a read record was not written");
    const CAtlStringA text = writer->get_output();
    TiXmlDocument written;
    FuzzCheck(SUCCEEDED(InitializeTiXmlDocumentFromText(&written, text.GetString())), "a written record is no XML");
    CGalleryMetadata reread;
    FuzzCheck(SUCCEEDED(reread.Load(written.RootElement())), "a written record cannot be read");
    // Writing stands in "en" and U+FEFF where the record had no title or
    // keyword; those read back as one empty title and no keyword.
    if (record.m_titles.empty())
        record.m_titles.emplace_back(CAtlString(u"en"), CAtlString());
    FuzzCheck(SameFields(record, reread), "the record changed on its way through the writer");
    return FuzzOutcome::Accepted;
}
