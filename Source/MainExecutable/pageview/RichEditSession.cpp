/*
 * Runs one text-editing session for a page object, from setup to handing back a new text model.
 * Initialize reads the object's position, model and shape, works out the text scale and zoom, and
 * builds the control inside a host view over the page. It then loads the model, attaches the
 * shared toolbar and spelling, places the panel above the frame, and gives the control focus.
 * While editing, the session reports the typing attributes as property records, and
 * ChangeWidthIfNeeded widens the frame as lines grow. FinishEditingText strips the markers,
 * converts the frame back to document coordinates, builds the model and removes the host. Lifetime
 * follows the reference count.
 */
#include "pageview/RichEditSession.h"

#include "annotations/AnnProp.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/TextHelper.h"
#include "annotations/TextShape.h"
#include "drawing/CharFormat2.h"
#include "drawing/RichText.h"
#include "drawing/TextProperties.h"
#include "foundation/Check.h"
#include "pageview/ObjectRectTracker.h"
#include "pageview/PageParent.h"
#include "pageview/RichEditAttributes.h"
#include "pageview/RichEditHostView.h"
#include "pageview/RichTextModelBridge.h"
#include "pageview/RichTextStorage.h"
#include "pageview/RichTextToolbar.h"
#include "pageview/SpellChecker.h"
#include "pageview/SpellingPanel.h"
#include "pageview/VantricaRichEditCtrl.h"
#include "pageview/WhiteboardView.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The page view as the session sees it.
class CWhiteboardSessionView : public IRichEditSessionView
{
public:
    // Adapts the whiteboard view to the session interface. The QPointer becomes null when the view
    // is destroyed, which the notify and escape paths check.
    explicit CWhiteboardSessionView(CWhiteboardView* view) : m_view(view) {}
    QWidget* widget() override { return m_view; }
    CPoint convertFromDocumentToWindowCoordinates(CPoint point) override
    {
        // All three conversions go through the page geometry of the view's current geometry.
        return m_view->viewGeometry().pageGeometry().convertFromDocumentToWindowCoordinates(point);
    }
    CPoint ConvertDevicePtToDocumentCoordinates(float x, float y) override
    {
        return m_view->viewGeometry().pageGeometry().ConvertDevicePtToDocumentCoordinates(x, y);
    }
    CSize ConvertDeviceSizeToDocumentCoordinates(float width, float height) override
    {
        return m_view->viewGeometry().pageGeometry().ConvertDeviceSizeToDocumentCoordinates(width, height);
    }
    // The view is always as large as the visible part of the page.
    QRect visibleRect() override { return m_view->rect(); }
    void NotifyThatRichEditWrapperDestroyed(const CRichEditWrapper* session) override
    {
        if (m_view != nullptr && m_view->adaptors().pageParent() != nullptr)
            m_view->adaptors().pageParent()->NotifyThatRichEditWrapperDestroyed(session);
    }
    // The document ends any text editing, which reaches the editor through
    // the view's finish-text-editing observer.
    void OnEscapeTextEditing() override
    {
        IDocumentUIState* state = m_view != nullptr ? m_view->UIState() : nullptr;
        if (state != nullptr)
            state->FinishAnyTextEditingUI();
    }

private:
    QPointer<CWhiteboardView> m_view;
};

// Packs red into the low byte, green into the next and blue into the third. Each channel is
// truncated: a red of 0.5 gives 127, and pure blue gives 0xFF0000.
COLORREF ColorRefOf(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return static_cast<COLORREF>(static_cast<int>(rgb.redF() * 255.0)) |
           static_cast<COLORREF>(static_cast<int>(rgb.greenF() * 255.0)) << 8 |
           static_cast<COLORREF>(static_cast<int>(rgb.blueF() * 255.0)) << 16;
}

// Stores a number in a record that holds one; other records stay as they are.
void StoreNumber(CAnnProp* property, LONG value)
{
    // Long and colour records take the number as it is, and a Bool record takes any nonzero value
    // as true. Records of any other class, such as font info, are not changed.
    switch (property->GetRecordClass()) {
    case eAnnPropClass::Long: static_cast<CLongProp*>(property)->m_value = value; break;
    case eAnnPropClass::Color: static_cast<CColorProp*>(property)->m_value = static_cast<COLORREF>(value); break;
    case eAnnPropClass::Bool: static_cast<CBoolProp*>(property)->m_value = value != 0; break;
    default: break;
    }
}

