// The text-editing layer: starting an edit (text box, typed character,
// double click), routing commands to the view's editor while it runs, and
// writing the edit back into the object when it ends.
#include "pageengine/TextEditingLayer.h"

#include "annotations/AnnotationManipulator.h"
#include "annotations/TextHelper.h"
#include "annotations/TextShape.h"
#include "drawing/TextProperties.h"
#include "foundation/Check.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageengine/IRichEditWrapper.h"
#include "pageengine/IToolManager.h"
#include "pageengine/SelectedAnnotations.h"
#include "pageengine/StatCollector.h"
#include "pageengine/UpdateLocks.h"

#include <cmath>
#include <memory>

namespace {

// What an edit's start repaints: the whole width of the page, far enough
// down for any edited text.
const CRect kEditRedraw(0, 0, kPageWidth, 2000);
// The box being drawn is painted whole, wherever the repaint is.
const RectF kWholePage(0.0f, 0.0f, 10000.0f, 10000.0f);
// The parts of an object that a double click may land on: body, link,
// sound and the live area of a Flash object.
constexpr DWORD kDoubleClickHitMask = 0x584;
// The cursor action that tells the view a layer took the pointer.
constexpr CURSORACTION kCursorActionCreating = 1;
// How far a box being drawn repaints beyond the area the object reports.
constexpr int kTextBoxRedrawMargin = 2;
// A text typed on the page starts this wide (in a shape) and this tall.
constexpr float kTypedTextWidth = 200.0f;
constexpr float kTypedTextHeight = 300.0f;
// A frame moved by less than this (page units) leaves the object in place.
constexpr float kFrameSnap = 3.0f;
// Raw and render zoom closer than this count as equal.
constexpr float kZoomTolerance = 0.0001f;
constexpr LONG kOpaque = 255;
// Characters up to the space start no text.
constexpr UINT kLastNonPrintingChar = 0x20;

void LogTextToolUse(IToolManager* tools)
{
    GetStatCollector()->LOGVAArg(LOGTYPE_ANNOTATION_CREATION, "sii", "start",
                                 static_cast<int>(tools->GetCurrentTool(kMouseInputStream)), 0);
}

// The object's text shape record; its shape is null for a plain text.
CTextShape ReadTextShape(IAnnotation4Base* object)
{
    CTextShape shape;
    if (object != nullptr)
        IgnoreResult(object->GetProperty(&shape), "an object without one reads as a plain text");
    return shape;
}

RectF RawPosition(IAnnotation4Base* object)
{
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    IgnoreResult(object->get_RawPosition(&left, &top, &right, &bottom), "a kind without one answers zeros");
    return RectF(left, top, right - left, bottom - top);
}

// Reads the property from one object into a record starting at the given
// value and writes it on the other, whether or not the read succeeded; with
// onlyWhenRead, only a value that could be read is written.
template <class Record, class Value>
void CarryProperty(IAnnotation4Base* from, IAnnotation4Base* to, PROPERTYID id, Value start, bool onlyWhenRead = false)
{
    Record record(id, start);
    const HRESULT read = from->GetProperty(&record);
    if (onlyWhenRead && FAILED(read))
        return;
    // A property the new text does not take is left out, as for any object
    // that lacks it.
    IgnoreResult(to->PutProperty(record), "a kind without the property keeps its own");
}

// Takes one level of the page's redraw lock for a scope.
class CPageRedrawScope
{
public:
    explicit CPageRedrawScope(IWhiteboardPageUtilities* page) : m_pPage(page) { m_pPage->LockPageRedraw(); }
    CPageRedrawScope(const CPageRedrawScope&) = delete;
    CPageRedrawScope& operator=(const CPageRedrawScope&) = delete;
    ~CPageRedrawScope() { m_pPage->UnlockPageRedraw(); }

private:
    IWhiteboardPageUtilities* m_pPage;
};

} // namespace

