#include "pageengine/ScreenShadeLayer.h"

#include "drawing/Color.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/KXPen.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/PlatformServices.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// The shade's fill: opaque grey.
constexpr ARGB clrBG = 0xFFA4A4A4;
constexpr ARGB kHandleLight = 0xFFE6E6E6;
constexpr ARGB kHandleDark = 0xFF3C3C3C;
constexpr ARGB kCloseButtonLight = 0xFFF08080;
constexpr ARGB kCloseButtonDark = 0xFF501E1E;
constexpr ARGB kCloseButtonCross = 0xFF000000;

// Sizes in view pixels, divided by the zoom to give page units.
// A handle sits this far inside its edge (or at the shade's middle when the
// shade is thinner), takes the pointer within half this square's width
// around that point and shows a disc this wide.
constexpr float kHandleInset = 30.0f;
constexpr float kHandleReach = 20.0f;
constexpr float kHandleDisc = 10.0f;
// The close button without a picture of the view's: a disc of this size
// before the button's 1-pixel shrink, with a cross inset from its frame.
constexpr int kCloseButtonDefaultSize = 24;
constexpr float kCloseCrossWidth = 2.0f;
constexpr float kCloseCrossInset = 4.0f;
// The button sits this far in from the shade's top-right corner.
constexpr int kCloseButtonOffset = 3;
// A dragged edge stays this much more than the button's width away from
// the opposite border.
constexpr int kEdgeMargin = 6;
// The body must be dragged this far (page units) before it picks an edge.
constexpr int kBodyDragThreshold = 10;

// Which edges lie on the page border. An edge on the border is what gives
// the opposite edge its handle, so each of these is the flag of the handle
// on the other side.
constexpr DWORD kTopOnBorder = SHADE_BOTTOM;
constexpr DWORD kBottomOnBorder = SHADE_TOP;
constexpr DWORD kLeftOnBorder = SHADE_RIGHT;
constexpr DWORD kRightOnBorder = SHADE_LEFT;

constexpr eKXLinearGradientMode kDiscGradient = LinearGradientModeForwardDiagonal;

// Tells the view that a press took hold of the shade.
constexpr CURSORACTION kCursorActionDrag = 1;

RectF CRect2RectF(const CRect& r)
{
    return RectF(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.Width()),
                 static_cast<float>(r.Height()));
}

// The flag of the edge that a drag moves off the border.
DWORD BorderFlagOf(CScreenShadeLayer::eShadePart edge)
{
    switch (edge) {
    case CScreenShadeLayer::SHADE_PART_TOP_EDGE:
        return kTopOnBorder;
    case CScreenShadeLayer::SHADE_PART_BOTTOM_EDGE:
        return kBottomOnBorder;
    case CScreenShadeLayer::SHADE_PART_LEFT_EDGE:
        return kLeftOnBorder;
    case CScreenShadeLayer::SHADE_PART_RIGHT_EDGE:
        return kRightOnBorder;
    default:
        return 0;
    }
}

int64_t Distance(LONG a, LONG b)
{
    return std::llabs(static_cast<int64_t>(a) - b);
}

} // namespace

CScreenShadeLayer::CScreenShadeLayer(IToolManager* tools, IDocumentUIState* state, IWhiteboardPageUtilities* utilities,
                                     CPageLayer* next)
    : CExactPointLayer(next), m_pToolManager(tools), m_pUIState(state), m_pPageUtilities(utilities)
{}

float CScreenShadeLayer::Zoom()
{
    return m_pPageUtilities->GetRawZoom();
}

// ------------------------------------------------------------ geometry

CRect CScreenShadeLayer::ConvertFromDocumentToWindowCoordinates(CRect rect)
{
    if (m_pUIState != nullptr) {
        const CRect visible = m_pUIState->GetVisiblePartOfDocument();
        rect.OffsetRect(-visible.left, -visible.top);
    }
    const float z = Zoom();
    return CRect(ClampToInt(static_cast<float>(rect.left) * z), ClampToInt(static_cast<float>(rect.top) * z),
                 ClampToInt(static_cast<float>(rect.right) * z), ClampToInt(static_cast<float>(rect.bottom) * z));
}

