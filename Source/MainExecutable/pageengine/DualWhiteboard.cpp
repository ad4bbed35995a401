// The side-by-side object's geometry and painting: where the two pages sit
// in the view, at what scale, how far each is scrolled, how points move
// between the view and a page, and how the view is painted, whole or one
// page at a time.
#include "pageengine/DualWhiteboard.h"

#include "drawing/Color.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/DualWhiteboardPage.h"
#include "pageengine/PageGeometry.h"
#include "pageengine/IPageParent.h"

#include <algorithm>

namespace {

constexpr float kDualPageWidth = 800.0f;
// Each half of the view holds a page, a 14-pixel scroll bar and a 2-pixel
// gap on either side of the page.
constexpr double kHalf = 0.5;
constexpr double kScrollBarAndGaps = 14.0 + 4.0;
constexpr float kGap = 2.0f;
constexpr float kPageRectInset = 18.0f;
constexpr float kScrollBarWidth = 14.0f;
// Smaller scroll offset changes (page units) are not worth a repaint.
constexpr float kSmallestScrollChange = 0.0001f;
constexpr ARGB kBackground = 0xFFA9A9A9;
// The background fill reaches past the view's top-left corner.
constexpr float kBackgroundOverhang = 5.0f;
constexpr ARGB kPageFrame = 0xFFD3D3D3;
constexpr ARGB kActivePageFrame = 0xFFCD5C5C;
constexpr float kFrameWidth = 3.0f;
constexpr eKXCombineMode kCombineIntersect = 1;
// The first layout with a view size runs before the page rectangles exist,
// so the page heights wait for a second pass. A page without a model or
// controller can never be adjusted: after this many passes the last layout
// stands rather than repeating without end.
constexpr int kLayoutPasses = 3;

} // namespace

IWhiteboardPage3* CreateDualWhiteboard(const tagWBStrings& strings)
{
    return new CDualWhiteboard(strings);
}

CDualWhiteboard::CDualWhiteboard(const tagWBStrings& strings)
    : CDualWhiteboard(strings, [](const tagWBStrings& text) { return new CDualWhiteboardPage(text); })
{}

CDualWhiteboard::CDualWhiteboard(const tagWBStrings& strings, PageMaker makePage)
    : m_makePage(std::move(makePage)), m_strings(strings)
{
    SetNumberOfPages(1);
}

CDualWhiteboard::~CDualWhiteboard()
{
    for (UINT i = 0; i < m_pages.GetCount(); ++i) {
        // A layer that ends an edit while its page goes away must not call
        // back into an object that is half gone.
        m_pages[i]->SetParentDualWhiteboard(nullptr);
        m_pages[i]->Delete();
    }
    m_pages.RemoveAll();
}

void CDualWhiteboard::Delete()
{
    delete this;
}

CDualWhiteboardPage* CDualWhiteboard::GetPage(int index) const
{
    return index >= 0 && static_cast<UINT>(index) < m_pages.GetCount() ? m_pages[static_cast<UINT>(index)] : nullptr;
}

CDualWhiteboardPage* CDualWhiteboard::Active() const
{
    return m_pages[static_cast<UINT>(m_nActivePage)];
}

// ------------------------------------------------------------ set-up

void CDualWhiteboard::SetNumberOfPages(int n)
{
    // One or two pages are shown; anything else has no place in the view.
    n = std::clamp(n, 1, 2);
    // Pages beyond the count stay and are used again when it grows.
    while (m_pages.GetCount() < static_cast<UINT>(n)) {
        CDualWhiteboardPage* page = m_makePage(m_strings);
        page->SetParentDualWhiteboard(this);
        m_pages.Add(page);
    }
    m_nPageCount = n;
    if (m_nActivePage >= m_nPageCount)
        m_nActivePage = 0;
    if (m_nPressPage >= m_nPageCount)
        m_nPressPage = -1;
    LayoutPages();
}

