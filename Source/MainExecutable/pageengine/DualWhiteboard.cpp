// The side-by-side object's pages: making them, laying them out in the view
// (page heights that fill it, the scroll offsets the view's bars give), the
// conversions of the active page, and what asks the view to repaint.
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
#include "pageengine/IPageParent.h"
#include "pageengine/PageRects.h"

#include <algorithm>

namespace {

// Smaller scroll offset changes (page units) are not worth a repaint.
constexpr float kSmallestScrollChange = 0.0001f;
// The first layout with a view size runs before the page rectangles exist,
// so the page heights wait for a second pass. A page without a model or
// controller can never be adjusted: after this many passes the last layout
// stands rather than repeating without end.
constexpr int kLayoutPasses = 3;

} // namespace

// The caller owns the result and ends it with Delete, which also deletes every page made.
IWhiteboardPage3* CreateDualWhiteboard(const tagWBStrings& strings)
{
    return new CDualWhiteboard(strings);
}

// Delegates with a maker that builds a CDualWhiteboardPage from the strings; the other constructor
// lets any maker supply the pages.
CDualWhiteboard::CDualWhiteboard(const tagWBStrings& strings)
    : CDualWhiteboard(strings, [](const tagWBStrings& text) { return new CDualWhiteboardPage(text); })
{}

CDualWhiteboard::CDualWhiteboard(const tagWBStrings& strings, PageMaker makePage)
    : m_makePage(std::move(makePage)), m_strings(strings)
{
    // Makes the first page; the layout inside returns at once while the geometry's view width or
    // height is not positive.
    SetNumberOfPages(1);
}

CDualWhiteboard::~CDualWhiteboard()
{
    // All made pages go, including those SetNumberOfPages keeps beyond the current count.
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
    // Out of range gives null. Indexes reach every made page, so a page kept beyond m_nPageCount
    // is still returned.
    return index >= 0 && static_cast<UINT>(index) < m_pages.GetCount() ? m_pages[static_cast<UINT>(index)] : nullptr;
}

CDualWhiteboardPage* CDualWhiteboard::Active() const
{
    // Unchecked; SetNumberOfPages resets m_nActivePage to 0 whenever it is not below the new
    // count.
    return m_pages[static_cast<UINT>(m_nActivePage)];
}

// ------------------------------------------------------------ set-up

void CDualWhiteboard::SetNumberOfPages(int n)
{
    // One or two pages are shown; anything else has no place in the view.
    n = std::clamp(n, 1, 2);
    // Pages beyond the count stay and are used again when it grows.
    while (m_pages.GetCount() < static_cast<UINT>(n)) {
        // The parent link is set before the page is stored; the destructor clears it again before
        // deleting.
        CDualWhiteboardPage* page = m_makePage(m_strings);
        page->SetParentDualWhiteboard(this);
        m_pages.Add(page);
    }
    m_nPageCount = n;
    // Example: going from two pages to one with page 1 active makes page 0 active, and a press on
    // page 1 becomes -1.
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
    // Lets the next layout fill the page heights again for the new model; no layout runs here.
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
    // At most two models are shown, and an empty array still gives one page, clamped up from 0,
    // whose model and controller stay null.
    SetNumberOfPages(static_cast<int>(std::min<UINT>(models.GetCount(), 2)));
    // Rebuilt from scratch; it holds fewer entries than pages when pages is short.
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
    // Unlike Initialize, the pages are laid out here at once.
    LayoutPages();
    return S_OK;
}

IWhiteboardPage3* CDualWhiteboard::CurrentActivePage()
{
    return Active();
}

void CDualWhiteboard::SetPinPageAndIcon(bool pinned, KXImage* icon)
{
    m_painter.SetPinPageAndIcon(pinned, icon);
}

// ------------------------------------------------------------ layout

bool CDualWhiteboard::IsPageReady(int index) const
{
    CDualWhiteboardPage* page = GetPage(index);
    // A page is ready only with both a model and a controller; only then can its height be set.
    return page != nullptr && page->GetNotePageModel() != nullptr && page->GetNotePageController() != nullptr;
}

void CDualWhiteboard::LayoutPages()
{
    // Passes repeat only while one asks for another, and at most kLayoutPasses times; a pass
    // without a view size ends the loop.
    for (int pass = 0; pass < kLayoutPasses; ++pass) {
        if (!LayoutPagesOnce())
            return;
    }
}