constexpr float kPanelGap = 10.0f;

// The alignment of the paragraph at the caret: what the control shows as
// its alignment.
Qt::Alignment CaretAlignment(const CVantricaRichEditCtrl* text)
{
    // Uses the block holding the selection's start. When there is no valid block, the control's
    // own alignment is used.
    const QTextBlock block = text->document()->findBlock(text->GetSelectedRange().location);
    return block.isValid() ? block.blockFormat().alignment() : text->GetAlignment();
}

} // namespace

CRichEditWrapper::CRichEditWrapper() = default;

// The observer is cut first so that host changes during teardown no longer set the frame flag. The
// view hears of the destruction last, after panels and host are gone.
CRichEditWrapper::~CRichEditWrapper()
{
    // Whoever ends the session, the frame notifications end with it.
    QObject::disconnect(m_observer);
    ClosePanel();
    RemoveFrameAndControl();
    m_spelling.DeletePanel();
    if (m_pView != nullptr)
        m_pView->NotifyThatRichEditWrapperDestroyed(this);
    m_pView.reset();
}

HRESULT CRichEditWrapper::QueryInterface(REFIID, void**)
{
    return E_NOTIMPL;
}

ULONG CRichEditWrapper::AddRef()
{
    // Each AddRef must be matched by a Release.
    return ++m_nRefCount;
}

ULONG CRichEditWrapper::Release()
{
    // The count is read from a local because the object may already be deleted. The caller must
    // not use the pointer after its last Release.
    const ULONG count = --m_nRefCount;
    if (count == 0)
        delete this;
    return count;
}

CVantricaRichEditCtrl* CRichEditWrapper::control() const
{
    return m_pHost != nullptr ? m_pHost->control() : nullptr;
}

HRESULT CRichEditWrapper::Initialize(CWhiteboardView* view, unsigned int, IAnnotation4Base* object, float zoom)
{
    // Wraps the whiteboard view in the session adaptor. The unsigned argument is not used.
    return Initialize(std::make_unique<CWhiteboardSessionView>(view), object, zoom);
}