CRect CScreenShadeLayer::ConvertFromWindowToDocumentCoordinates(CRect rect)
{
    const float z = Zoom();
    CRect page(ClampToInt(static_cast<float>(rect.left) / z), ClampToInt(static_cast<float>(rect.top) / z),
               ClampToInt(static_cast<float>(rect.right) / z), ClampToInt(static_cast<float>(rect.bottom) / z));
    if (m_pUIState != nullptr) {
        const CRect visible = m_pUIState->GetVisiblePartOfDocument();
        page.OffsetRect(visible.left, visible.top);
    }
    return page;
}

CRect CScreenShadeLayer::GetCloseButtonRect(const CRect& shade)
{
    const CRect window = ConvertFromDocumentToWindowCoordinates(shade);
    int width = kCloseButtonDefaultSize;
    int height = kCloseButtonDefaultSize;
    if (const KXImage* image = m_pPageUtilities->GetScreenShadeCloseButtonImage()) {
        width = static_cast<int>(image->GetWidth());
        height = static_cast<int>(image->GetHeight());
    }
    CRect button(window.right - width, window.top, window.right, window.top + height);
    button.DeflateRect(1, 1);
    button.OffsetRect(-kCloseButtonOffset, kCloseButtonOffset);
    return ConvertFromWindowToDocumentCoordinates(button);
}

CRect CScreenShadeLayer::CalculateHandleRect(const CRect& shade, DWORD kind)
{
    const float z = Zoom();
    const float inset = kHandleInset / z;
    const float cx = static_cast<float>(shade.left + shade.right) * 0.5f;
    const float cy = static_cast<float>(shade.top + shade.bottom) * 0.5f;
    float x = 0.0f;
    float y = 0.0f;
    switch (kind) {
    case SHADE_TOP:
        x = cx;
        y = std::min(static_cast<float>(shade.top) + inset, cy);
        break;
    case SHADE_BOTTOM:
        x = cx;
        y = std::max(static_cast<float>(shade.bottom) - inset, cy);
        break;
    case SHADE_LEFT:
        x = std::min(static_cast<float>(shade.left) + inset, cx);
        y = cy;
        break;
    case SHADE_RIGHT:
        x = std::max(static_cast<float>(shade.right) - inset, cx);
        y = cy;
        break;
    default:
        break;
    }
    const float reach = kHandleReach / z;
    return CRect(ClampToInt(x - reach), ClampToInt(y - reach), ClampToInt(x + reach), ClampToInt(y + reach));
}

// ------------------------------------------------------------ painting

void CScreenShadeLayer::RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty)
{
    CPageLayer::RefreshBackingStore(ctx, dirty);
    INotePageModel* model = m_pPageUtilities->GetNotePageModel();
    CRect shade(0, 0, 0, 0);
    const DWORD flags = model != nullptr ? model->GetScreenShade(shade) : 0;
    if (flags == 0)
        return;
    // Painting has no one to report a failed call to; what could be drawn is.
    KXSolidBrush fill{Color(clrBG)};
    IgnoreResult(ctx.FillRectangle(&fill, static_cast<int>(shade.left), static_cast<int>(shade.top), shade.Width(),
                                   shade.Height()),
                 kPaintingGoesOn);
    PaintHandles(ctx, shade, flags);
    PaintCloseButton(ctx, shade);
}

void CScreenShadeLayer::PaintHandles(KXGraphicsContext& ctx, const CRect& shade, DWORD flags)
{
    const float size = kHandleDisc / Zoom();
    for (const DWORD kind : {SHADE_LEFT, SHADE_RIGHT, SHADE_TOP, SHADE_BOTTOM}) {
        if ((flags & kind) == 0)
            continue;
        const CRect square = CalculateHandleRect(shade, kind);
        // The disc hangs from the square's centre.
        const RectF disc(static_cast<float>((square.left + square.right) / 2),
                         static_cast<float>((square.top + square.bottom) / 2), size, size);
        KXLinearGradientBrush brush(disc, Color(kHandleDark), Color(kHandleLight), kDiscGradient);
        IgnoreResult(ctx.FillEllipse(&brush, disc), kPaintingGoesOn); // painting has no one to report to
    }
}

