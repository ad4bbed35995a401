// CLegacyPreview: the preview picture of a 9.x import: for a gallery item
// its one picture, or else its first object drawn, fitted into 128 by 128;
// for anything else the first page drawn at 200 by 200 by the document
// model, opened on a copy of the folder in a folder of the import's own.
#pragma once

#include "converter/HighEfficiencyLegacyXMLParser.h"

namespace ZRK {

class CLegacyPreview
{
public:
    CLegacyPreview(const COrvelDirectoryPath& document, const COrvelDirectoryPath& images,
                   const CAtlArray<COrvelFilePath>& pages, const CAtlString& mediaType, eLegacyFileType type);

    // S_FALSE when there is nothing to draw.
    HRESULT CreateThumbnail(const COrvelFilePath& picture) const;

private:
    HRESULT CreateGalleryItemThumbnail(const COrvelFilePath& picture) const;
    HRESULT CreateDocumentThumbnail(const COrvelFilePath& picture) const;
    HRESULT CopyForPreview(const COrvelDirectoryPath& copy) const;

    const COrvelDirectoryPath& m_document;
    const COrvelDirectoryPath& m_images;
    const CAtlArray<COrvelFilePath>& m_pages;
    const CAtlString& m_mediaType;
    eLegacyFileType m_type;
};

} // namespace ZRK