CTextEditingLayer::CTextEditingLayer(IToolManager* tools, IDocumentUIState*, IWhiteboardPageUtilities* page,
                                     CPageLayer* next)
    : CExactPointLayer(next), m_pPageUtilities(page), m_pToolManager(tools)
{}

CTextEditingLayer::~CTextEditingLayer()
{
    FinishEditingText();
    m_pNewTextObject.Release();
}

void CTextEditingLayer::SelectionUnselectAll()
{
    if (ISelectedAnnotations* selection = m_pPageUtilities->GetSelectedAnnotations())
        selection->UnselectAll();
}

// ------------------------------------------------------------ start and end of an edit

void CTextEditingLayer::OnTextEditingStarted(const CComPtr<IRichEditWrapper>& editor,
                                             const CComPtr<IAnnotation4Base>& text)
{
    FinishEditingText();
    // Hiding the text without an editor to show it would leave it invisible
    // until some later edit ended.
    if (editor == nullptr)
        return;
    m_pEditor = editor;
    SelectionUnselectAll();
    m_pEditedText = text;
    m_nSavedOpacity = kOpaque;
    if (text == nullptr)
        return;
    const CTextShape shape = ReadTextShape(text);
    CLongProp opacity(PROP_ALPHA, kOpaque);
    if (shape.m_shape != nullptr) {
        // The shape stays visible around the editor; its opacity is what the
        // text gets back.
        IgnoreResult(shape.m_shape->GetProperty(&opacity), "unread stays opaque");
        m_nSavedOpacity = opacity.m_value;
        return;
    }
    IgnoreResult(text->GetProperty(&opacity), "unread stays opaque");
    m_nSavedOpacity = opacity.m_value;
    // Only the editor shows the text while it is edited.
    IgnoreResult(text->PutProperty(CLongProp(PROP_ALPHA, 0)), "every kind takes an opacity");
}

CComPtr<IAnnotation4Base> CTextEditingLayer::FinishEditingText(tagPOINT, float)
{
    return FinishEditingText();
}

CComPtr<IAnnotation4Base> CTextEditingLayer::FinishEditingText()
{
    if (m_pEditedText != nullptr)
        IgnoreResult(m_pEditedText->PutProperty(CLongProp(PROP_ALPHA, m_nSavedOpacity)), "every kind takes one");
    const CPageRedrawScope redraws(m_pPageUtilities);
    if (m_pEditor == nullptr) {
        m_pEditedText.Release();
        return CComPtr<IAnnotation4Base>();
    }
    CRect frame(0, 0, 0, 0);
    float scale = 1.0f;
    const std::unique_ptr<CTextProperties> rich(m_pEditor->FinishEditingText(&frame, &scale));
    const RectF onPage = m_pPageUtilities->TranslateFromScreenToActivePage(
        RectF(static_cast<float>(frame.left), static_cast<float>(frame.top), static_cast<float>(frame.Width()),
              static_cast<float>(frame.Height())));
    const int left = static_cast<int>(onPage.X);
    const int top = static_cast<int>(onPage.Y);
    const CRect editRect(left, top, left + static_cast<int>(onPage.Width), top + static_cast<int>(onPage.Height));
    const float renderZoom = m_pPageUtilities->GetRenderZoom();
    if (std::fabs(m_pPageUtilities->GetRawZoom() - renderZoom) >= kZoomTolerance && renderZoom != 0.0f)
        scale /= renderZoom;
    m_pEditor.Release();
    if (m_pEditedText != nullptr) {
        if (rich == nullptr) {
            EmptyEditedTextObject();
        } else {
            // The object keeps its own copy of the model.
            IgnoreResult(m_pEditedText->PutProperty(CTextPropertiesPtr(rich.get())), "a text takes any model");
            PositionAnnotationFromEditRect(m_pEditedText, scale, editRect, rich->IsRightJustified());
        }
    }
    m_pEditedText.Release();
    if (INotePageController* controller = m_pPageUtilities->GetNotePageController())
        controller->RequestFullRedraw();
    return CComPtr<IAnnotation4Base>();
}