HRESULT CDualWhiteboard::Initialize(IAppWindowInformation* window, IPlatformServices* platform, IPageParent* parent,
                                    IToolManager* tools, IDocumentUIState* state, INotePageModel* model,
                                    INotePageController* controller, ITempFileManager* folder)
{
    m_bPageHeightsAdjusted = false;
    m_pDocumentUIState = state;
    // Every page in use shows the one model; the view's resize lays out.
    for (int i = 0; i < m_nPageCount; ++i)
        IgnoreResult(GetPage(i)->Initialize(window, platform, parent, tools, state, model, controller, folder),
                     "a missing page leaves the pointer null");
    m_pPageParent = parent;
    return S_OK;
}

HRESULT CDualWhiteboard::InitializeMultiplePages(IAppWindowInformation* window, IPlatformServices* platform,
                                                 IPageParent* parent, IToolManager* tools, IDocumentUIState* state,
                                                 CAtlArray<INotePageModel*>& models,
                                                 CAtlArray<INotePageController*>& controllers,
                                                 CAtlArray<tagPAGEID>& pages, ITempFileManager* folder)
{
    m_bPageHeightsAdjusted = false;
    m_pDocumentUIState = state;
    SetNumberOfPages(static_cast<int>(std::min<UINT>(models.GetCount(), 2)));
    m_pageIDs.RemoveAll();
    for (int i = 0; i < m_nPageCount; ++i) {
        const auto at = static_cast<UINT>(i);
        // Short arrays leave the page without what is missing rather than
        // reading past their end.
        INotePageModel* model = at < models.GetCount() ? models[at] : nullptr;
        INotePageController* controller = at < controllers.GetCount() ? controllers[at] : nullptr;
        IgnoreResult(GetPage(i)->Initialize(window, platform, parent, tools, state, model, controller, folder),
                     "a missing page leaves the pointer null");
        if (at < pages.GetCount())
            m_pageIDs.Add(pages[at]);
    }
    m_pPageParent = parent;
    LayoutPages();
    return S_OK;
}

IWhiteboardPage3* CDualWhiteboard::CurrentActivePage()
{
    return Active();
}

void CDualWhiteboard::SetPinPageAndIcon(bool pinned, KXImage* icon)
{
    m_bPinned = pinned;
    // A new icon replaces the copy of the old one; no icon keeps it.
    if (icon != nullptr)
        m_pPinIcon.reset(icon->Clone());
}

// ------------------------------------------------------------ layout

bool CDualWhiteboard::IsPageReady(int index) const
{
    CDualWhiteboardPage* page = GetPage(index);
    return page != nullptr && page->GetNotePageModel() != nullptr && page->GetNotePageController() != nullptr;
}

void CDualWhiteboard::LayoutPages()
{
    for (int pass = 0; pass < kLayoutPasses; ++pass) {
        if (!LayoutPagesOnce())
            return;
    }
}

bool CDualWhiteboard::LayoutPagesOnce()
{
    const int W = m_nViewWidth;
    const int H = m_nViewHeight;
    if (W <= 0 || H <= 0)
        return false;
    const double scale = (W * kHalf - kScrollBarAndGaps) / kDualPageWidth;
    bool anotherPass = false;
    if (!m_bPageHeightsAdjusted) {
        for (int i = 0; i < m_nPageCount; ++i) {
            if (!IsPageReady(i) || m_pageRects.IsEmpty() || m_visibleParts.IsEmpty()) {
                anotherPass = true;
                continue;
            }
            CDualWhiteboardPage* page = GetPage(i);
            const int height = page->GetNotePageModel()->GetPageHeight();
            const float scaleF = static_cast<float>(scale);
            // A view too narrow for a page has no scale to fill it with.
            if (scaleF > 0.0f) {
                const float fill = static_cast<float>(H) / scaleF;
                page->GetNotePageController()->SetPageHeight(fill > static_cast<float>(height) ? ClampToInt(fill)
                                                                                              : height);
            }
            m_bPageHeightsAdjusted = true;
        }
    }
    m_pageRects.RemoveAll();
    const auto half = static_cast<float>(W / 2);
    if (m_nPageCount >= 1) {
        float h0 = static_cast<float>(H);
        CDualWhiteboardPage* page0 = GetPage(0);
        if (page0 != nullptr && page0->GetNotePageModel() != nullptr) {
            h0 = static_cast<float>(scale * page0->GetNotePageModel()->GetPageHeight());
            page0->setCanDrawFlash(false);
        }
        m_pageRects.Add(RectF(half + kGap, kGap, half - kScrollBarWidth - kGap - kGap, h0));
    }
    if (m_nPageCount >= 2) {
        float h1 = m_pageRects[0].Height;
        CDualWhiteboardPage* page1 = GetPage(1);
        if (page1 != nullptr && page1->GetNotePageModel() != nullptr)
            h1 = static_cast<float>(scale * page1->GetNotePageModel()->GetPageHeight());
        m_pageRects.Add(RectF(kGap, kGap, half - kPageRectInset, h1));
    }
    RecalculateScrollBarsAndZoom(false);
    return anotherPass;
}

