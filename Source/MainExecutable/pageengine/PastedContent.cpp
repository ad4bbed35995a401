/*
 * Turns pasteboard content into document changes: a text object from RTF or plain text, a new page
 * or a page background from the own page types, and screen-capture objects placed on the current
 * page. The page and capture paths both parse the own type's text as XML with ParseOwnType and
 * hand the elements to CTemplateInfo or CXMLAnnotationHelper. A screen capture is read first,
 * which scales its first object, and then pasted through the current page's controller;
 * GetScreenCaptureFromPasteBoard runs these two steps in that order.
 */
#include "pageengine/PastedContent.h"

#include "annotations/AnnotationArray.h"
#include "annotations/TextHelper.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/RectF.h"
#include "drawing/TextProperties.h"
#include "foundation/Check.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/TemplateInfo.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <tinyxml.h>

#include <algorithm>
#include <string>

namespace {

// The widest a pasted screen capture arrives, in page units.
constexpr float kWidestCapture = 790.0f;
// A plain text is laid out in a frame of the page's width.
constexpr float kTextFrameWidth = 800.0f;
// The frame's height, passed to the text helper together with that width.
constexpr float kTextFrameHeight = 400.0f;

// Null when the document, its page list controller or its UI state is missing, so callers test a
// single pointer.
CNotePageController* CurrentPageControllerOf(IVantricaDocument* document)
{
    if (document == nullptr || document->GetPageListController() == nullptr || document->GetDocUIState() == nullptr)
        return nullptr;
    return document->GetPageListController()->GetPageController(document->GetDocUIState()->GetCurrentPage());
}

// The own type's text parsed as XML: E_FAIL when it is absent or empty,
// else the parser's result.
HRESULT ParseOwnType(const CPasteboardContent& data, const char* pboardType, TiXmlDocument& document)
{
    const CAtlStringA text = GetOwnTypeText(data, pboardType);
    if (text.IsEmpty())
        return E_FAIL;
    return InitializeTiXmlDocumentFromText(&document,
                                           std::string(text.GetString(), static_cast<size_t>(text.GetLength())));
}

} // namespace

HRESULT CreateTextAnnotationFromPasteBoardObject(const CPasteboardContent* data, int code, ITempFileManager* manager,
                                                 CComPtr<IAnnotation4Base>& object)
{
    // Cleared first, so that every failing return leaves the caller's pointer null.
    object = nullptr;
    if (data == nullptr)
        return E_INVALIDARG;
    // RTF skips the emptiness test that plain text gets, and the helper's result is returned as it
    // is.
    if (code == kClipRtf)
        return CTextHelper::CreateTextAnnotationFromRTF(GetRTFTextFromPasteBoardObject(*data), 0.0f, manager, object);
    if (code != kClipText)
        return E_INVALIDARG;
    const CAtlString text = GetTextFromPasteBoardObject(*data);
    if (text.IsEmpty())
        return E_INVALIDARG;
    CFontInfo font;
    font.m_face = u"Times New Roman";
    // A fixed width: the text wraps at the page's width.
    return CTextHelper::CreateTextAnnotation(text, font, manager, kTextFrameWidth, kTextFrameHeight, true, object);
}

