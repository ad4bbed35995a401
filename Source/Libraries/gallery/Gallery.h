// CGallery: the gallery engine's entry points. So far the one operation the
// converter uses, the export of gallery item files as a collection file, and
// the identifiers and language texts it relies on.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelFilePath.h"

class CGallery
{
public:
    // The language of titles written when no other is asked for.
    static constexpr const char16_t* DefaultLanguage = u"en";
    // The language the program runs in; the default language until the
    // program sets another.
    static CAtlString GetCurrentLanguage();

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