bool CDualWhiteboard::LayoutPagesOnce()
{
    const int H = m_geometry.GetViewHeight();
    if (m_geometry.GetViewWidth() <= 0 || H <= 0)
        return false;
    const double scale = m_geometry.GetScale();
    bool anotherPass = false;
    // Heights are filled only while the flag is clear: the first page handled sets it, so later
    // passes skip this whole block.
    if (!m_bPageHeightsAdjusted) {
        for (int i = 0; i < m_nPageCount; ++i) {
            // Until the geometry has page rectangles and visible parts, every page waits for
            // another pass.
            if (!IsPageReady(i) || m_geometry.GetPageRects().IsEmpty() || m_geometry.GetVisibleParts().IsEmpty()) {
                anotherPass = true;
                continue;
            }
            CDualWhiteboardPage* page = GetPage(i);
            const int height = page->GetNotePageModel()->GetPageHeight();
            const float scaleF = static_cast<float>(scale);
            // A view too narrow for a page has no scale to fill it with.
            if (scaleF > 0.0f) {
                // The height that fills the view at this scale: a view 600 high at scale 0.75
                // gives 800, so a 700-unit page grows to 800, while a 1000-unit page is set to its
                // own height.
                const float fill = static_cast<float>(H) / scaleF;
                page->GetNotePageController()->SetPageHeight(fill > static_cast<float>(height) ? ClampToInt(fill)
                                                                                               : height);
            }
            m_bPageHeightsAdjusted = true;
        }
    }
    int height0 = -1;
    CDualWhiteboardPage* page0 = GetPage(0);
    if (m_nPageCount >= 1 && page0 != nullptr && page0->GetNotePageModel() != nullptr) {
        height0 = page0->GetNotePageModel()->GetPageHeight();
        page0->setCanDrawFlash(false);
    }
    int height1 = -1;
    CDualWhiteboardPage* page1 = GetPage(1);
    if (m_nPageCount >= 2 && page1 != nullptr && page1->GetNotePageModel() != nullptr)
        height1 = page1->GetNotePageModel()->GetPageHeight();
    // -1 marks a page that is not shown or has no model.
    m_geometry.PlacePages(m_nPageCount, height0, height1);
    RecalculateScrollBarsAndZoom(false);
    // A view without a width or height answered false above, so LayoutPages stops without placing
    // pages.
    return anotherPass;
}

// ------------------------------------------------------------ scrolling

float CDualWhiteboard::PageHeight(int index) const
{
    CDualWhiteboardPage* page = GetPage(index);
    INotePageModel* model = page != nullptr ? page->GetNotePageModel() : nullptr;
    // 0 for an index without a page or a page without a model.
    return model != nullptr ? static_cast<float>(model->GetPageHeight()) : 0.0f;
}

CPagePairGeometry::ScrollGeometry CDualWhiteboard::GetScrollGeometry(int index) const
{
    return m_geometry.GetScrollGeometry(index, PageHeight(index));
}

float CDualWhiteboard::GetScrollPosition(int index) const
{
    // Read from the parent's bar for that page; 0 without a parent.
    return m_pPageParent != nullptr ? m_pPageParent->GetDualViewScrollbarValue(index) : 0.0f;
}

void CDualWhiteboard::RecalculateScrollBarsAndZoom(bool)
{
    // Any shown page without a model leaves the geometry, bars and visible part unchanged; this
    // also guards the lambda below.
    for (int i = 0; i < m_nPageCount; ++i) {
        if (GetPage(i) == nullptr || GetPage(i)->GetNotePageModel() == nullptr)
            return;
    }
    m_geometry.FitVisibleParts(
        m_nPageCount, [this](int i) { return static_cast<float>(GetPage(i)->GetNotePageModel()->GetPageHeight()); });
    for (int i = 0; i < m_nPageCount; ++i) {
        if (!m_geometry.IsPlaced(i))
            continue;
        const CPagePairGeometry::ScrollGeometry geometry = GetScrollGeometry(i);
        // The whole page fits: it is drawn from its top, and its bar says so.
        const bool fits = geometry.knob > 1.0f;
        // A knob above 1 means the whole page fits: the bar is given a knob of 1 and position 0,
        // and the page is shown from OffsetAt(0); otherwise the bar keeps the position the parent
        // reports.
        const float position = fits ? 0.0f : GetScrollPosition(i);
        m_geometry.SetVisibleTop(i, geometry.OffsetAt(position));
        if (m_pPageParent != nullptr)
            m_pPageParent->SetDualViewScrollbarValues(std::min(geometry.knob, 1.0f), position,
                                                      m_geometry.GetScrollBarRect(i), i);
    }
    // The document's visible part becomes the whole view rectangle.
    if (m_pDocumentUIState != nullptr)
        m_pDocumentUIState->SetVisiblePartOfDocument(m_geometry.GetViewRect());
}