void CTextEditingLayer::PositionAnnotationFromEditRect(IAnnotation4Base* object, float scale, CRect editRect,
                                                       bool rightJustified)
{
    if (object == nullptr)
        return;
    const CTextShape shape = ReadTextShape(object);
    const RectF old = RawPosition(object);
    RectF placed;
    if (shape.m_shape == nullptr) {
        placed.Width = old.Width * scale;
        placed.Height = old.Height * scale;
        placed.X =
            rightJustified ? static_cast<float>(editRect.right) - placed.Width : static_cast<float>(editRect.left);
        placed.Y =
            rightJustified ? static_cast<float>(editRect.bottom) - placed.Height : static_cast<float>(editRect.top);
    } else {
        // The shape's outer rectangle around the edited text.
        placed = CTextHelper::EditRectToBoundingRect(
            RectF(static_cast<float>(editRect.left), static_cast<float>(editRect.top),
                  static_cast<float>(editRect.Width()), static_cast<float>(editRect.Height())),
            shape.m_layout);
    }
    if (!rightJustified) {
        if (std::fabs(placed.X - old.X) < kFrameSnap)
            placed.X = old.X;
        if (std::fabs(placed.Y - old.Y) < kFrameSnap)
            placed.Y = old.Y;
    }
    IgnoreResult(object->put_RawPosition(placed.X, placed.Y, placed.X + placed.Width, placed.Y + placed.Height),
                 "a kind without a frame of its own ignores it");
}

void CTextEditingLayer::EmptyEditedTextObject()
{
    INotePageController* controller = m_pPageUtilities->GetNotePageController();
    INotePageModel* model = m_pPageUtilities->GetNotePageModel();
    if (m_pEditedText == nullptr || controller == nullptr || model == nullptr)
        return;
    const CTextShape shape = ReadTextShape(m_pEditedText);
    const auto id = static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(m_pEditedText));
    if (shape.m_shape == nullptr) {
        controller->RemoveFromForeground(id);
        return;
    }
    const UINT index = model->GetForegroundAnnotationIndex(id);
    controller->RemoveFromForeground(id);
    const CComPtr<IAnnotation4Base> copy =
        CAnnotationManipulator::CloneAnnotation(shape.m_shape, m_pPageUtilities->GetTempFileManager());
    if (copy == nullptr)
        return;
    const RectF at = RawPosition(m_pEditedText);
    IgnoreResult(copy->put_RawPosition(at.X, at.Y, at.X + at.Width, at.Y + at.Height), "a shape takes any position");
    // Fails only for an id the model does not know; the copy's was just given.
    IgnoreResult(controller->AddToForeground(controller->AddToMasterList(copy), index),
                 "the object was just put in the master list");
}

void CTextEditingLayer::AddNewObjectAndStartEditing(const CComPtr<IAnnotation4Base>& text, char16_t first)
{
    INotePageController* controller = m_pPageUtilities->GetNotePageController();
    if (text == nullptr || controller == nullptr)
        return;
    {
        const CUIUpdateLock lock(controller);
        controller->PushPageStateForUndo(UNDOTYPE_TEXT, false);
        // On top; fails only for an id the model does not know.
        IgnoreResult(controller->AddToForeground(controller->AddToMasterList(text), kTopOfPage),
                     "the object was just put in the master list");
        CComPtr<IAnnotation4Base> opened = text;
        const CComPtr<IRichEditWrapper> editor = m_pPageUtilities->StartEditingText(opened);
        OnTextEditingStarted(editor, text);
        if (editor != nullptr) {
            editor->CreateFromChar(first);
            editor->ActivateTextEditing();
        }
        m_pPageUtilities->RequestPageRedraw(kEditRedraw);
    }
}

void CTextEditingLayer::SetFocus()
{
    if (m_pEditor != nullptr)
        m_pEditor->SetFocus();
}