HRESULT CRichEditWrapper::Initialize(std::unique_ptr<IRichEditSessionView> view, IAnnotation4Base* object, float zoom)
{
    m_pView = std::move(view);
    // The view is kept even on failure. A missing view, widget or object returns E_INVALIDARG
    // before any control is made.
    if (m_pView == nullptr || m_pView->widget() == nullptr || object == nullptr)
        return E_INVALIDARG;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    IgnoreResult(object->get_RawPosition(&left, &top, &right, &bottom), "a kind without one answers zeros");
    m_ptPosition = CPoint(static_cast<LONG>(left), static_cast<LONG>(top));

    CTextPropertiesPtr modelRecord;
    IgnoreResult(object->GetProperty(&modelRecord), "no model: an empty text");
    CTextShape shape;
    IgnoreResult(object->GetProperty(&shape), "none: a plain text");
    const bool inShape = shape.m_shape != nullptr;
    // The object hands out a copy of its model, which is ours to free.
    const std::unique_ptr<CTextProperties> ownedModel(modelRecord.m_value);
    const CTextProperties* model = ownedModel.get();

    // Changes the object's bounding rectangle into the edit rectangle, using the shape's layout.
    const RectF edit = CTextHelper::BoundingRectToEditRect(RectF(left, top, right - left, bottom - top), shape.m_layout);
    m_fTextScale = 1.0f;
    const float layoutWidth = model != nullptr ? model->GetControlWidth(true) : 0.0f;
    // A model without a width is shown at its own size.
    if (!inShape && layoutWidth > 0.0f && std::isfinite(edit.Width / layoutWidth)) {
        // Examples: 150 over 100 gives 1500.5, truncated to 1500, so 1.5. 200 over 300 gives
        // 667.17, which becomes 667, so 0.667.
        m_fTextScale = static_cast<float>(static_cast<int>((edit.Width / layoutWidth) * 1000.0f + 0.5f)) / 1000.0f;
        // A ratio below 0.0005 rounds to 0, which falls back to 1.
        if (!(m_fTextScale > 0.0f))
            m_fTextScale = 1.0f;
    }
    // The control is drawn at the view zoom times the text scale. A zero or non-finite result
    // becomes 0.01, so the divisions by it below stay finite.
    m_fZoom = zoom * m_fTextScale;
    if (m_fZoom == 0.0f || !std::isfinite(m_fZoom))
        m_fZoom = 0.01f;

    const CPoint origin =
        m_pView->convertFromDocumentToWindowCoordinates(CPoint(static_cast<LONG>(edit.X), static_cast<LONG>(edit.Y)));
    if (model != nullptr) {
        m_bWidthIsImportant = model->WidthIsImportant();
        m_bRightJustified = model->IsRightJustified();
    }

    QWidget* page = m_pView->widget();
    // The frame is in window coordinates, sized at the view zoom without the text scale, and at
    // least 1 pixel each way.
    const QRect frame(origin.x, origin.y, std::max(1, static_cast<int>(zoom * edit.Width)),
                      std::max(1, static_cast<int>(zoom * edit.Height)));
    // The control's rectangle is in text units. For example, a 300-wide frame at zoom 2 with text
    // scale 1.5 (m_fZoom 3) gives 100.
    auto* control = new CVantricaRichEditCtrl(QRectF(0, 0, frame.width() / m_fZoom, frame.height() / m_fZoom));
    m_pHost = new CRichEditHostView(page, control, frame, m_fZoom);
    // The host stays hidden until the model is loaded and the tracker and panel are placed.
    m_pHost->hide();
    if (model != nullptr)
        CRichTextModelBridge::SendModelToView(*model, control);

    CRichEditToolBar* panel = CRichEditToolBar::sharedToolBar();
    if (panel != nullptr)
        panel->connectToTextView(control, m_fTextScale);

    // Clearing the stacks after loading stops the model's loading from becoming a step the user
    // can undo.
    control->document()->setUndoRedoEnabled(true);
    control->document()->clearUndoRedoStacks();
    m_spelling.Attach(control);
    // The connection is kept so that finishing or destruction can cut it; until then, any move or
    // resize of the host sets m_bFrameChanged.
    m_observer = QObject::connect(m_pHost, &CRichEditHostView::frameChanged, [this] { m_bFrameChanged = true; });
    // Queued: ending the editing deletes the control, which is still in its
    // key handler when it asks.
    QObject::connect(
        control, &CVantricaRichEditCtrl::OnEscapeTextEditing, control,
        [view = m_pView.get()](CVantricaRichEditCtrl*) { view->OnEscapeTextEditing(); }, Qt::QueuedConnection);

    // The panel shows first, so that its frame's height is known.
    if (panel != nullptr)
        panel->show();
    QPoint anchor;
    const int panelHeight = panel != nullptr ? panel->frameGeometry().height() : 0;
    // Plain text gets a tracker around the host, and the panel sits above the tracker. Text in a
    // shape puts the panel above the host. Either way the panel is raised by its height plus a
    // 10-pixel gap.
    if (!inShape) {
        m_pTracker = new CVantricaRectTracker(m_pHost);
        anchor = QPoint(m_pTracker->x(), m_pTracker->y() - (panelHeight + static_cast<int>(kPanelGap)));
    } else {
        anchor = QPoint(m_pHost->x(), m_pHost->y() - (panelHeight + static_cast<int>(kPanelGap)));
    }
    if (panel != nullptr)
        panel->move(page->mapToGlobal(anchor));

    // Plain text may be widened to fit its lines; text in a shape is always centred.
    if (!inShape) {
        ChangeWidthIfNeeded();
        m_pTracker->show();
        m_pTracker->stackUnder(m_pHost);
    } else {
        ForceCenterJustify();
    }
    m_pHost->show();
    m_pHost->raise();
    // Raising the host could put it below the tracker, so the tracker is moved under it again.
    if (m_pTracker != nullptr)
        m_pTracker->stackUnder(m_pHost);
    ActivateTextEditing();
    return S_OK;
}

bool CRichEditWrapper::HitTestAgainstRectTracker(tagPOINT, bool, CRect*)
{
    return false;
}