void CScreenShadeLayer::PaintCloseButton(KXGraphicsContext& ctx, const CRect& shade)
{
    const RectF button = CRect2RectF(GetCloseButtonRect(shade));
    if (KXImage* image = m_pPageUtilities->GetScreenShadeCloseButtonImage()) {
        IgnoreResult(ctx.DrawImage(image, button), kPaintingGoesOn); // painting has no one to report to
        return;
    }
    KXLinearGradientBrush brush(button, Color(kCloseButtonLight), Color(kCloseButtonDark), kDiscGradient);
    IgnoreResult(ctx.FillEllipse(&brush, button), kPaintingGoesOn); // painting has no one to report to
    const float z = Zoom();
    KXPen pen(Color(kCloseButtonCross), kCloseCrossWidth / z);
    const float i = kCloseCrossInset / z;
    const float x = button.X;
    const float y = button.Y;
    const float w = button.Width;
    const float h = button.Height;
    IgnoreResult(ctx.DrawLine(&pen, x + i, y + i, x + w - i, y + h - i),
                 kPaintingGoesOn); // painting has no one to report to
    IgnoreResult(ctx.DrawLine(&pen, x + w - i, y + i, x + i, y + h - i),
                 kPaintingGoesOn); // painting has no one to report to
}

// ------------------------------------------------------------ hit test

CScreenShadeLayer::eShadePart CScreenShadeLayer::PointHitShade(tagPOINT pt)
{
    INotePageModel* model = m_pPageUtilities->GetNotePageModel();
    CRect shade(0, 0, 0, 0);
    const DWORD flags = model != nullptr ? model->GetScreenShade(shade) : 0;
    m_nEdgeFlags = flags;
    if (flags == 0 || !shade.PtInRect(pt))
        return SHADE_PART_NONE;
    if (GetCloseButtonRect(shade).PtInRect(pt))
        return SHADE_PART_CLOSE_BUTTON;
    // With only one handle left, the whole shade works as that handle.
    const std::pair<DWORD, eShadePart> handles[] = {{SHADE_TOP, SHADE_PART_TOP_EDGE},
                                                    {SHADE_BOTTOM, SHADE_PART_BOTTOM_EDGE},
                                                    {SHADE_LEFT, SHADE_PART_LEFT_EDGE},
                                                    {SHADE_RIGHT, SHADE_PART_RIGHT_EDGE}};
    for (const auto& [kind, edge] : handles) {
        if ((flags & kind) != 0 && (flags == kind || CalculateHandleRect(shade, kind).PtInRect(pt)))
            return edge;
    }
    return SHADE_PART_BODY;
}

// ------------------------------------------------------------ pointer

HRESULT CScreenShadeLayer::OnExactLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags,
                                              const tagPOINTERPOINT& pt, CURSORACTION& action)
{
    m_bUndoPushed = false;
    m_nDragState = PointHitShade(pt.whole);
    if (m_nDragState == SHADE_PART_NONE)
        return PassOnLButtonDown(stream, ctx, flags, pt, action);
    // Whether an edit was open makes no difference to the shade.
    IgnoreResult(m_pPageUtilities->FinishAnyTextEditing(), "whether an edit was open does not matter here");
    if (m_nDragState == SHADE_PART_CLOSE_BUTTON) {
        m_nDragState = SHADE_PART_NONE;
        if (INotePageController* controller = m_pPageUtilities->GetNotePageController()) {
            controller->PushShadeStateForUndo(UNDOTYPE_HIDE_SCREEN_SHADE);
            controller->SetScreenShade(CRect(0, 0, 0, 0), SHADE_NONE, true);
        }
        return S_OK;
    }
    m_ptLast = pt.whole;
    action = kCursorActionDrag;
    return S_OK;
}