// ------------------------------------------------------------ scrolling

CDualWhiteboard::ScrollGeometry CDualWhiteboard::GetScrollGeometry(int index) const
{
    const auto at = static_cast<UINT>(index);
    ScrollGeometry geometry{0.0f, 0.0f, 1.0f};
    geometry.scale = m_pageRects[at].Width / kDualPageWidth;
    INotePageModel* model = GetPage(index)->GetNotePageModel();
    geometry.pageHeight = model != nullptr ? static_cast<float>(model->GetPageHeight()) : 0.0f;
    const float shown = geometry.scale * geometry.pageHeight;
    // A page with no height on screen fits whatever the view's height.
    geometry.knob = shown > 0.0f ? static_cast<float>(m_nViewHeight) / shown : 1.0f;
    return geometry;
}

float CDualWhiteboard::ScrollGeometry::OffsetAt(float position) const
{
    return position * (1.0f - std::min(knob, 1.0f)) * pageHeight;
}

RectF CDualWhiteboard::GetScrollBarRect(int index) const
{
    const auto half = static_cast<float>(m_nViewWidth / 2);
    const float right = index == 0 ? static_cast<float>(m_nViewWidth) : half;
    return RectF(right - kScrollBarWidth, 0.0f, kScrollBarWidth, static_cast<float>(m_nViewHeight));
}

float CDualWhiteboard::GetScrollPosition(int index) const
{
    return m_pPageParent != nullptr ? m_pPageParent->GetDualViewScrollbarValue(index) : 0.0f;
}

void CDualWhiteboard::RecalculateScrollBarsAndZoom(bool)
{
    for (int i = 0; i < m_nPageCount; ++i) {
        if (GetPage(i) == nullptr || GetPage(i)->GetNotePageModel() == nullptr)
            return;
    }
    if (m_visibleParts.GetCount() != static_cast<UINT>(m_nPageCount)) {
        m_visibleParts.RemoveAll();
        for (int i = 0; i < m_nPageCount; ++i)
            m_visibleParts.Add(
                RectF(0.0f, 0.0f, kDualPageWidth, static_cast<float>(GetPage(i)->GetNotePageModel()->GetPageHeight())));
    }
    for (UINT i = 0; i < m_visibleParts.GetCount(); ++i)
        m_visibleParts[i].Height = std::min(m_visibleParts[i].Height, static_cast<float>(m_nViewHeight));
    for (int i = 0; i < m_nPageCount; ++i) {
        const auto at = static_cast<UINT>(i);
        if (at >= m_pageRects.GetCount() || at >= m_visibleParts.GetCount())
            continue;
        const ScrollGeometry geometry = GetScrollGeometry(i);
        // The whole page fits: it is drawn from its top, and its bar says so.
        const bool fits = geometry.knob > 1.0f;
        const float position = fits ? 0.0f : GetScrollPosition(i);
        m_visibleParts[at].Y = geometry.OffsetAt(position);
        if (m_pPageParent != nullptr)
            m_pPageParent->SetDualViewScrollbarValues(std::min(geometry.knob, 1.0f), position, GetScrollBarRect(i), i);
    }
    if (m_pDocumentUIState != nullptr)
        m_pDocumentUIState->SetVisiblePartOfDocument(CRect(0, 0, m_nViewWidth, m_nViewHeight));
}