void CDualWhiteboard::OnVisiblePartOfDocumentChanged(CRect)
{
    // The rectangle passed in is not used: each placed page's top is taken again from its scroll
    // bar.
    bool changed = false;
    for (int i = 0; i < m_nPageCount; ++i) {
        if (!m_geometry.IsPlaced(i))
            continue;
        const float y = GetScrollGeometry(i).OffsetAt(GetScrollPosition(i));
        // Changes below kSmallestScrollChange leave the top and cause no repaint; RedrawAll runs
        // once for all pages.
        if (std::abs(y - m_geometry.GetVisibleTop(i)) >= kSmallestScrollChange) {
            m_geometry.SetVisibleTop(i, y);
            changed = true;
        }
    }
    if (changed)
        RedrawAll();
}

void CDualWhiteboard::ScrollToBottom(CDualWhiteboardPage* page)
{
    for (int i = 0; i < m_nPageCount; ++i) {
        // Only a page that is shown and placed is scrolled; any other page changes nothing.
        if (GetPage(i) != page || !m_geometry.IsPlaced(i))
            continue;
        const CPagePairGeometry::ScrollGeometry geometry = GetScrollGeometry(i);
        // OffsetAt(1.0) is the bottom; the bar is set to 1 first so the recalculation below, which
        // reads the bar back, keeps the bottom unless the whole page fits and goes to the top.
        m_geometry.SetVisibleTop(i, geometry.OffsetAt(1.0f));
        if (m_pPageParent != nullptr)
            m_pPageParent->SetDualViewScrollbarValues(std::min(geometry.knob, 1.0f), 1.0f,
                                                      m_geometry.GetScrollBarRect(i), i);
        RecalculateScrollBarsAndZoom(true);
        return;
    }
}

void CDualWhiteboard::OnViewWindowResize(int width, int height)
{
    // The geometry gets the size first because the layout below reads the view size from it.
    m_geometry.SetViewSize(width, height);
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

tagPOINT CDualWhiteboard::TranslateFromScreenToActivePage(tagPOINT pt)
{
    // Uses the active page's height; a page without a model gives 0.
    return m_geometry.ScreenToPage(m_nActivePage, pt, PageHeight(m_nActivePage));
}

tagPOINT CDualWhiteboard::TranslateFromActivePageToScreen(tagPOINT pt)
{
    return m_geometry.PageToScreen(m_nActivePage, pt, PageHeight(m_nActivePage));
}

namespace {

// The rectangle's two corners, each rounded and converted on its own.
template <class Convert>
RectF ConvertCorners(const RectF& rect, Convert convert)
{
    // Rounded and clamped to int before conversion: a corner at 10.4 becomes 10 and the far corner
    // 15.7 becomes 16, so a width of 5.3 becomes 6 before the conversion changes it.
    const tagPOINT first =
        convert(tagPOINT{ClampToInt(CMathUtilities::Round(rect.X)), ClampToInt(CMathUtilities::Round(rect.Y))});
    const tagPOINT second = convert(tagPOINT{ClampToInt(CMathUtilities::Round(rect.X + rect.Width)),
                                             ClampToInt(CMathUtilities::Round(rect.Y + rect.Height))});
    // The difference is taken in 64 bits because clamped corners as far apart as INT_MIN and
    // INT_MAX would overflow an int subtraction.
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
    m_painter.NoteFullRedraw();
    if (m_pPageParent != nullptr)
        m_pPageParent->OnPageCallbackRefreshScreen(m_geometry.GetViewRect());
}

void CDualWhiteboard::RequestPageRedrawForPage(IWhiteboardPage3* page, CRect rect)
{
    int index = -1;
    // Searches every made page, so a page kept beyond the shown count is found too; an unknown
    // page asks for nothing.
    for (UINT i = 0; i < m_pages.GetCount(); ++i) {
        if (static_cast<IWhiteboardPage3*>(m_pages[i]) == page) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0)
        return;
    // Only this page is marked for repaint, and its screen area is converted with that page's own
    // height, not the active page's.
    m_painter.NotePageRedraw(index);
    const float height = PageHeight(index);
    const RectF onScreen = ConvertCorners(
        RectF(static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.Width()),
              static_cast<float>(rect.Height())),
        [this, index, height](tagPOINT pt) { return m_geometry.PageToScreen(index, pt, height); });
    CRect area = RectF2CRect(onScreen);
    InflateRedrawRectForSelectionStuff(area, 1.0f);
    if (m_pPageParent != nullptr)
        m_pPageParent->OnPageCallbackRefreshScreen(area);
}

void CDualWhiteboard::OnNotifyThatDocumentChanged(const tagRECT* changed)
{
    // Only the active page is told, but the whole view is repainted.
    Active()->OnNotifyThatDocumentChanged(changed);
    RedrawAll();
}

void CDualWhiteboard::DrawPage(KXGraphicsContext& ctx, CRect dirty)
{
    // Painting is left to m_painter, which is given the shown count and the pressed and active
    // page indexes.
    m_painter.Paint(ctx, dirty, m_nPageCount, m_nPressPage, m_nActivePage);
}