HRESULT CScreenShadeLayer::OnExactMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt)
{
    if (m_nDragState == SHADE_PART_NONE)
        return PassOnMouseMove(stream, ctx, flags, pt);
    if (SetDragState(pt.whole))
        DragEdge(pt.whole, false);
    return S_OK;
}

HRESULT CScreenShadeLayer::OnExactLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt)
{
    if (m_nDragState == SHADE_PART_NONE)
        return PassOnLButtonUp(stream, ctx, flags, pt);
    // A click on the body that never moved far enough changes nothing.
    if (m_nDragState != SHADE_PART_BODY)
        DragEdge(pt.whole, true);
    m_nDragState = SHADE_PART_NONE;
    return S_OK;
}

bool CScreenShadeLayer::SetDragState(tagPOINT pt)
{
    if (m_nDragState != SHADE_PART_BODY) {
        m_nEdgeFlags &= ~BorderFlagOf(m_nDragState);
        return true;
    }
    const int64_t dx = Distance(m_ptLast.x, pt.x);
    const int64_t dy = Distance(m_ptLast.y, pt.y);
    if (std::max(dx, dy) < kBodyDragThreshold)
        return false;
    // A move as far across as down counts as vertical.
    m_nDragState = dx <= dy ? ChooseVerticalEdge(pt) : ChooseHorizontalEdge(pt);
    return true;
}

CScreenShadeLayer::eShadePart CScreenShadeLayer::ChooseVerticalEdge(tagPOINT pt)
{
    if ((m_nEdgeFlags & kBottomOnBorder) == 0)
        return SHADE_PART_BOTTOM_EDGE;
    if ((m_nEdgeFlags & kTopOnBorder) == 0)
        return SHADE_PART_TOP_EDGE;
    // Both edges on the border: the shade opens where the pointer pulls it
    // away from.
    if (pt.y > m_ptLast.y) {
        m_nEdgeFlags &= ~kTopOnBorder;
        return SHADE_PART_TOP_EDGE;
    }
    m_nEdgeFlags &= ~kBottomOnBorder;
    return SHADE_PART_BOTTOM_EDGE;
}

CScreenShadeLayer::eShadePart CScreenShadeLayer::ChooseHorizontalEdge(tagPOINT pt)
{
    if ((m_nEdgeFlags & kLeftOnBorder) == 0)
        return (m_nEdgeFlags & kRightOnBorder) != 0 ? SHADE_PART_LEFT_EDGE : SHADE_PART_RIGHT_EDGE;
    if ((m_nEdgeFlags & kRightOnBorder) == 0)
        return SHADE_PART_RIGHT_EDGE;
    if (pt.x > m_ptLast.x) {
        m_nEdgeFlags &= ~kLeftOnBorder;
        return SHADE_PART_LEFT_EDGE;
    }
    m_nEdgeFlags &= ~kRightOnBorder;
    return SHADE_PART_RIGHT_EDGE;
}

void CScreenShadeLayer::DragEdge(tagPOINT pt, bool final)
{
    INotePageModel* model = m_pPageUtilities->GetNotePageModel();
    INotePageController* controller = m_pPageUtilities->GetNotePageController();
    if (model == nullptr || controller == nullptr)
        return;
    const LONG dx = ClampToInt(static_cast<double>(pt.x) - m_ptLast.x);
    const LONG dy = ClampToInt(static_cast<double>(pt.y) - m_ptLast.y);
    m_ptLast = CPoint(pt);
    CRect shade(0, 0, 0, 0);
    IgnoreResult(model->GetScreenShade(shade), "the flags are the layer's working copy");
    const int minimum = GetCloseButtonRect(shade).Width() + kEdgeMargin;
    MoveEdge(shade, dx, dy, minimum, model->GetPageHeight());
    if (!m_bUndoPushed) {
        controller->PushShadeStateForUndo(UNDOTYPE_MOVE_SCREEN_SHADE);
        m_bUndoPushed = true;
    }
    controller->SetScreenShade(shade, m_nEdgeFlags, final);
}