void CDualWhiteboard::OnVisiblePartOfDocumentChanged(CRect)
{
    bool changed = false;
    for (int i = 0; i < m_nPageCount; ++i) {
        const auto at = static_cast<UINT>(i);
        if (at >= m_pageRects.GetCount() || at >= m_visibleParts.GetCount())
            continue;
        const float y = GetScrollGeometry(i).OffsetAt(GetScrollPosition(i));
        if (std::abs(y - m_visibleParts[at].Y) >= kSmallestScrollChange) {
            m_visibleParts[at].Y = y;
            changed = true;
        }
    }
    if (changed)
        RedrawAll();
}

void CDualWhiteboard::ScrollToBottom(CDualWhiteboardPage* page)
{
    for (int i = 0; i < m_nPageCount; ++i) {
        const auto at = static_cast<UINT>(i);
        if (GetPage(i) != page || at >= m_pageRects.GetCount() || at >= m_visibleParts.GetCount())
            continue;
        const ScrollGeometry geometry = GetScrollGeometry(i);
        m_visibleParts[at].Y = geometry.OffsetAt(1.0f);
        if (m_pPageParent != nullptr)
            m_pPageParent->SetDualViewScrollbarValues(std::min(geometry.knob, 1.0f), 1.0f, GetScrollBarRect(i), i);
        RecalculateScrollBarsAndZoom(true);
        return;
    }
}

void CDualWhiteboard::OnViewWindowResize(int width, int height)
{
    m_nViewWidth = width;
    m_nViewHeight = height;
    for (int i = 0; i < m_nPageCount; ++i)
        GetPage(i)->OnViewWindowResize(width, height);
    LayoutPages();
}

void CDualWhiteboard::OnGlobalZoomChanged(tagZOOMRATIO)
{
    // The pages always fill the halves of the view: there is no zoom here.
    RecalculateScrollBarsAndZoom(true);
    RedrawAll();
}

// ------------------------------------------------------------ point conversion

tagPOINT CDualWhiteboard::TranslatePointFromRectToRect(tagPOINT pt, const RectF& from, const RectF& to)
{
    const float sx = from.Width != 0.0f ? to.Width / from.Width : 0.0f;
    const float sy = from.Height != 0.0f ? to.Height / from.Height : 0.0f;
    const float x = CMathUtilities::Round((static_cast<float>(pt.x) - from.X) * sx + to.X);
    const float y = CMathUtilities::Round((static_cast<float>(pt.y) - from.Y) * sy + to.Y);
    return tagPOINT{ClampToInt(x), ClampToInt(y)};
}

tagPOINT CDualWhiteboard::TranslateFromScreenToActivePage(tagPOINT pt)
{
    return TranslateFromScreenToPage(m_nActivePage, pt);
}

tagPOINT CDualWhiteboard::TranslateFromScreenToPage(int index, tagPOINT pt)
{
    const auto at = static_cast<UINT>(index);
    if (at >= m_pageRects.GetCount() || at >= m_visibleParts.GetCount())
        return pt;
    const float height = GetScrollGeometry(index).pageHeight;
    const RectF page(0.0f, 0.0f, kDualPageWidth, height);
    const RectF& visible = m_visibleParts[at];
    const tagPOINT onPage = TranslatePointFromRectToRect(pt, m_pageRects[at], page);
    return TranslatePointFromRectToRect(onPage, page, RectF(visible.X, visible.Y, kDualPageWidth, height));
}

tagPOINT CDualWhiteboard::TranslateFromActivePageToScreen(tagPOINT pt)
{
    return TranslateFromPageToScreen(m_nActivePage, pt);
}