void CTextEditingLayer::HighlightFontToolbar()
{
    if (m_pEditor != nullptr)
        m_pEditor->HighlightFontToolbar();
}

// ------------------------------------------------------------ the text tool's box

void CTextEditingLayer::StartTextBox(KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action)
{
    LogTextToolUse(m_pToolManager);
    SelectionUnselectAll();
    m_pNewTextObject = m_pToolManager->CreateToolPrototype(kMouseInputStream, nullptr);
    if (m_pNewTextObject == nullptr)
        return;
    action = kCursorActionCreating;
    IgnoreResult(m_pNewTextObject->OnCreateButtonDown(&ctx, static_cast<float>(pt.x), static_cast<float>(pt.y), flags,
                                                      m_pPageUtilities->GetRawZoom()),
                 "a text always starts its box");
}

void CTextEditingLayer::FinishTextBox(KXGraphicsContext& ctx, tagPOINT pt)
{
    LogTextToolUse(m_pToolManager);
    const CComPtr<IAnnotation4Base> text = m_pNewTextObject;
    m_pNewTextObject.Release();
    IgnoreResult(text->OnCreateButtonUp(&ctx, static_cast<float>(pt.x), static_cast<float>(pt.y),
                                        m_pPageUtilities->GetRawZoom()),
                 "a text always finishes its box");
    if (ReadTextShape(text).m_shape == nullptr) {
        AddNewObjectAndStartEditing(text, 0);
        return;
    }
    // A text in a shape is added as it is, without an edit, but as a step of
    // its own: an object that appears with no undo record would vanish when
    // an earlier step is undone and could not come back.
    INotePageController* controller = m_pPageUtilities->GetNotePageController();
    if (controller == nullptr)
        return;
    controller->PushPageStateForUndo(UNDOTYPE_TEXT, false);
    IgnoreResult(controller->AddToForeground(controller->AddToMasterList(text), kTopOfPage), "a new id");
}

HRESULT CTextEditingLayer::OnExactLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags,
                                              const tagPOINTERPOINT& pt, CURSORACTION& action)
{
    if (m_pEditor != nullptr) {
        const CComPtr<IRichEditWrapper> tested = m_pEditor;
        CRect frame(0, 0, 0, 0);
        if (tested->HitTestAgainstRectTracker(pt.whole, true, &frame)) {
            PositionAnnotationFromEditRect(m_pEditedText, 1.0f, frame, false);
            m_pPageUtilities->RequestPageRedraw(kEditRedraw);
        } else if (m_pEditor == tested) {
            FinishEditingText();
        }
        // The click that ends an edit goes no further.
        return S_OK;
    }
    if (stream == kMouseInputStream && m_pToolManager != nullptr &&
        m_pToolManager->GetCurrentTool(kMouseInputStream) == TOOL_TEXT)
        StartTextBox(ctx, flags, pt.whole, action);
    return PassOnLButtonDown(stream, ctx, flags, pt, action);
}

HRESULT CTextEditingLayer::OnExactMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt)
{
    if (stream != kMouseInputStream || m_pNewTextObject == nullptr)
        return PassOnMouseMove(stream, ctx, flags, pt);
    CRect grown(0, 0, 0, 0);
    IgnoreResult(m_pNewTextObject->OnCreateMouseMove(&ctx, static_cast<float>(pt.whole.x),
                                                     static_cast<float>(pt.whole.y), flags,
                                                     m_pPageUtilities->GetRawZoom(), &grown),
                 "reports its area");
    grown.InflateRect(kTextBoxRedrawMargin, kTextBoxRedrawMargin);
    if (!grown.IsRectEmpty())
        m_pPageUtilities->RequestPageRedraw(grown);
    return S_OK;
}

HRESULT CTextEditingLayer::OnExactLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt)
{
    if (stream != kMouseInputStream || m_pNewTextObject == nullptr)
        return PassOnLButtonUp(stream, ctx, flags, pt);
    FinishTextBox(ctx, pt.whole);
    return S_OK;
}

