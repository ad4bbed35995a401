// What other programs put on a pasteboard and the program turns into page
// content without the import of outside files: the screen-capture XML and
// the framed page XML of the page and page-background types, read into a
// new, empty document.
//
// The first byte chooses the road: 0 a screen capture, 1 a page inserted at
// index 1, 2 a page background for the current page, 3 a plain text made a
// text object; the rest of the input is the text.
//
// Properties: no road leaves more than one new page, the current page stays
// one of the document's, and every object on it has a finite frame.
//
// Outcome: Accepted when the content was added, Rejected otherwise.
#include "targets/FuzzTargets.h"
#include "targets/PictureBudget.h"

#include "annotations/IAnnotation4Base.h"
#include "foundation/Check.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/PastedContent.h"

#include <cmath>
#include <string>

namespace {

void CheckPastedObjects(CVantricaDocument* document)
{
    CPageListModel* pages = document->GetPageListModel();
    const tagPAGEID current = document->GetDocUIState()->GetCurrentPage();
    FuzzCheck(pages->GetPageDisplayIndex(current) >= 0, "the current page is not in the list");
    CNotePageModel* page = pages->GetPageModel(current);
    FuzzCheck(page != nullptr, "no current page");
    for (UINT i = 0; i < page->GetForegroundAnnotationCount(); i++) {
        CComPtr<IAnnotation4Base> object = page->GetForegroundAnnotationByIndex(i);
        float left = 0, top = 0, right = 0, bottom = 0;
        if (object == nullptr || FAILED(object->get_RawPosition(&left, &top, &right, &bottom)))
            continue;
        FuzzCheck(std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom),
                  "a pasted object has no finite frame");
    }
}

// One document serves many runs (making one costs more than a run): each
// run starts on its single, cleared first page with no undo history, and a
// fresh document is made now and then so that nothing drifts.
constexpr int kRunsPerDocument = 256;
CVantricaDocument* g_pasteDocument = nullptr;
int g_pasteRuns = 0;

CVantricaDocument* FuzzPasteDocument()
{
    if (g_pasteDocument != nullptr && g_pasteRuns++ >= kRunsPerDocument) {
        g_pasteDocument->Delete();
        g_pasteDocument = nullptr;
    }
    if (g_pasteDocument == nullptr) {
        g_pasteRuns = 0;
        g_pasteDocument = CreateVantricaDocument(u"Untitled", nullptr, COrvelFilePath(), COrvelFilePath());
        FuzzCheck(g_pasteDocument != nullptr, "no document");
        FuzzCheck(SUCCEEDED(g_pasteDocument->CreateNewEmptyVantrica()), "no empty document");
    }
    // The window shows the first page.
    g_pasteDocument->GetDocUIState()->SetCurrentPage(g_pasteDocument->GetPageListModel()->GetIDFromIndex(0), true);
    return g_pasteDocument;
}

void ResetPasteDocument(CVantricaDocument* document)
{
    CPageListModel* pages = document->GetPageListModel();
    while (pages->GetNumberOfPages() > 1)
        IgnoreResult(document->GetPageListController()->DeletePage(pages->GetIDFromIndex(1)),
                     "a page that stays is deleted by the next document");
    if (CNotePageController* first = document->GetPageListController()->GetPageController(pages->GetIDFromIndex(0)))
        first->ClearAllExceptTemplateAndLocked();
    document->GetUndoRedoManager()->EmptyUndoRedoHistory();
}

} // namespace

FuzzOutcome FuzzPastedContent(const uint8_t* data, size_t size)
{
    if (size < 1)
        return FuzzOutcome::Rejected;
    const int road = data[0] % 4;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    CPasteboardContent content;
    switch (road) {
    case 0: content.SetData(kOrvelScreenCaptureMimeType, std::move(text)); break;
    case 1: content.SetData(kOrvelPageMimeType, std::move(text)); break;
    case 2: content.SetData(kOrvelPageBackgroundMimeType, std::move(text)); break;
    default: content.SetData(kStringMimeType, std::move(text)); break;
    }

    CVantricaDocument* document = FuzzPasteDocument();
    const UINT before = document->GetPageListModel()->GetNumberOfPages();
    HRESULT hr = E_FAIL;
    {
        const CFuzzPictureBudget budget;
        switch (road) {
        case 0: hr = GetScreenCaptureFromPasteBoard(document, content); break;
        case 1: hr = AddPasteBoardObjectToPageList(document, content, 1); break;
        case 2: hr = AddPasteBoardObjectToPageList(document, content, 0); break;
        default: {
            CComPtr<IAnnotation4Base> object;
            hr = CreateTextAnnotationFromPasteBoardObject(&content, kClipText, document->GetTempFileManager(), object);
            FuzzCheck(FAILED(hr) || object != nullptr, "a text succeeded without an object");
            break;
        }
        }
    }
    FuzzCheck(document->GetPageListModel()->GetNumberOfPages() <= before + 1, "more than one page was added");
    CheckPastedObjects(document);
    ResetPasteDocument(document);
    return SUCCEEDED(hr) ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