tagPOINT CDualWhiteboard::TranslateFromPageToScreen(int index, tagPOINT pt)
{
    const auto at = static_cast<UINT>(index);
    if (at >= m_pageRects.GetCount() || at >= m_visibleParts.GetCount())
        return pt;
    const float height = GetScrollGeometry(index).pageHeight;
    const RectF page(0.0f, 0.0f, kDualPageWidth, height);
    const RectF& visible = m_visibleParts[at];
    const tagPOINT onPage =
        TranslatePointFromRectToRect(pt, RectF(visible.X, visible.Y, kDualPageWidth, height), page);
    return TranslatePointFromRectToRect(onPage, page, m_pageRects[at]);
}

namespace {

// The rectangle's two corners, each rounded and converted on its own.
template <class Convert>
RectF ConvertCorners(const RectF& rect, Convert convert)
{
    const tagPOINT first = convert(tagPOINT{ClampToInt(CMathUtilities::Round(rect.X)),
                                            ClampToInt(CMathUtilities::Round(rect.Y))});
    const tagPOINT second = convert(tagPOINT{ClampToInt(CMathUtilities::Round(rect.X + rect.Width)),
                                             ClampToInt(CMathUtilities::Round(rect.Y + rect.Height))});
    return RectF(static_cast<float>(first.x), static_cast<float>(first.y),
                 static_cast<float>(static_cast<int64_t>(second.x) - first.x),
                 static_cast<float>(static_cast<int64_t>(second.y) - first.y));
}

} // namespace

RectF CDualWhiteboard::TranslateFromActivePageToScreen(RectF rect)
{
    return ConvertCorners(rect, [this](tagPOINT pt) { return TranslateFromActivePageToScreen(pt); });
}

RectF CDualWhiteboard::TranslateFromScreenToActivePage(RectF rect)
{
    return ConvertCorners(rect, [this](tagPOINT pt) { return TranslateFromScreenToActivePage(pt); });
}

// ------------------------------------------------------------ redraws and painting

void CDualWhiteboard::RedrawAll()
{
    m_bFullyDrawn = false;
    if (m_pPageParent != nullptr)
        m_pPageParent->OnPageCallbackRefreshScreen(CRect(0, 0, m_nViewWidth, m_nViewHeight));
}

void CDualWhiteboard::RequestPageRedrawForPage(IWhiteboardPage3* page, CRect rect)
{
    int index = -1;
    for (UINT i = 0; i < m_pages.GetCount(); ++i) {
        if (static_cast<IWhiteboardPage3*>(m_pages[i]) == page) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0)
        return;
    m_nPartialRedrawPage = index;
    m_bPartialRedrawAllowed = true;
    const RectF onScreen = ConvertCorners(RectF(static_cast<float>(rect.left), static_cast<float>(rect.top),
                                                static_cast<float>(rect.Width()), static_cast<float>(rect.Height())),
                                          [this, index](tagPOINT pt) { return TranslateFromPageToScreen(index, pt); });
    CRect area = RectF2CRect(onScreen);
    InflateRedrawRectForSelectionStuff(area, 1.0f);
    if (m_pPageParent != nullptr)
        m_pPageParent->OnPageCallbackRefreshScreen(area);
}

void CDualWhiteboard::OnNotifyThatDocumentChanged(const tagRECT* changed)
{
    Active()->OnNotifyThatDocumentChanged(changed);
    RedrawAll();
}