HRESULT CRichEditWrapper::GetSelectedItemsProperty(CAnnProp* property)
{
    // The null property is rejected before anything else, even when there is no control.
    CVantricaRichEditCtrl* text = control();
    if (property == nullptr)
        return E_POINTER;
    const PROPERTYID id = property->GetPropertyId();
    // Ids outside this set return E_NOTIMPL. A reported id without a control returns S_OK and
    // leaves the record unchanged.
    const bool reported = id == PROP_COLOR || id == PROP_LOCK_FLAGS || id == PROP_FONT || id == 27 || id == 28 ||
                          id == PROP_SPELLING;
    if (!reported)
        return E_NOTIMPL;
    if (text == nullptr)
        return S_OK;

    const QTextCharFormat typing = text->GetTypingAttributes();
    const QFont font = CRichEditAttributes::FontOf(typing, CRichEditAttributes::ViewFont(text));
    const int underline = CRichEditAttributes::UnderlineOf(typing).value_or(false) ? 1 : 0;
    // The colour comes from the typing attributes, then the control's text colour, then black.
    const QColor colour = CRichEditAttributes::ColourOf(typing).value_or(
        text->GetTextColor().value_or(QColor(Qt::black)));
    const int32_t listStyle = CRichEditAttributes::ListStyleOf(typing).value_or(0);
    // The caret paragraph's alignment, numbered as the text model numbers it.
    int32_t alignment = CRichEditAttributes::AlignmentFromQt(CaretAlignment(text));

    switch (static_cast<int>(id)) {
    case PROP_COLOR: StoreNumber(property, static_cast<LONG>(ColorRefOf(colour))); break;
    case PROP_LOCK_FLAGS: StoreNumber(property, 0); break;
    case PROP_FONT:
        if (property->GetRecordClass() == eAnnPropClass::FontInfo) {
            unsigned traits = 0;
            if (CRichEditAttributes::IsBold(font))
                traits |= kFontBoldTrait;
            if (font.italic())
                traits |= kFontItalicTrait;
            static_cast<CFontInfoProp*>(property)->m_value.FromCF2(CreateCharFormat(font, traits, underline, colour));
        }
        break;
    // Only list styles 0 and 1 are stored; any other value leaves the record as it was.
    case 27:
        if (listStyle == 0 || listStyle == 1)
            StoreNumber(property, listStyle);
        break;
    case 28:
        // Natural alignment follows the application's layout direction. Left stores 1, right 2 and
        // centre 3; any other alignment stores nothing.
        if (alignment == RichTextAlignNatural)
            alignment = QGuiApplication::layoutDirection() == Qt::RightToLeft ? RichTextAlignRight : RichTextAlignLeft;
        if (alignment == RichTextAlignLeft)
            StoreNumber(property, 1);
        else if (alignment == RichTextAlignRight)
            StoreNumber(property, 2);
        else if (alignment == RichTextAlignCenter)
            StoreNumber(property, 3);
        break;
    // The remaining reported id stores whether continuous spell checking is on, as 1 or 0.
    default: StoreNumber(property, m_spelling.continuousSpellChecking() ? 1 : 0); break;
    }
    return S_OK;
}

HRESULT CRichEditWrapper::SetControlProperty(const CAnnProp&)
{
    return E_NOTIMPL;
}

bool CRichEditWrapper::CanUndo()
{
    CVantricaRichEditCtrl* text = control();
    return text != nullptr && text->document()->isUndoAvailable();
}

bool CRichEditWrapper::CanRedo()
{
    CVantricaRichEditCtrl* text = control();
    return text != nullptr && text->document()->isRedoAvailable();
}

void CRichEditWrapper::Undo()
{
    if (CVantricaRichEditCtrl* text = control())
        text->document()->undo();
}

void CRichEditWrapper::Redo()
{
    if (CVantricaRichEditCtrl* text = control())
        text->document()->redo();
}

void CRichEditWrapper::CreateFromChar(UINT ch)
{
    CVantricaRichEditCtrl* text = control();
    if (text == nullptr)
        return;
    QTextCursor cursor(text->document());
    // Replaces the whole document with the one character, or clears it when ch is 0. The value is
    // taken as a code point, so one beyond U+FFFF becomes a surrogate pair.
    cursor.select(QTextCursor::Document);
    if (ch == 0) {
        cursor.removeSelectedText();
    } else {
        const char32_t code = static_cast<char32_t>(ch);
        cursor.insertText(QString::fromUcs4(&code, 1));
    }
    // Setting the cursor on the control leaves the caret after the new character.
    text->setTextCursor(cursor);
    // A session that was centred re-centres after its text is replaced.
    if (m_bCenterJustified)
        ForceCenterJustify();
}