void CTextEditingLayer::RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty)
{
    CPageLayer::RefreshBackingStore(ctx, dirty);
    if (m_pNewTextObject != nullptr)
        IgnoreResult(m_pNewTextObject->DrawAnnotation(&ctx, kWholePage, false, m_pPageUtilities->GetRawZoom()),
                     "nothing to report while drawing");
}

// ------------------------------------------------------------ typing and double clicks

HRESULT CTextEditingLayer::CreateFromChar(tagPOINT pt, UINT ch)
{
    if (m_pEditor != nullptr) {
        m_pEditor->CreateFromChar(ch);
        return S_OK;
    }
    const HRESULT below = CPageLayer::CreateFromChar(pt, ch);
    if (SUCCEEDED(below) || ch <= kLastNonPrintingChar)
        return below;
    return CreateTextFromChar(pt, ch);
}

HRESULT CTextEditingLayer::CreateTextFromChar(tagPOINT pt, UINT ch)
{
    CComPtr<IAnnotation4Base> text = m_pToolManager != nullptr
                                         ? m_pToolManager->CreateTextPrototype(m_pPageUtilities->GetTempFileManager())
                                         : CComPtr<IAnnotation4Base>();
    if (text == nullptr)
        return E_UNEXPECTED;
    const CTextShape shape = ReadTextShape(text);
    CTextPropertiesPtr richRecord;
    IgnoreResult(text->GetProperty(&richRecord), "a text always answers; null otherwise");
    const std::unique_ptr<CTextProperties> rich(richRecord.m_value);
    INotePageModel* model = m_pPageUtilities->GetNotePageModel();
    const int pageHeight = model != nullptr ? model->GetPageHeight() : 0;
    float x = static_cast<float>(pt.x);
    float y = static_cast<float>(pt.y);
    if (pt.x < 0 || pt.x >= kPageWidth || pt.y < 0 || pt.y >= pageHeight)
        x = y = 0.0f;
    if (shape.m_shape != nullptr) {
        IgnoreResult(text->put_RawPosition(x, y, x + kTypedTextWidth, y + kTypedTextHeight), "any position");
        if (rich != nullptr) {
            const std::unique_ptr<CTextProperties> narrowed(rich->Clone());
            narrowed->SetControlWidthForNewEditObject(kTypedTextWidth);
            IgnoreResult(text->PutProperty(CTextPropertiesPtr(narrowed.get())), "a text takes any model");
        }
    } else {
        const float width = rich != nullptr ? rich->GetControlWidth(true) : kTypedTextWidth;
        IgnoreResult(text->put_RawPosition(x, y, x + width, y + kTypedTextHeight), "any position");
    }
    SelectionUnselectAll();
    AddNewObjectAndStartEditing(text, static_cast<char16_t>(ch));
    return S_OK;
}

CComPtr<IAnnotation4Base> CTextEditingLayer::HitObject(tagPOINT pt)
{
    INotePageModel* model = m_pPageUtilities->GetNotePageModel();
    if (model == nullptr)
        return CComPtr<IAnnotation4Base>();
    HITTEST kind = HITTEST_NONE;
    return model->GetForegroundAnnotationByPoint(pt, m_pPageUtilities->GetRawZoom(), kDoubleClickHitMask, &kind,
                                                 nullptr);
}