void CDualWhiteboard::DrawPage(KXGraphicsContext& ctx, CRect dirty)
{
    IgnoreResult(ctx.SaveContext(), kPaintingGoesOn);
    KXSolidBrush background{Color(kBackground)};
    const RectF everything(-kBackgroundOverhang, -kBackgroundOverhang,
                           static_cast<float>(m_nViewWidth) + kBackgroundOverhang,
                           static_cast<float>(m_nViewHeight) + kBackgroundOverhang);
    const int partial = m_nPartialRedrawPage;
    const bool canRedrawAlone = partial >= 0 && partial < m_nPageCount && m_bPartialRedrawAllowed && m_bFullyDrawn &&
                                static_cast<UINT>(partial) < m_pageRects.GetCount() &&
                                static_cast<UINT>(partial) < m_visibleParts.GetCount();
    if (canRedrawAlone) {
        const auto at = static_cast<UINT>(partial);
        IgnoreResult(ctx.SaveContext(), kPaintingGoesOn);
        IgnoreResult(ctx.SetClip(RectF(static_cast<float>(dirty.left), static_cast<float>(dirty.top),
                                       static_cast<float>(dirty.Width()), static_cast<float>(dirty.Height()))),
                     kPaintingGoesOn);
        IgnoreResult(ctx.SetClip(m_pageRects[at], kCombineIntersect), kPaintingGoesOn);
        IgnoreResult(ctx.FillRectangle(&background, everything), kPaintingGoesOn);
        GetPage(partial)->DrawRectInRect(ctx, m_visibleParts[at], m_pageRects[at]);
        IgnoreResult(ctx.RestoreContext(), kPaintingGoesOn);
        m_nPartialRedrawPage = -1;
        m_bPartialRedrawAllowed = false;
    } else {
        IgnoreResult(ctx.SaveContext(), kPaintingGoesOn);
        IgnoreResult(ctx.ResetClip(), kPaintingGoesOn);
        IgnoreResult(ctx.FillRectangle(&background, everything), kPaintingGoesOn);
        IgnoreResult(ctx.RestoreContext(), kPaintingGoesOn);
        for (int i = 0; i < m_nPageCount; ++i) {
            const auto at = static_cast<UINT>(i);
            if (at >= m_pageRects.GetCount() || at >= m_visibleParts.GetCount())
                continue;
            IgnoreResult(ctx.SaveContext(), kPaintingGoesOn);
            IgnoreResult(ctx.SetClip(m_pageRects[at]), kPaintingGoesOn);
            GetPage(i)->DrawRectInRect(ctx, m_visibleParts[at], m_pageRects[at]);
            IgnoreResult(ctx.RestoreContext(), kPaintingGoesOn);
        }
        m_bFullyDrawn = true;
    }
    if (m_bPinned && m_pPinIcon != nullptr && !m_pageRects.IsEmpty()) {
        // The two top corners of the pinned page, the left one when shown.
        const RectF& pinned = m_pageRects.GetCount() >= 2 ? m_pageRects[1] : m_pageRects[0];
        const auto w = static_cast<float>(m_pPinIcon->GetWidth());
        const auto h = static_cast<float>(m_pPinIcon->GetHeight());
        IgnoreResult(ctx.DrawImage(m_pPinIcon.get(), RectF(pinned.X, pinned.Y, w, h)), kPaintingGoesOn);
        IgnoreResult(ctx.DrawImage(m_pPinIcon.get(), RectF(pinned.X + pinned.Width - w, pinned.Y, w, h)),
                     kPaintingGoesOn);
    }
    IgnoreResult(ctx.RestoreContext(), kPaintingGoesOn);
    DrawPageSelectionRect(ctx);
}

void CDualWhiteboard::DrawPageSelectionRect(KXGraphicsContext& ctx)
{
    IgnoreResult(ctx.ResetClip(), kPaintingGoesOn);
    KXPen frame{Color(kPageFrame), kFrameWidth};
    for (int i = 0; i < m_nPageCount && static_cast<UINT>(i) < m_pageRects.GetCount(); ++i)
        IgnoreResult(ctx.DrawRectangle(&frame, m_pageRects[static_cast<UINT>(i)]), kPaintingGoesOn);
    const int marked = m_nPressPage >= 0 && static_cast<UINT>(m_nPressPage) < m_pageRects.GetCount() ? m_nPressPage
                                                                                                       : m_nActivePage;
    if (marked >= 0 && static_cast<UINT>(marked) < m_pageRects.GetCount()) {
        KXPen active{Color(kActivePageFrame), kFrameWidth};
        IgnoreResult(ctx.DrawRectangle(&active, m_pageRects[static_cast<UINT>(marked)]), kPaintingGoesOn);
    }
}
