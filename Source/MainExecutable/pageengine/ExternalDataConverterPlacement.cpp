// What the converter hands a document: objects placed on a page, pages
// inserted after it, a background taken by it, each as one undo step; and
// the collections it hands the gallery instead.
#include "pageengine/ExternalDataConverter.h"

#include "annotations/AnnProp.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/ITempFileManager.h"
#include "foundation/Check.h"
#include "libVantricaDocument/DocumentServices.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TemplateInfo.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <algorithm>

namespace {

// Half the gallery's item offsets: what a paste adds to every position.
constexpr float kPasteOffsetX = static_cast<float>(GALLERYITEMFILEHELPER_FUDGE_X / 2);
constexpr float kPasteOffsetY = static_cast<float>(GALLERYITEMFILEHELPER_FUDGE_Y / 2);
// A page's width in page units.
constexpr float kImportPageWidth = 800.0f;

// The page of the index, or the empty identifier when the index names no
// page (the page list itself would answer its last page).
tagPAGEID ImportTargetPage(IVantricaDocument* document, int pageIndex)
{
    CPageListModel* model = document != nullptr ? document->GetPageListModel() : nullptr;
    // Both -1 and an index equal to the page count give the empty identifier, which callers treat
    // as no page. With 5 pages, only indices 0 to 4 name one.
    if (model == nullptr || pageIndex < 0 || static_cast<UINT>(pageIndex) >= model->GetNumberOfPages())
        return GetEmptyPageID();
    return model->GetIDFromIndex(static_cast<UINT>(pageIndex));
}

// The current page as the document's own services know it, else as its
// view state does.
tagPAGEID ImportCurrentPage(IVantricaDocument* document)
{
    // The dynamic_cast picks the services interface when the document implements it. Only
    // otherwise is the UI state asked, and a document with neither answers the empty page.
    if (auto* services = dynamic_cast<IDocumentServicesForSubObjects*>(document))
        return services->GetCurrentPage();
    IDocumentUIState* state = document->GetDocUIState();
    return state != nullptr ? state->GetCurrentPage() : GetEmptyPageID();
}

// Writes the current page through the same interface that ImportCurrentPage prefers, so the two
// read and write the same place.
void ImportSetCurrentPage(IVantricaDocument* document, const tagPAGEID& page)
{
    if (auto* services = dynamic_cast<IDocumentServicesForSubObjects*>(document)) {
        services->SetCurrentPage(page);
        return;
    }
    if (IDocumentUIState* state = document->GetDocUIState())
        state->SetCurrentPage(page, true);
}

} // namespace

