// CExternalDataProvider: what one write to a pasteboard hands out, for a
// set of page objects or for one page. It makes, on first request and once,
// the texts the pasteboard types carry (annotation XML, page XML, the
// clipboard XML of positioned gallery items, the plain text of a single
// text object) and the gallery item files whose paths go beside them, and
// keeps those files on disk for as long as it lives.
//
// The texts and files are made lazily because a full copy asks for several
// of them and the engine clipboard may ask for the files again; a text or
// file made later shows the shared objects as they are at that time.
#pragma once

#include "annotations/AnnotationArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/FileManipulator.h"

class INotePageModel;

class CExternalDataProvider
{
public:
    // An object provider: the set's objects are shared (each gains a
    // reference), not copied.
    explicit CExternalDataProvider(CAnnotationArray& objects);
    // A page provider; the page is not owned and must outlive the provider.
    explicit CExternalDataProvider(INotePageModel* page);
    // Deletes every gallery item file the provider made.
    virtual ~CExternalDataProvider();
    CExternalDataProvider(const CExternalDataProvider&) = delete;
    CExternalDataProvider& operator=(const CExternalDataProvider&) = delete;

    // The set is one plain text object (not a text drawn in a shape).
    bool HasText() const { return m_bHasText; }
    // The first object's plain text, and its rich text: this program makes
    // no RTF, so the rich form is always empty. Only asked when HasText().
    CAtlString GetPlainText() const;
    CAtlStringA GetRichText() const;

    bool HasAnnotationXMLFromMyself() const { return m_annotations.GetCount() != 0; }
    // An "svg" element holding each object's own element in set order, no
    // XML declaration; UTF-8.
    const CAtlStringA& GetAnnotationXMLFromMyself();

    bool HasPageXMLFromMyself() const { return m_pPageModel != nullptr; }
    // The page as the page model writes it (with its XML declaration);
    // UTF-8. Ask HasPageXMLFromMyself() first.
    const CAtlStringA& GetPageXMLFromMyself();

    // The clipboard XML: one item per object naming its gallery item file,
    // placed by its offset from the set's smallest left and top edges.
    const CAtlStringA& GetPositionedGalleryItems();
    // The gallery item files: one per object, then the page's own for a
    // page provider. Listed whether or not their save succeeded.
    void GetGalleryItemFiles(COrvelFilePathArray& files);

private:
    void MakeGalleryItemFiles();

    CAnnotationArray m_annotations;
    INotePageModel* m_pPageModel = nullptr;
    COrvelFilePathArray m_galleryItemFiles;
    bool m_bFilesMade = false;
    CAtlStringA m_positionedItemsXML;
    bool m_bHasText = false;
    CAtlStringA m_annotationXML;
    CAtlStringA m_pageXML;
};
