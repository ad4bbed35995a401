// CGalleryItemWriter: writes a gallery item file (".galleryitem"): a page,
// or one page object, gathered with its preview, the files it uses, the
// manifest and the metadata in a private scratch folder, which is zipped
// into the item and removed however the write ends.
#pragma once

#include "foundation/AtlStringA.h"
#include "foundation/OrvelFilePath.h"

class CAnnotationArray;
class IAnnotation4Base;
class KXImage;

class CGalleryItemWriter
{
public:
    // A page item: the page file's bytes, the preview (PNG; none when null)
    // and every picture, sound, attachment, movie and video the objects
    // use, zipped into the target, which is replaced whole: a failure at any
    // step is reported and leaves an older item as it was.
    [[nodiscard]] static HRESULT SavePage(const COrvelFilePath& target, const CAtlStringA& pageXml,
                                          CAnnotationArray& objects, KXImage* preview);
    // One object as an item: the object alone as "page0.svg", the files it
    // uses, a 128 x 128 preview, the manifest, and its own metadata file
    // (with the format text brought up to date) or new metadata. The
    // dependent-file step's failure ends it with nothing written at the
    // target; so does a failed write, and the target is replaced whole.
    [[nodiscard]] static HRESULT SaveObject(IAnnotation4Base* object, const COrvelFilePath& target);
};
