// CMovieSvgItem: content a Flash movie hands to its page, made ready for the
// document's import. An SVG fragment becomes a gallery item: its elements
// form the item's page, and the resources its "defs" lists are copied in
// from the movie's own folder. A "file:" address becomes a file path.
//
// Everything here comes from the movie, which is outside content: a
// resource is only taken from inside the movie's folder and only written
// inside the item's folder, and a "file:" address only names a file inside
// the movie's folder.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

class CMovieSvgItem
{
public:
    // Builds the item from the fragment in the given folder, which the
    // caller makes fresh for this one request and removes afterwards: the
    // package is written to its sub-folder "item" and zipped to
    // "dropped.galleryitem" beside it, whose path goes to item.
    // movieFolder is the folder of the movie's files (empty when the movie
    // has no object on the page, and then no resource can be copied).
    // E_FAIL for text that is no XML document, E_INVALIDARG for a resource
    // without its two attributes or whose names leave their folders, and
    // E_FAIL when a resource cannot be copied (a second resource of the same
    // name for the same folder among them) or the item cannot be written.
    [[nodiscard]] static HRESULT Build(const CAtlString& svg, const COrvelDirectoryPath& movieFolder,
                                       const COrvelDirectoryPath& requestFolder, COrvelFilePath& item);

    // The file a movie's "file:" address names, when it lies inside the
    // movie's folder (symbolic links followed); false otherwise, and for an
    // address that is no "file:" address.
    static bool FileInMovieFolder(const CAtlString& url, const COrvelDirectoryPath& movieFolder, COrvelFilePath& file);

    // The names Build writes.
    static constexpr const char16_t* kPackageFolder = u"item";
    static constexpr const char16_t* kItemName = u"dropped.galleryitem";
    static constexpr const char16_t* kPageName = u"page0.svg";
};
