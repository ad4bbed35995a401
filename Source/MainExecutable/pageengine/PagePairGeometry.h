// CPagePairGeometry: where the two pages of the side-by-side view sit. The
// current page fills the right half of the view and the other page the
// left half, each beside a scroll bar of its own; a page is shown at the
// scale that fits its width into its half, and from the top of the part of
// it that is scrolled into view. It converts points between the view and a
// page, and knows nothing of the pages themselves: page heights are handed
// in.
#pragma once

#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/Rect.h"

class CPagePairGeometry
{
public:
    // Page units across a page of the pair.
    static constexpr float kPageWidth = 800.0f;
    static constexpr float kScrollBarWidth = 14.0f;

    // A page's scroll geometry: scale s, page height Hp, knob proportion k.
    struct ScrollGeometry
    {
        float scale;
        float pageHeight;
        float knob;
        // How far down the page the view starts, in page units, with the bar
        // at position (0 top, 1 bottom); a page that fits has no offset.
        float OffsetAt(float position) const;
    };

    void SetViewSize(int width, int height);
    int GetViewWidth() const { return m_nViewWidth; }
    int GetViewHeight() const { return m_nViewHeight; }
    CRect GetViewRect() const { return CRect(0, 0, m_nViewWidth, m_nViewHeight); }
    // View pixels per page unit of a page in its half of the view.
    double GetScale() const;

    // Places `count` pages (one or two): page 0 in the right half, page 1 in
    // the left, as tall as their heights (page units) at the scale. A
    // negative height is a page without one: page 0 is then as tall as the
    // view, page 1 as tall as page 0.
    void PlacePages(int count, int height0, int height1);
    const CAtlArray<RectF>& GetPageRects() const { return m_pageRects; }
    const CAtlArray<RectF>& GetVisibleParts() const { return m_visibleParts; }
    // Whether page index has both a place and a visible part.
    bool IsPlaced(int index) const;
    // The page under the view point among the first count, or -1.
    int PageAt(tagPOINT pt, int count) const;

    // Makes one visible part per page when their number is not `count` (a
    // page's whole height, pageHeight(index)), and keeps each no taller
    // than the view.
    template <class PageHeight>
    void FitVisibleParts(int count, PageHeight pageHeight);
    void SetVisibleTop(int index, float top) { m_visibleParts[static_cast<UINT>(index)].Y = top; }
    float GetVisibleTop(int index) const { return m_visibleParts[static_cast<UINT>(index)].Y; }

    // Page index's scroll geometry for a page that tall (page units).
    ScrollGeometry GetScrollGeometry(int index, float pageHeight) const;
    // Page index's scroll bar, at the right edge of its half.
    RectF GetScrollBarRect(int index) const;

    // Maps pt from one rectangle onto another, rounding to whole points.
    static tagPOINT TranslatePointFromRectToRect(tagPOINT pt, const RectF& from, const RectF& to);
    static PointF TranslateExactPointFromRectToRect(PointF pt, const RectF& from, const RectF& to);
    // Between view pixels and the units of page index, for a page that tall;
    // points pass unchanged for a page that is not placed.
    tagPOINT ScreenToPage(int index, tagPOINT pt, float pageHeight) const;
    // The same for an exact point, without rounding.
    PointF ExactScreenToPage(int index, PointF pt, float pageHeight) const;
    tagPOINT PageToScreen(int index, tagPOINT pt, float pageHeight) const;

private:
    // ScreenToPage's two steps, with the translation of either kind of point.
    template <class Point, class Translate>
    Point ScreenToPageWith(int index, Point pt, float pageHeight, Translate translate) const;

    int m_nViewWidth = 0;
    int m_nViewHeight = 0;
    CAtlArray<RectF> m_pageRects;
    CAtlArray<RectF> m_visibleParts;
};

template <class PageHeight>
void CPagePairGeometry::FitVisibleParts(int count, PageHeight pageHeight)
{
    if (m_visibleParts.GetCount() != static_cast<UINT>(count)) {
        m_visibleParts.RemoveAll();
        for (int i = 0; i < count; ++i)
            m_visibleParts.Add(RectF(0.0f, 0.0f, kPageWidth, pageHeight(i)));
    }
    for (UINT i = 0; i < m_visibleParts.GetCount(); ++i)
        if (static_cast<float>(m_nViewHeight) < m_visibleParts[i].Height)
            m_visibleParts[i].Height = static_cast<float>(m_nViewHeight);
}
