// CGalleryItemContent: the content taken back out of a gallery item: the
// parsed page of any item, the strokes of an ink item, the text of a text
// item, and the media file of a picture, Flash movie, Flash video or sound
// item brought into a document's working folder.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

class CAnnotationArray;
class ITempFileManager;
class TiXmlDocument;

class CGalleryItemContent
{
public:
    // Parses the named member of the item; E_FAIL when it cannot be taken
    // out, else the parser's answer.
    [[nodiscard]] static HRESULT ParseMember(const COrvelFilePath& item, const CAtlString& name,
                                             TiXmlDocument* document);
    // Each answers E_INVALIDARG for an item of any other kind or one that
    // does not hold what its kind promises.
    // Ink: every object of the page, appended only when all are pen strokes.
    [[nodiscard]] static HRESULT Ink(const COrvelFilePath& item, CAnnotationArray& objects);
    // Text: the one text object's rich text as HTML, or its plain text.
    [[nodiscard]] static HRESULT Html(const COrvelFilePath& item, CAtlString& html);
    [[nodiscard]] static HRESULT PlainText(const COrvelFilePath& item, CAtlString& text);
    // Media: the item is brought into the document's working folder as its
    // one object, and file is the working folder's copy of its media file.
    [[nodiscard]] static HRESULT Video(const COrvelFilePath& item, COrvelFilePath& file, ITempFileManager* manager);
    [[nodiscard]] static HRESULT Movie(const COrvelFilePath& item, COrvelFilePath& file, ITempFileManager* manager);
    [[nodiscard]] static HRESULT Picture(const COrvelFilePath& item, COrvelFilePath& file, ITempFileManager* manager);
    // Copies the first file of the item's "sounds" folder into the
    // document's working folder and puts its token in token. An item
    // without a sound (or a file that is no archive) answers S_OK and leaves
    // token as it was; E_INVALIDARG when the sound could not be taken out or
    // there is no working folder; a failed copy answers the working
    // folder's failure.
    [[nodiscard]] static HRESULT Sound(const COrvelFilePath& item, CAtlString& token, ITempFileManager* manager);
};
