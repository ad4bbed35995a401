// CAnnotationTexts: the texts a page object carries for others and hands
// back as they stand: its comment, its event-handler scripts, the token of
// its metadata file, its snap hint and the data another vendor's format
// keeps on it. The object never acts on them itself.
#pragma once

#include "annotations/AnnProp.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"

class ITempFileManager;

struct CAnnotationTexts
{
    // PROP_COMMENT, PROP_SNAP_HINT, PROP_FOREIGN_DATA, the four scripts,
    // PROP_METADATA_TOKEN and PROP_METADATA_PATH.
    static bool Answers(PROPERTYID id);
    // An empty comment, script, snap hint or metadata token reads as no
    // property at all (E_NOTIMPL); the scripts and the path are read-only.
    HRESULT GetProperty(CAnnProp* property, ITempFileManager* manager) const;
    HRESULT PutProperty(const CAnnProp& property);

    CAtlString comment;
    CAtlString onClick;
    CAtlString onMouseUp;
    CAtlString onMouseMove;
    CAtlString onMouseDown;
    // Comma-separated hint names, kept as UTF-8 as the page file has them.
    CAtlStringA snapHint;
    // Attribute "PrometheanData", written back unchanged.
    CAtlString foreignData;
    CAtlString metadataToken;
};