void CScreenShadeLayer::MoveEdge(CRect& shade, LONG dx, LONG dy, int minimum, int pageHeight)
{
    // Wide sums: the pointer may be anywhere in the view.
    auto moved = [](LONG edge, LONG by) { return static_cast<int64_t>(edge) + by; };
    switch (m_nDragState) {
    case SHADE_PART_TOP_EDGE: {
        int64_t top = std::max<int64_t>(moved(shade.top, dy), 0);
        top = std::min<int64_t>(top, pageHeight - minimum);
        top = std::min<int64_t>(top, static_cast<int64_t>(shade.bottom) - minimum);
        shade.top = static_cast<LONG>(top);
        if (shade.top == 0)
            m_nEdgeFlags |= kTopOnBorder;
        break;
    }
    case SHADE_PART_BOTTOM_EDGE: {
        const int64_t bottom = std::min<int64_t>(moved(shade.bottom, dy), pageHeight);
        shade.bottom = static_cast<LONG>(std::max<int64_t>(bottom, minimum));
        if (shade.bottom == pageHeight)
            m_nEdgeFlags |= kBottomOnBorder;
        break;
    }
    case SHADE_PART_LEFT_EDGE: {
        const int64_t left = std::max<int64_t>(moved(shade.left, dx), 0);
        shade.left = static_cast<LONG>(std::min<int64_t>(left, kPageWidth - minimum));
        if (shade.left == 0)
            m_nEdgeFlags |= kLeftOnBorder;
        break;
    }
    case SHADE_PART_RIGHT_EDGE: {
        const int64_t right = std::min<int64_t>(moved(shade.right, dx), kPageWidth);
        shade.right = static_cast<LONG>(std::max<int64_t>(right, minimum));
        if (shade.right == kPageWidth)
            m_nEdgeFlags |= kRightOnBorder;
        break;
    }
    default:
        break;
    }
}

// ------------------------------------------------------------ other events

HRESULT CScreenShadeLayer::OnDoubleClick(tagPOINT pt)
{
    if (PointHitShade(pt) == SHADE_PART_NONE)
        return CPageLayer::OnDoubleClick(pt);
    INotePageModel* model = m_pPageUtilities->GetNotePageModel();
    INotePageController* controller = m_pPageUtilities->GetNotePageController();
    if (model != nullptr && controller != nullptr) {
        controller->PushShadeStateForUndo(UNDOTYPE_MOVE_SCREEN_SHADE);
        controller->SetScreenShade(CRect(0, 0, kPageWidth, model->GetPageHeight()), SHADE_ALL, true);
    }
    m_nDragState = SHADE_PART_NONE;
    return S_OK;
}

HRESULT CScreenShadeLayer::OnRButtonDown(UINT flags, tagPOINT pt)
{
    if (PointHitShade(pt) != SHADE_PART_NONE)
        return S_OK;
    return CPageLayer::OnRButtonDown(flags, pt);
}

bool CScreenShadeLayer::WantDragStart(tagPOINT pt)
{
    if (PointHitShade(pt) != SHADE_PART_NONE)
        return false;
    return CPageLayer::WantDragStart(pt);
}

HRESULT CScreenShadeLayer::SetCursor(IPlatformServices* services, tagPOINT pt)
{
    const eShadePart part = PointHitShade(pt);
    if (part == SHADE_PART_NONE)
        return CPageLayer::SetCursor(services, pt);
    if (services == nullptr)
        return S_OK;
    switch (part) {
    case SHADE_PART_TOP_EDGE:
    case SHADE_PART_BOTTOM_EDGE:
        services->SetCursor(PFCURSOR_RESIZE_UP_DOWN);
        break;
    case SHADE_PART_LEFT_EDGE:
    case SHADE_PART_RIGHT_EDGE:
        services->SetCursor(PFCURSOR_RESIZE_LEFT_RIGHT);
        break;
    case SHADE_PART_BODY:
        services->SetCursor(PFCURSOR_VIEW_CURSOR);
        break;
    default:
        services->SetCursor(PFCURSOR_ARROW);
        break;
    }
    return S_OK;
}