HRESULT AddPasteBoardObjectToPageList(IVantricaDocument* document, const CPasteboardContent& data, UINT pageIndex)
{
    if (document == nullptr || document->GetPageListController() == nullptr || !IsPageTemplateInPasteBoardObject(data))
        return E_FAIL;
    // When both page formats are present, the background format wins.
    const bool background = data.HasFormat(kOrvelPageBackgroundMimeType);
    if (!background && !data.HasFormat(kOrvelPageMimeType))
        return E_FAIL;
    TiXmlDocument xml;
    const HRESULT parsed =
        ParseOwnType(data, background ? NSOrvelPageBackgroundPboardType : NSOrvelPagePboardType, xml);
    if (FAILED(parsed))
        return parsed;
    CPageListController* pages = document->GetPageListController();
    // Pushed before the page list or the current page changes, for a background as well as for a
    // new page.
    IgnoreResult(pages->PushPageListforUndo(UNDOTYPE_ADD_TEMPLATE), "without a record the step cannot be undone");
    TiXmlElement* root = xml.RootElement();
    // Only the root's first svg child is read; a missing root or svg gives E_FAIL.
    TiXmlElement* svg = root != nullptr ? root->FirstChildElement("svg") : nullptr;
    if (svg == nullptr)
        return E_FAIL;
    CTemplateInfo page(document->GetTempFileManager());
    const HRESULT read = page.ReadPageFromXML(svg);
    if (FAILED(read))
        return read;
    // A background needs no new page: it loads into the current page, and the answer is S_OK even
    // when there is no current page or the load fails.
    if (background) {
        if (CNotePageController* controller = CurrentPageControllerOf(document))
            IgnoreResult(controller->LoadPageFromTemplateInfo(&page), "the page keeps what it could take");
        return S_OK;
    }
    // The new page goes in at pageIndex, and its controller receives the template.
    const tagPAGEID added = pages->AddPage(pageIndex);
    CNotePageController* controller = pages->GetPageController(added);
    if (controller == nullptr)
        return E_FAIL;
    const HRESULT loaded = controller->LoadPageFromTemplateInfo(&page);
    // The view moves to the new page only when the load succeeded.
    if (SUCCEEDED(loaded) && document->GetDocUIState() != nullptr)
        document->GetDocUIState()->SetCurrentPage(added, true);
    return loaded;
}

HRESULT ReadScreenCaptureFromPasteBoard(IVantricaDocument* document, const CPasteboardContent& data,
                                        CAnnotationArray& objects)
{
    if (document == nullptr)
        return E_INVALIDARG;
    TiXmlDocument xml;
    const HRESULT parsed = ParseOwnType(data, NSOrvelScreenCapturePBoardType, xml);
    if (FAILED(parsed))
        return parsed;
    TiXmlElement* root = xml.RootElement();
    if (root == nullptr)
        return E_FAIL;
    // Objects that did load are kept; only an empty result or a null first object fails.
    IgnoreResult(CXMLAnnotationHelper::LoadSubAnnotationsFromNode(objects, root, document->GetTempFileManager()),
                 "the objects that could be read are pasted");
    if (objects.GetCount() == 0 || objects[0] == nullptr)
        return E_FAIL;
    float left = 0, top = 0, right = 0, bottom = 0;
    // Only the first object is scaled. If its position cannot be read, the capture keeps its size
    // and the call still succeeds.
    if (SUCCEEDED(objects[0]->get_RawPosition(&left, &top, &right, &bottom))) {
        const float width = right - left;
        // Shrinks but never enlarges. A width of 1580 gives 790/1580 = 0.5, so right becomes left
        // + 790 and the height is halved about the top-left. A width of 400 gives min(1.975, 1) =
        // 1, so nothing changes. A zero or negative width keeps factor 1.
        const float factor = width > 0.0f ? std::min(kWidestCapture / width, 1.0f) : 1.0f;
        IgnoreResult(objects[0]->put_RawPosition(left, top, left + width * factor, top + (bottom - top) * factor),
                     "the capture keeps its size");
    }
    return S_OK;
}

HRESULT PasteScreenCaptureOnCurrentPage(IVantricaDocument* document, CAnnotationArray& objects)
{
    CNotePageController* controller = CurrentPageControllerOf(document);
    if (controller == nullptr)
        return E_FAIL;
    PointF origin(0.0f, 0.0f);
    CAtlArray<tagANNOTATION_ID> added;
    // The objects go in at the page origin (0, 0).
    return controller->PasteAnnotationsOnPage(objects, origin, false, true, true, false, false, added);
}

HRESULT GetScreenCaptureFromPasteBoard(IVantricaDocument* document, const CPasteboardContent& data)
{
    CAnnotationArray objects;
    // If reading fails, nothing is pasted.
    const HRESULT read = ReadScreenCaptureFromPasteBoard(document, data, objects);
    if (FAILED(read))
        return read;
    return PasteScreenCaptureOnCurrentPage(document, objects);
}
