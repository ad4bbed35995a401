// An older gallery file turned into one-page 9.x documents, as the converter
// does before it imports them. The first byte picks the file's kind (its
// value modulo 3: 0 a collection ".pwc", 1 an item ".pwg", 2 a template
// ".pwt"); the rest is the file, XML or one zlib stream.
//
// Outcome: Accepted when the file was converted. Every document written
// reads back as XML with a "pwl" root whose "Whiteboard" holds the page; an
// item's page has a size; a collection's documents all lie in one working
// folder of the conversion's own, outside the scratch folder, with their
// gallery item names beside them.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"

#include "converter/GalleryUtility.h"
#include "foundation/CompressedFile.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <string>

namespace {

// Inflated files beyond this are refused, so that an input expanding a
// thousandfold stays cheap.
constexpr size_t kFuzzDecompressedLimit = size_t(256) << 10;

// The document reads back as XML; returns its page.
TiXmlElement* CheckDocument(const COrvelFilePath& path, TiXmlDocument& document)
{
    CAtlStringA text;
    FuzzCheck(SUCCEEDED(CFileManipulator::ReadAsciiFileIntoAsciiString(path, text)), "a written document cannot be read");
    FuzzCheck(SUCCEEDED(InitializeTiXmlDocumentFromText(&document, text.GetString())), "a written document is no XML");
    TiXmlElement* root = document.RootElement();
    FuzzCheck(root != nullptr && std::string(root->Value()) == "pwl", "a written document has no pwl root");
    TiXmlElement* board = root->FirstChildElement("Whiteboard");
    FuzzCheck(board != nullptr && board->FirstChildElement("svg") != nullptr, "a written document has no page");
    return board->FirstChildElement("svg");
}

} // namespace

FuzzOutcome FuzzLegacyGallery(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1u << 20)
        return FuzzOutcome::Rejected;
    CFuzzScratch scratch("legacy_gallery");
    static const char* const kNames[] = {"in.pwc", "in.pwg", "in.pwt"};
    const int kind = data[0] % 3;
    if (!scratch.IsReady() || !scratch.Write(kNames[kind], data + 1, size - 1))
        return FuzzOutcome::Rejected;
    const size_t savedLimit = nMaxDecompressedFileSize_G;
    nMaxDecompressedFileSize_G = kFuzzDecompressedLimit;
    bool converted = false;
    if (kind == 0) {
        CAtlArray<COrvelFilePath> documents, items;
        CAtlArray<ZRK::eLegacyFileType> kinds;
        converted = ZRK::CGalleryUtility::CreatePWLFromPWC(scratch.File(kNames[0]), documents, items, kinds);
        FuzzCheck(documents.GetCount() == items.GetCount() && items.GetCount() == kinds.GetCount(),
                  "the collection's lists differ in length");
        if (!documents.IsEmpty()) {
            const COrvelDirectoryPath folder = documents[0].GetDirectoryPath();
            FuzzCheck(!folder.IsSubdirectoryOf(scratch.Folder("")), "the collection's items were written beside it");
            for (size_t i = 0; i < documents.GetCount(); ++i) {
                FuzzCheck(documents[i].GetDirectoryPath().IsEqualPath(folder), "an item left the working folder");
                FuzzCheck(items[i].GetDirectoryPath().IsEqualPath(folder), "an item file left the working folder");
                FuzzCheck(items[i].GetFileExtension() == CAtlString(u".galleryitem"), "an item file is misnamed");
                FuzzCheck(kinds[i] == ZRK::eLegacyGalleryItem || kinds[i] == ZRK::eLegacyTemplate,
                          "an item of no gallery kind");
                TiXmlDocument document;
                (void)CheckDocument(documents[i], document);
            }
            CDirectoryManipulator::RemoveDirectoryAndContents(folder);
        }
    } else {
        const COrvelFilePath out = scratch.File("out.pwl");
        converted = kind == 1 ? ZRK::CGalleryUtility::CreatePWLFromPWG(scratch.File(kNames[1]), out)
                              : ZRK::CGalleryUtility::CreatePWLFromPWT(scratch.File(kNames[2]), out);
        if (converted) {
            TiXmlDocument document;
            TiXmlElement* page = CheckDocument(out, document);
            if (kind == 1)
                FuzzCheck(page->Attribute("width") != nullptr && page->Attribute("height") != nullptr,
                          "an item's page has no size");
        }
    }
    nMaxDecompressedFileSize_G = savedLimit;
    return converted ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