void CRichEditWrapper::ForceCenterJustify()
{
    m_bCenterJustified = true;
    // The flag makes later calls on a new character centre again. The toolbar's handler is used
    // when the toolbar is attached to a view; otherwise the control is centred directly.
    if (CRichEditToolBar* panel = CRichEditToolBar::sharedToolBar(); panel != nullptr && panel->textView() != nullptr)
        panel->OnJustifyCenter();
    else if (CVantricaRichEditCtrl* text = control())
        text->alignCenter();
}

void CRichEditWrapper::ChangeWidthIfNeeded()
{
    CVantricaRichEditCtrl* text = control();
    // Once the width is fixed, it stays fixed for the rest of the session.
    if (m_bWidthIsImportant || text == nullptr || m_pView == nullptr)
        return;
    const int32_t alignment = CRichEditAttributes::AlignmentFromQt(CaretAlignment(text));
    // Centred text, or text aligned to the side opposite the anchored edge, fixes the width
    // instead: here m_bWidthIsImportant is set and the frame is left as it is.
    if (alignment == RichTextAlignCenter || (alignment == RichTextAlignLeft && m_bRightJustified) ||
        (alignment == RichTextAlignRight && !m_bRightJustified)) {
        m_bWidthIsImportant = true;
        return;
    }
    // Only a frame that actually grows is applied to the host.
    const QRect widened =
        WidenedFrame(m_pHost->geometry(), m_pHost->usedTextWidth(), m_bRightJustified, m_pView->visibleRect());
    if (widened != m_pHost->geometry())
        m_pHost->setGeometry(widened);
}

QRect CRichEditWrapper::WidenedFrame(const QRect& frame, float usedWidth, bool rightJustified, const QRect& visible)
{
    // A non-finite width counts as 0, and the clamp keeps the int conversion in range.
    const float used = std::isfinite(usedWidth) ? std::clamp(usedWidth, 0.0f, 1.0e8f) : 0.0f;
    // The wanted width is the used width plus 100, but at least 400. For example, 250 gives 400
    // and 500 gives 600. A frame already that wide is returned as it is.
    const int wanted = std::max(static_cast<int>(used) + 100, 400);
    if (wanted <= frame.width())
        return frame;
    int x = frame.x();
    int width = wanted;
    if (rightJustified) {
        // The right edge stays; the left one moves no further than the
        // visible part's.
        const int rightEdge = frame.x() + frame.width();
        // Example: a frame at x 500, width 300, wanting 600, gives x 200 and width 600. If the
        // visible part starts at 400, it gives x 400 and width 400.
        x = std::max(frame.x() - (wanted - frame.width()), visible.x());
        width = rightEdge - x;
    } else if (x + width > visible.x() + visible.width()) {
        // Example: a frame at x 700 in a visible part from 0 to 1000, wanting 600, is capped at
        // width 300.
        width = visible.x() + visible.width() - x;
    }
    // A frame already reaching past the visible part is not narrowed.
    if (width <= frame.width())
        return frame;
    return QRect(x, frame.y(), width, frame.height());
}