CComPtr<IAnnotation4Base> CTextEditingLayer::MakeTextInShape(IAnnotation4Base* shape)
{
    ITempFileManager* files = m_pPageUtilities->GetTempFileManager();
    const CComPtr<IAnnotation4Base> shapeCopy = CAnnotationManipulator::CloneAnnotation(shape, files);
    if (shapeCopy == nullptr)
        return CComPtr<IAnnotation4Base>();
    const CTextShape record(PROP_TEXT_SHAPE, shape, CAnnotationManipulator::FindBestTextEditRect(shapeCopy));
    CComPtr<IAnnotation4Base> text = m_pToolManager->CreateTextPrototype(files);
    if (text == nullptr)
        return text;
    IgnoreResult(text->PutProperty(record), "a text always takes a shape");
    const RectF at = RawPosition(shapeCopy);
    IgnoreResult(text->put_RawPosition(at.X, at.Y, at.X + at.Width, at.Y + at.Height), "any position");
    IAnnotation4Base* from = shapeCopy;
    CarryProperty<CBoolProp>(from, text, PROP_GROUPABLE, false);
    CarryProperty<CLongProp>(from, text, PROP_LOCK_FLAGS, 0);
    CarryProperty<CStringProp>(from, text, PROP_SNAP_HINT, CAtlString(), true);
    CarryProperty<CStringProp>(from, text, PROP_LINK, CAtlString());
    CarryProperty<CLongProp>(from, text, PROP_LINK_LAUNCH, 0);
    CarryProperty<CStringProp>(from, text, PROP_COMMENT, CAtlString(), true);
    CarryProperty<CColorProp>(from, text, PROP_COLOR, CColorProp::kMixed);
    CarryProperty<CLongProp>(from, text, PROP_ALPHA, 0);
    CarryProperty<CStringProp>(from, text, PROP_SOUND, CAtlString());
    CarryProperty<CLongProp>(from, text, PROP_SOUND_LAUNCH, 0);
    return text;
}

HRESULT CTextEditingLayer::OnDoubleClick(tagPOINT pt)
{
    const CComPtr<IAnnotation4Base> object = HitObject(pt);
    if (object == nullptr || CAnnotationManipulator::IsLockedAnnotation(object, LOCK_LOCKED))
        return CPageLayer::OnDoubleClick(pt);
    const ANNOTATION_TYPE kind = object->GetAnnotationType();
    CComPtr<IAnnotation4Base> replacement;
    if (kind == ANNOTATION_TEXT) {
        replacement = CAnnotationManipulator::CloneAnnotation(object, m_pPageUtilities->GetTempFileManager());
        if (replacement == nullptr)
            return E_FAIL;
    } else if (kind == ANNOTATION_SHAPE && m_pToolManager != nullptr &&
               m_pToolManager->GetCurrentTool() == TOOL_SELECT) {
        replacement = MakeTextInShape(object);
        if (replacement == nullptr)
            return E_UNEXPECTED;
    } else {
        return CPageLayer::OnDoubleClick(pt);
    }
    // The page keeps the editor it opened; the layer hears of it through
    // OnTextEditingStarted.
    IgnoreResult(m_pPageUtilities->ReplaceAnnotationAndStartEditing(object, replacement),
                 "the layer hears of the editor through OnTextEditingStarted");
    return S_OK;
}

// ------------------------------------------------------------ routing while an edit runs

bool CTextEditingLayer::WantDragStart(tagPOINT pt)
{
    if (m_pEditor != nullptr && m_pEditor->HitTestAgainstRectTracker(pt, false, nullptr))
        return false;
    return CPageLayer::WantDragStart(pt);
}

HRESULT CTextEditingLayer::OnRButtonDown(UINT flags, tagPOINT pt)
{
    if (m_pEditor != nullptr) {
        if (m_pEditor->HitTestAgainstRectTracker(pt, false, nullptr))
            return S_OK;
        FinishEditingText();
    }
    return CPageLayer::OnRButtonDown(flags, pt);
}

void CTextEditingLayer::OnCurrentToolChanged(TOOL tool, int stream)
{
    // A board pen picking up another tool leaves the mouse's edit alone.
    if (m_pEditor != nullptr && stream == kMouseInputStream)
        FinishEditingText();
    CPageLayer::OnCurrentToolChanged(tool, stream);
}

HRESULT CTextEditingLayer::SetCursor(IPlatformServices* services, tagPOINT pt)
{
    if (m_pEditor == nullptr)
        return CPageLayer::SetCursor(services, pt);
    const int set = m_pEditor->SetCursor();
    if (set == -1)
        return E_NOTIMPL;
    if (set != 0)
        return S_OK;
    return CPageLayer::SetCursor(services, pt);
}

