// CGallery: the gallery engine's entry points, all static. Its shared
// constants, memory blocks, texts, encodings, file and XML helpers, model
// state, languages and paths are classes of their own that it inherits, so
// that the whole engine names them as CGallery::EmptyString,
// CGallery::Split, CGallery::UTF8 and so on. So far it adds the identifiers
// and the export of gallery item files as a collection file, the one
// operation the converter uses.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelFilePath.h"
#include "gallery/GalleryAllocator.h"
#include "gallery/GalleryConstants.h"
#include "gallery/GalleryEncoding.h"
#include "gallery/GalleryFileHelpers.h"
#include "gallery/GalleryGlobals.h"
#include "gallery/GalleryLanguage.h"
#include "gallery/GalleryPaths.h"
#include "gallery/GalleryText.h"

class CGallery : public CGalleryConstants,
                 public CGalleryAllocator,
                 public CGalleryText,
                 public CGalleryEncoding,
                 public CGalleryFileHelpers,
                 public CGalleryGlobals,
                 public CGalleryLanguage,
                 public CGalleryPaths
{
public:
    // Makes language the current language, with its id and collator.
    [[nodiscard]] static HRESULT SetCurrentLanguage(const char16_t* language, bool notify);

    // "http://<host>/uniqueid?type=<type>&id=<GUID>"; "unknown" stands for an
    // empty type.
    static CAtlString NewIdentifier(const CAtlString& type);
    // "<parent>/<leaf>"; a new activity identifier stands for an empty
    // parent and a new GUID for an empty leaf.
    static CAtlString NewIdentifier(const CAtlString& parent, const CAtlString& leaf);
    // A new GUID in its registry form, between braces.
    static CAtlString NewGuidString();

    // Writes a new collection, titled after the file's base name, whose one
    // organization holds one folder with the item files, which lie in the
    // folder; each item keeps the metadata of its own file. The result of
    // saving; nothing is written when an item's metadata cannot be read.
    [[nodiscard]] static HRESULT ExportFilePathsAsCollection(const COrvelDirectoryPath& folder,
                                                             const CAtlArray<COrvelFilePath>& items,
                                                             const COrvelFilePath& file);
};