// Wraps each non-null object in a page of its own, titled by its comment property or "Untitled",
// and appends the pages to the array, which then owns them. Null entries are skipped, and the
// result is S_FALSE in every case.
HRESULT ConvertAnnotationsToTemplates(ITempFileManager* manager, const CAnnotationArray& objects,
                                      CAtlArray<CTemplateInfo*>& pages)
{
    for (size_t i = 0; i < objects.GetCount(); i++) {
        IAnnotation4Base* object = objects[i];
        if (object == nullptr)
            continue;
        auto* page = new CTemplateInfo(manager);
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        IgnoreResult(object->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
        const float width = right - left;
        // An object wider than a page is scaled to the page width, keeping its aspect ratio, and
        // moved to the origin. A 1600 by 600 object at (100,50) becomes 0,0 to 800,300. A narrower
        // object keeps its position, so its bottom edge sets the page height.
        if (width > kImportPageWidth) {
            bottom = (bottom - top) * kImportPageWidth / width;
            IgnoreResult(object->put_RawPosition(0.0f, 0.0f, kImportPageWidth, bottom),
                         "a kind without a frame of its own keeps its size");
        }
        CStringProp comment(PROP_COMMENT, CAtlString());
        page->m_strTitle = SUCCEEDED(object->GetProperty(&comment)) ? comment.m_value : CAtlString(u"Untitled");
        // The page file reads a height below its least as the standard one.
        page->m_nPageHeight = static_cast<int>(std::clamp(bottom, -2.0e9f, 2.0e9f));
        // The page takes its own reference to the object, so the object stays shared with the
        // caller's array.
        page->m_Annotations.Add(CComPtr<IAnnotation4Base>(object));
        pages.Add(page);
    }
    return S_FALSE;
}

// Takes each file with a .gallery extension out of m_files, offers it to the gallery when one is
// set, and deletes it either way. i advances only past kept files, because RemoveAt shifts the
// rest down. Files with other extensions stay for the object and page conversions.
void CExternalDataConverter::AddGalleryFilesToGallery()
{
    for (size_t i = 0; i < m_files.GetCount();) {
        if (m_files[i].GetFileExtension().CompareNoCase(u".gallery") != 0) {
            i++;
            continue;
        }
        if (m_pGallery != nullptr) {
            COrvelFilePathArray failures;
            IgnoreResult(m_pGallery->AddFilePathsToGallery(COrvelFilePathArray(m_files[i]), failures, true),
                         "a collection the gallery refuses is dropped from the import");
        }
        IgnoreResult(CFileManipulator::DeleteFile(m_files[i]), "the working folder goes with the import");
        m_files.RemoveAt(i);
    }
}

void CExternalDataConverter::CollectAnnotations()
{
    // With nothing to convert, or no manager to convert with, m_annotations keeps what it already
    // holds.
    if (m_files.IsEmpty() || m_pTempFileManager == nullptr)
        return;
    CAnnotationArray made;
    m_pTempFileManager->CreateAnnotationsOnFilesInStagingArea(m_files, made);
    // The files the document took are gone from the staging area; those
    // left did not become objects.
    for (size_t i = 0; i < m_files.GetCount();) {
        if (m_files[i].FileExists())
            i++;
        else
            m_files.RemoveAt(i);
    }
    // New objects are appended, so repeated calls accumulate in m_annotations. The files they came
    // from have already left m_files, so a later call does not convert them again.
    for (size_t i = 0; i < made.GetCount(); i++)
        m_annotations.Add(made[i]);
}

// Converts any staged files first, then replaces the caller's array with every object collected so
// far. The converter keeps its own references, so a later call hands out the same objects again.
HRESULT CExternalDataConverter::GetAnnotations(CAnnotationArray& objects)
{
    CollectAnnotations();
    objects.RemoveAll();
    for (size_t i = 0; i < m_annotations.GetCount(); i++)
        objects.Add(m_annotations[i]);
    return S_OK;
}

// Translates every collected object by one shared offset: point, less half the set's size when
// centre is set, plus the half paste offset. Example: for a 100 by 50 set and point (300,200) with
// centre set, x and y become 250 and 175 before clamping.
HRESULT CExternalDataConverter::GetAnnotations(PointF point, bool centre, const RectF* bounds,
                                               CAnnotationArray& objects)
{
    IgnoreResult(GetAnnotations(objects), "always S_OK");
    float x = point.X;
    float y = point.Y;
    const RectF set = MakeRectF(m_annotations.GetArrayBoundingRect());
    if (centre) {
        x -= set.Width / 2.0f;
        y -= set.Height / 2.0f;
    }
    if (bounds != nullptr) {
        // Clamps the offset so the set lies inside bounds. With the set at X 10 and width 100,
        // bounds at X 0 and width 400, and x 350: 350+10+100 exceeds 400, so x becomes 400-100-10
        // = 290, putting the right edge at 400. When the set is wider than bounds, the left test
        // wins.
        if (x + set.X < bounds->X)
            x = bounds->X - set.X;
        else if (x + set.X + set.Width > bounds->X + bounds->Width)
            x = bounds->X + bounds->Width - set.Width - set.X;
        if (y + set.Y < bounds->Y)
            y = bounds->Y - set.Y;
        else if (y + set.Y + set.Height > bounds->Y + bounds->Height)
            y = bounds->Y + bounds->Height - set.Height - set.Y;
    }
    for (size_t i = 0; i < m_annotations.GetCount(); i++) {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        IAnnotation4Base* object = m_annotations[i];
        IgnoreResult(object->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
        // The paste offset is added after the clamp, so a set pushed against an edge of bounds
        // moves past it by that offset.
        const float dx = x + kPasteOffsetX;
        const float dy = y + kPasteOffsetY;
        IgnoreResult(object->put_RawPosition(left + dx, top + dy, right + dx, bottom + dy),
                     "a kind without a frame of its own ignores it");
    }
    return S_OK;
}

// Appends first the staged files the manager turns into pages, then the pages held in m_pages.
// pages is not cleared, so anything it already held stays in front.
HRESULT CExternalDataConverter::GetPages(CAtlArray<CTemplateInfo*>& pages)
{
    if (m_pTempFileManager != nullptr && !m_files.IsEmpty())
        m_pTempFileManager->CreatePagesOnFilesInStagingArea(m_files, pages);
    for (size_t i = 0; i < m_pages.GetCount(); i++)
        pages.Add(m_pages[i]);
    // Handed out: the caller owns them now.
    m_pages.RemoveAll();
    return S_OK;
}

// Replaces the page's protected background patterns with those of the template. When asked for,
// the undo record is pushed first, so it holds the state before the change.
void CExternalDataConverter::TakeBackground(CNotePageController* controller, CTemplateInfo* page,
                                            tagUNDOREDOTYPE type, bool recordUndo)
{
    if (recordUndo)
        IgnoreResult(controller->PushPageStateForUndo(type, false), "the record's index is not needed");
    controller->SetProtectedRepeatingPattern(page->m_pProtectedRepeatingPattern);
    controller->SetProtectedNonRepeatingPattern(page->m_pProtectedNonRepeatingPattern);
}

// Inserts the pages in order right after pageIndex under one page-list undo record; with pageIndex
// 2, three pages land at 3, 4 and 5. Every template is then deleted, whether or not any page was
// added, and the array is left empty.
void CExternalDataConverter::InsertPages(IVantricaDocument* document, int pageIndex,
                                         CAtlArray<CTemplateInfo*>& pages, tagUNDOREDOTYPE type)
{
    CPageListController* list = document->GetPageListController();
    if (list != nullptr && !pages.IsEmpty()) {
        IgnoreResult(list->PushPageListforUndo(type), "the record's index is not needed");
        tagPAGEID first;
        for (size_t i = 0; i < pages.GetCount(); i++) {
            IgnoreResult(list->AddPageFromTemplateInfo(static_cast<UINT>(pageIndex) + 1 + static_cast<UINT>(i),
                                                       pages[i], i == 0),
                         "a page that does not read is added empty");
            // The current page read just after the first insert is made current again once all
            // pages are in, so the later inserts do not leave another page current.
            if (i == 0)
                first = ImportCurrentPage(document);
        }
        ImportSetCurrentPage(document, first);
    }
    for (size_t i = 0; i < pages.GetCount(); i++)
        delete pages[i];
    pages.RemoveAll();
}

HRESULT CExternalDataConverter::AddExternalDataToPage(tagUNDOREDOTYPE type, PointF point,
                                                      IVantricaDocument* document, int pageIndex, bool centre,
                                                      bool keepInView, CAtlArray<tagANNOTATION_ID>& added)
{
    // Gallery collections leave m_files first, so they become neither objects nor pages below.
    AddGalleryFilesToGallery();
    const tagPAGEID target = ImportTargetPage(document, pageIndex);
    // An index that names no page fails before anything is locked or changed.
    if (target.IsEmpty())
        return E_INVALIDARG;
    CPageListController* list = document->GetPageListController();
    CNotePageController* controller = list != nullptr ? list->GetPageController(target) : nullptr;
    if (controller == nullptr)
        return E_INVALIDARG;
    // UI updates stay locked until the end. The only return after this point is the final S_OK, so
    // every lock is paired with an unlock.
    controller->LockUIUpdates();

    RectF visible;
    const RectF* bounds = nullptr;
    if (keepInView && document->GetDocUIState() != nullptr) {
        visible = MakeRectF(document->GetDocUIState()->GetVisiblePartOfDocument());
        bounds = &visible;
    }
    CAnnotationArray objects;
    IgnoreResult(GetAnnotations(point, centre, bounds, objects), "always S_OK");
    if (!objects.IsEmpty()) {
        // One undo record covers all the objects. The -1 cast to UINT passes the largest value as
        // the position, and only ids whose foreground add succeeded are reported.
        IgnoreResult(controller->PushPageStateForUndo(type, false), "the record's index is not needed");
        for (size_t i = 0; i < objects.GetCount(); i++) {
            const tagANNOTATION_ID id = controller->AddToMasterList(objects[i]);
            if (SUCCEEDED(controller->AddToForeground(id, static_cast<UINT>(-1))))
                added.Add(id);
        }
    }

    CAtlArray<CTemplateInfo*> pages;
    IgnoreResult(GetPages(pages), "always S_OK");
    // When pages arrive, the reported ids are dropped, although the objects stay on the page.
    if (!pages.IsEmpty())
        added.RemoveAll();
    // A single page marked as a background goes onto the target page instead of being inserted.
    // Its undo record is pushed only when no objects pushed one already, so the import stays one
    // step. Any other set of pages is inserted after pageIndex.
    if (pages.GetCount() == 1 && pages[0]->m_nBackgroundPage != 0) {
        TakeBackground(controller, pages[0], type, objects.IsEmpty());
        delete pages[0];
        pages.RemoveAll();
    } else {
        InsertPages(document, pageIndex, pages, type);
    }
    document->AutoSavePage(target);
    controller->UnlockUIUpdates(true);
    return S_OK;
}

// Positioned data goes onto the page as AddExternalDataToPage places it, and so does a lone object
// once nothing else is staged or held. Otherwise every object becomes a page of its own and goes
// in with any staged pages.
HRESULT CExternalDataConverter::AddExternalDataToSidePageSorter(tagUNDOREDOTYPE type, PointF point,
                                                                IVantricaDocument* document, int pageIndex)
{
    CAtlArray<tagANNOTATION_ID> added;
    if (m_bPositioned)
        return AddExternalDataToPage(type, point, document, pageIndex, false, false, added);
    AddGalleryFilesToGallery();
    CollectAnnotations();
    if (m_annotations.GetCount() == 1 && m_files.IsEmpty() && m_pages.IsEmpty())
        return AddExternalDataToPage(type, point, document, pageIndex, false, false, added);

    CAtlArray<CTemplateInfo*> pages;
    if (document != nullptr)
        IgnoreResult(ConvertAnnotationsToTemplates(document->GetTempFileManager(), m_annotations, pages),
                     "always S_FALSE");
    // The converted objects now belong to the pages, so the converter drops its references and
    // does not place them again.
    m_annotations.RemoveAll();
    IgnoreResult(GetPages(pages), "always S_OK");
    const tagPAGEID target = ImportTargetPage(document, pageIndex);
    // A single background page with a valid target is taken as the target's background. With an
    // index that names no page, the pages go after the last one: with 5 pages, count - 1 is 4, so
    // they land at 5 onward.
    if (pages.GetCount() == 1 && pages[0]->m_nBackgroundPage != 0 && !target.IsEmpty()) {
        CPageListController* list = document->GetPageListController();
        if (CNotePageController* controller = list != nullptr ? list->GetPageController(target) : nullptr)
            TakeBackground(controller, pages[0], type, true);
        delete pages[0];
        pages.RemoveAll();
    } else if (document != nullptr && !pages.IsEmpty()) {
        // After the last page when the index names none.
        const int count = document->GetPageListModel() != nullptr
                              ? static_cast<int>(document->GetPageListModel()->GetNumberOfPages())
                              : 0;
        InsertPages(document, target.IsEmpty() ? count - 1 : pageIndex, pages, type);
    }
    // Deletes whatever templates remain; InsertPages has already emptied the array whenever it
    // ran.
    for (size_t i = 0; i < pages.GetCount(); i++)
        delete pages[i];
    return S_OK;
}