void CRichEditWrapper::StripBullets()
{
    CVantricaRichEditCtrl* text = control();
    if (text == nullptr)
        return;
    QTextDocument* document = text->document();
    CRichTextStorage storage(document);
    int32_t position = 0;
    // Walks the text looking for dot-space pairs whose dot carries list style 1.
    while (position + 1 < storage.GetLength()) {
        const bool pair = storage.CharacterAt(position) == kRichEditMarkerDot &&
                          storage.CharacterAt(position + 1) == kRichEditMarkerSpace;
        if (pair && CRichEditAttributes::ListStyleOf(storage.AttributesAt(position)).value_or(0) == 1) {
            QTextCursor cursor(document);
            cursor.setPosition(position);
            cursor.setPosition(position + 2, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            // The position does not advance after a removal, because the text that followed,
            // possibly another pair, now starts here.
            continue; // the next pair may begin where this one was
        }
        // A pair without list style 1 is skipped whole, so its space is not examined as a
        // character of its own.
        position += pair ? 2 : 1;
    }
}

CHARFORMAT2 CRichEditWrapper::CreateCharFormat(const QFont& font, unsigned traits, int underline, const QColor& colour)
{
    CHARFORMAT2 record;
    // The record is zeroed so that every field not set below is zero; cbSize is the record's own
    // size.
    std::memset(&record, 0, sizeof record);
    record.cbSize = sizeof record;
    record.dwMask = 0xE8000007u;
    if (traits & kFontBoldTrait)
        record.dwEffects |= CFE_BOLD;
    if (traits & kFontItalicTrait)
        record.dwEffects |= CFE_ITALIC;
    if (underline == 1)
        record.dwEffects |= CFE_UNDERLINE;
    // The point size becomes twips: 12 points gives 240. A size of zero or less, or one too large
    // for the field, gives 0.
    const double twips = font.pointSizeF() * 20.0;
    record.yHeight = twips > 0.0 && twips < 2.0e9 ? static_cast<int32_t>(twips) : 0;
    record.crTextColor = ColorRefOf(colour);
    record.bCharSet = 1;
    const QString face = font.family();
    // The view points into face's UTF-16 data and is only valid while face lives, which covers
    // this call.
    PutCharFormatFace(
        record, std::u16string_view(reinterpret_cast<const char16_t*>(face.utf16()), static_cast<size_t>(face.size())));
    return record;
}

CTextProperties* CRichEditWrapper::FinishEditingText(CRect* rect, float* scale)
{
    // Stops frame notifications before the host is hidden and removed.
    QObject::disconnect(m_observer);
    // The scale is reported even when there is no host.
    if (scale != nullptr)
        *scale = m_fTextScale;
    m_spelling.ClosePanel();
    ClosePanel();
    delete m_pTracker;
    if (m_pHost == nullptr)
        return nullptr;
    m_pHost->hide();
    // Markers are removed before the model is built, so the returned text holds no dots or their
    // spaces.
    StripBullets();
    if (rect != nullptr && m_pView != nullptr) {
        const QRect frame = m_pHost->geometry();
        // Converts the host's pixel frame back to document coordinates, as its origin and its
        // size.
        const CPoint origin =
            m_pView->ConvertDevicePtToDocumentCoordinates(static_cast<float>(frame.x()), static_cast<float>(frame.y()));
        const CSize size = m_pView->ConvertDeviceSizeToDocumentCoordinates(static_cast<float>(frame.width()),
                                                                          static_cast<float>(frame.height()));
        *rect = CRect(origin.x, origin.y, origin.x + size.cx, origin.y + size.cy);
    }
    std::unique_ptr<CTextProperties> model;
    // An empty document gives no model, and the caller receives null. Otherwise the caller owns
    // the returned model.
    if (CVantricaRichEditCtrl* text = control(); text != nullptr && !text->document()->isEmpty())
        model = CRichTextModelBridge::CreateModelFromView(text, static_cast<float>(text->textWidth()));
    RemoveFrameAndControl();
    return model.release();
}

void CRichEditWrapper::MoveRichEditCtrl(int x, int y)
{
    if (m_pHost == nullptr)
        return;
    m_pHost->move(x, y);
    m_pHost->update();
}

void CRichEditWrapper::ActivateTextEditing()
{
    if (m_pHost == nullptr || control() == nullptr)
        return;
    // Both the view's focus and the scene's focus item are set, so key events reach the control.
    m_pHost->setFocus(Qt::OtherFocusReason);
    m_pHost->scene()->setFocusItem(control());
}

void CRichEditWrapper::ShowSpellingSuggestions()
{
    // The spelling suggestions are shown relative to the page widget's window.
    if (CVantricaRichEditCtrl* text = control())
        m_spelling.ShowSpellingSuggestions(text, m_pView->widget()->window());
}

void CRichEditWrapper::ClosePanel()
{
    CRichEditToolBar* panel = CRichEditToolBar::sharedToolBar();
    if (panel == nullptr)
        return;
    // Only the panel of this session's control is closed.
    if (panel->textView() != nullptr && panel->textView() == control()) {
        panel->disconnectFromTextView();
        panel->hide();
    }
}

void CRichEditWrapper::RemoveFrameAndControl()
{
    delete m_pTracker;
    // Deleting the host deletes its scene, which destroys the control still in it.
    delete m_pHost;
}
