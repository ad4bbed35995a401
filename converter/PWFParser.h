// CPWFParser unpacks the "pwf" resource blocks of older documents: an
// element that carries a Flash movie in base64 ("swf"), the further files
// it needs ("resource", or a group of them in "resources"), an HTML-style
// object description ("object") and help and about links. The movie files
// go into a target folder the caller chooses; a resource named by the main
// movie's thumbnail becomes the document's "preview.png".
//
// Element names are compared without regard to case. Every folder and file
// name taken from a block ("folder", "id", and "id.type" of a resource) must
// be one plain name: no "/" or "\", not "." or "..". A block or "defs" that
// holds any other is refused before anything is written, so nothing can
// land outside the target folder.
//
// Results: 0; 0x80070057 for a missing element, a required attribute that
// is missing or empty, or a name that is no plain name; 0x80004005 for a
// block without "id" or with such a name.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

class TiXmlElement;

namespace ZRK {

class CPWFParser
{
public:
    // Unpacks a whole block: movie = the main movie's file (the last "swf"
    // whose "default_file" is "true" in any case), href = the "flash"
    // child's "xlink:href", fragment = the text after its last "#" (left as
    // passed when it has none). Failures inside the block's children leave
    // their outputs as they were and do not fail the unpack.
    [[nodiscard]] static HRESULT UnpackPWFToFolder(TiXmlElement* block, const COrvelDirectoryPath& documentFolder,
                                                   const COrvelDirectoryPath& targetFolder, COrvelFilePath& movie,
                                                   CAtlString& help, CAtlString& about, CAtlString& object,
                                                   CAtlString& href, CAtlString& fragment);
    // The files of a "defs": the first failing "swf", "resource" or
    // "resources" ends the walk with its result.
    [[nodiscard]] static HRESULT ParseDefsBlock(TiXmlElement* defs, const COrvelDirectoryPath& documentFolder,
                                                const COrvelDirectoryPath& targetFolder, COrvelFilePath& movie);
    // out = "folder\id" of the element.
    [[nodiscard]] static HRESULT ParseAboutTag(TiXmlElement* about, CAtlString& out);
    [[nodiscard]] static HRESULT ParseHelpTag(TiXmlElement* help, CAtlString& out);
    // Removes "classid" and "codebase" from the element (the tree changes)
    // and gives its XML text, each byte widened to one unit, so that
    // narrowing it unit by unit gives the UTF-8 bytes back.
    [[nodiscard]] static HRESULT ParseObjectTag(TiXmlElement* object, CAtlString& out);
    // Every child is written as a resource; the first failure ends the walk.
    [[nodiscard]] static HRESULT ParseMultipleResources(TiXmlElement* resources,
                                                        const COrvelDirectoryPath& documentFolder,
                                                        const COrvelDirectoryPath& targetFolder);
    [[nodiscard]] static HRESULT ParseResource(TiXmlElement* resource, const COrvelDirectoryPath& documentFolder,
                                               const COrvelDirectoryPath& targetFolder, const COrvelFilePath& preview);
    [[nodiscard]] static HRESULT ParseSWFFile(const COrvelDirectoryPath& documentFolder,
                                              const COrvelDirectoryPath& targetFolder, TiXmlElement* swf,
                                              COrvelFilePath& file, bool& isDefault, COrvelFilePath& thumbnail);
};

// Writes one "resource" as "id.type" ("xml" when the type is missing or
// empty) in the target folder, or its "folder" inside it: decoded when its
// "encoding" is "base64" in any case, else byte for byte. When preview
// names a file whose base name is the id (case counts), the resource is
// written as "preview.png" in the document folder instead. A file that
// cannot be decoded or written is left out without a failure.
[[nodiscard]] HRESULT LoadResourceFromXML(TiXmlElement* resource, const COrvelDirectoryPath& documentFolder,
                                          const COrvelDirectoryPath& targetFolder, const COrvelFilePath& preview);
// Writes one "swf" as "id" in the target folder, or its "folder" inside it
// (the folders are made first). isDefault = "default_file" is "true" in any
// case; for such a movie with a "thumbnail", thumbnail = that name in the
// document folder. 0x80070057 when "xlink:href" does not hold
// "data:application/x-shockwave-flash;base64," and the movie.
[[nodiscard]] HRESULT LoadSWFFromXML(const COrvelDirectoryPath& documentFolder, const COrvelDirectoryPath& targetFolder,
                                     TiXmlElement* swf, COrvelFilePath& file, bool& isDefault,
                                     COrvelFilePath& thumbnail);

} // namespace ZRK