UINT CTextEditingLayer::GetSelectedAnnotationCount()
{
    return m_pEditedText != nullptr ? 1 : CPageLayer::GetSelectedAnnotationCount();
}

HRESULT CTextEditingLayer::SelectAll()
{
    if (m_pEditedText == nullptr || m_pEditor == nullptr)
        return CPageLayer::SelectAll();
    m_pEditor->SelectAll();
    return S_OK;
}

HRESULT CTextEditingLayer::OnDelete()
{
    if (m_pEditedText == nullptr || m_pEditor == nullptr)
        return CPageLayer::OnDelete();
    m_pEditor->Delete();
    return S_OK;
}

HRESULT CTextEditingLayer::GetSelectedItemsProperty(CAnnProp* prop)
{
    if (m_pEditor == nullptr)
        return CPageLayer::GetSelectedItemsProperty(prop);
    // The colour of the edited text is the editor's font colour, which the
    // font toolbar shows; the object's own colour is not asked.
    if (prop == nullptr || prop->GetPropertyId() == PROP_COLOR)
        return E_NOTIMPL;
    return m_pEditor->GetSelectedItemsProperty(prop);
}

HRESULT CTextEditingLayer::PutSelectedItemsProperty(const CAnnProp& prop)
{
    if (m_pEditor == nullptr)
        return CPageLayer::PutSelectedItemsProperty(prop);
    return m_pEditor->SetControlProperty(prop);
}

HRESULT CTextEditingLayer::SetControlProperties(const CAnnProp* const* props, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        if (props[i] == nullptr)
            continue;
        const HRESULT hr = m_pEditor->SetControlProperty(*props[i]);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CTextEditingLayer::PutSelectedItemsProperties(CAtlArray<CAnnProp*>& props)
{
    if (m_pEditedText == nullptr || m_pEditor == nullptr)
        return CPageLayer::PutSelectedItemsProperties(props);
    return SetControlProperties(props.GetData(), props.GetCount());
}

HRESULT CTextEditingLayer::PutSelectedItemsLinkProperties(const CAtlString& link, const CAtlString& target, int kind)
{
    if (m_pEditedText == nullptr || m_pEditor == nullptr)
        return CPageLayer::PutSelectedItemsLinkProperties(link, target, kind);
    const CStringProp linkRecord(PROP_LINK, link);
    const CLongProp launchRecord(PROP_LINK_LAUNCH, kind);
    const CAnnProp* const records[] = {&linkRecord, &launchRecord};
    return SetControlProperties(records, std::size(records));
}

bool CTextEditingLayer::OnOverrideCanUndo()
{
    return m_pEditor != nullptr ? m_pEditor->CanUndo() : CPageLayer::OnOverrideCanUndo();
}

bool CTextEditingLayer::OnOverrideCanRedo()
{
    return m_pEditor != nullptr ? m_pEditor->CanRedo() : CPageLayer::OnOverrideCanRedo();
}

bool CTextEditingLayer::OnOverrideUndo()
{
    return TakeEditorStep(&IRichEditWrapper::CanUndo, &IRichEditWrapper::Undo) || CPageLayer::OnOverrideUndo();
}

bool CTextEditingLayer::OnOverrideRedo()
{
    return TakeEditorStep(&IRichEditWrapper::CanRedo, &IRichEditWrapper::Redo) || CPageLayer::OnOverrideRedo();
}

bool CTextEditingLayer::TakeEditorStep(bool (IRichEditWrapper::*can)(), void (IRichEditWrapper::*step)())
{
    IRichEditWrapper* editor = m_pEditor.p();
    if (editor == nullptr)
        return false;
    if ((editor->*can)()) {
        (editor->*step)();
        return true;
    }
    // Past the editor's own history the document's undo runs, on the stored
    // edit.
    FinishEditingText();
    return false;
}
