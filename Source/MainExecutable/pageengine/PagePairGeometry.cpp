// The side-by-side view's arithmetic: the halves of the view, the page
// rectangles in them, the scroll offsets and the conversion of points.
#include "pageengine/PagePairGeometry.h"

#include "drawing/MathUtilities.h"

#include <algorithm>

namespace {

// Each half of the view holds a page, a 14-pixel scroll bar and a 2-pixel
// gap on either side of the page.
constexpr double kHalf = 0.5;
// Subtracted from half the view width to give a page's width on screen: a 1636-pixel view leaves
// 818 - 18 = 800 pixels, so GetScale gives 1.0.
constexpr double kScrollBarAndGaps = 14.0 + 4.0;
constexpr float kGap = 2.0f;
// Page 1's width is the half less 18, the same as page 0's half less its scroll bar and two gaps,
// so both pages get one width.
constexpr float kPageRectInset = 18.0f;

} // namespace

void CPagePairGeometry::SetViewSize(int width, int height)
{
    m_nViewWidth = width;
    m_nViewHeight = height;
}

double CPagePairGeometry::GetScale() const
{
    return (m_nViewWidth * kHalf - kScrollBarAndGaps) / kPageWidth;
}

void CPagePairGeometry::PlacePages(int count, int height0, int height1)
{
    const double scale = GetScale();
    m_pageRects.RemoveAll();
    const auto half = static_cast<float>(m_nViewWidth / 2);
    if (count >= 1) {
        const float h0 = height0 >= 0 ? static_cast<float>(scale * height0) : static_cast<float>(m_nViewHeight);
        m_pageRects.Add(RectF(half + kGap, kGap, half - kScrollBarWidth - kGap - kGap, h0));
    }
    if (count >= 2) {
        // h0 is already in view pixels, so page 1 copies page 0's on-screen height without scaling
        // it again.
        const float h1 = height1 >= 0 ? static_cast<float>(scale * height1) : m_pageRects[0].Height;
        m_pageRects.Add(RectF(kGap, kGap, half - kPageRectInset, h1));
    }
}

// A page counts as placed only once both PlacePages and FitVisibleParts have reached its index;
// the converters below pass points through unchanged otherwise.
bool CPagePairGeometry::IsPlaced(int index) const
{
    return index >= 0 && static_cast<UINT>(index) < m_pageRects.GetCount() &&
           static_cast<UINT>(index) < m_visibleParts.GetCount();
}

int CPagePairGeometry::PageAt(tagPOINT pt, int count) const
{
    const auto x = static_cast<float>(pt.x);
    const auto y = static_cast<float>(pt.y);
    // The tests are half-open, so a point on a right or bottom edge misses: with a 1636-pixel view
    // page 0 covers x 820 to 1619, and x 1620 falls in the gap before the bar and gives -1.
    for (int i = 0; i < count && static_cast<UINT>(i) < m_pageRects.GetCount(); ++i) {
        const RectF& r = m_pageRects[static_cast<UINT>(i)];
        if (r.X <= x && x < r.X + r.Width && r.Y <= y && y < r.Y + r.Height)
            return i;
    }
    return -1;
}

CPagePairGeometry::ScrollGeometry CPagePairGeometry::GetScrollGeometry(int index, float pageHeight) const
{
    ScrollGeometry geometry{0.0f, 0.0f, 1.0f};
    geometry.scale = m_pageRects[static_cast<UINT>(index)].Width / kPageWidth;
    geometry.pageHeight = pageHeight;
    // Example: a 2000-unit page shown at scale 1 in a 1000-pixel view gives knob 0.5, the share of
    // the page in view.
    const float shown = geometry.scale * geometry.pageHeight;
    // A page with no height on screen fits whatever the view's height.
    geometry.knob = shown > 0.0f ? static_cast<float>(m_nViewHeight) / shown : 1.0f;
    return geometry;
}

float CPagePairGeometry::ScrollGeometry::OffsetAt(float position) const
{
    // Clamping the knob at 1 makes a page that fits give 0; with knob 0.5 and a 2000-unit page,
    // position 1 gives 1000, the top of the last view-full.
    return position * (1.0f - std::min(knob, 1.0f)) * pageHeight;
}

RectF CPagePairGeometry::GetScrollBarRect(int index) const
{
    const auto half = static_cast<float>(m_nViewWidth / 2);
    // Page 0's bar sits at the view's right edge and page 1's against the middle line, each the
    // full view height.
    const float right = index == 0 ? static_cast<float>(m_nViewWidth) : half;
    return RectF(right - kScrollBarWidth, 0.0f, kScrollBarWidth, static_cast<float>(m_nViewHeight));
}

tagPOINT CPagePairGeometry::TranslatePointFromRectToRect(tagPOINT pt, const RectF& from, const RectF& to)
{
    const PointF exact =
        TranslateExactPointFromRectToRect(PointF(static_cast<float>(pt.x), static_cast<float>(pt.y)), from, to);
    return tagPOINT{ClampToInt(CMathUtilities::Round(exact.X)), ClampToInt(CMathUtilities::Round(exact.Y))};
}

PointF CPagePairGeometry::TranslateExactPointFromRectToRect(PointF pt, const RectF& from, const RectF& to)
{
    // A zero-size source maps every point onto the target's origin on that axis instead of
    // dividing by zero.
    const float sx = from.Width != 0.0f ? to.Width / from.Width : 0.0f;
    const float sy = from.Height != 0.0f ? to.Height / from.Height : 0.0f;
    return PointF((pt.X - from.X) * sx + to.X, (pt.Y - from.Y) * sy + to.Y);
}

// Two steps: the page's view rectangle is stretched onto the whole page (0, 0, 800, pageHeight),
// then shifted by the visible part's top-left. Example: rect (820, 2, 800, 2000), a page 2000 tall
// and visible top 500 turn view point (1220, 502) into (400, 500), then (400, 1000).
template <class Point, class Translate>
Point CPagePairGeometry::ScreenToPageWith(int index, Point pt, float pageHeight, Translate translate) const
{
    if (!IsPlaced(index))
        return pt;
    const auto at = static_cast<UINT>(index);
    const RectF page(0.0f, 0.0f, kPageWidth, pageHeight);
    const RectF& visible = m_visibleParts[at];
    const Point onPage = translate(pt, m_pageRects[at], page);
    return translate(onPage, page, RectF(visible.X, visible.Y, kPageWidth, pageHeight));
}

tagPOINT CPagePairGeometry::ScreenToPage(int index, tagPOINT pt, float pageHeight) const
{
    return ScreenToPageWith(index, pt, pageHeight, TranslatePointFromRectToRect);
}

PointF CPagePairGeometry::ExactScreenToPage(int index, PointF pt, float pageHeight) const
{
    return ScreenToPageWith(index, pt, pageHeight, TranslateExactPointFromRectToRect);
}

// The steps run in the inverse order: the scroll offset is taken off first, then the page is
// mapped into its view rectangle, each step rounding to whole points.
tagPOINT CPagePairGeometry::PageToScreen(int index, tagPOINT pt, float pageHeight) const
{
    if (!IsPlaced(index))
        return pt;
    const auto at = static_cast<UINT>(index);
    const RectF page(0.0f, 0.0f, kPageWidth, pageHeight);
    const RectF& visible = m_visibleParts[at];
    const tagPOINT onPage = TranslatePointFromRectToRect(pt, RectF(visible.X, visible.Y, kPageWidth, pageHeight), page);
    return TranslatePointFromRectToRect(onPage, page, m_pageRects[at]);
}
