/*
 * Keeps one page's height in step with how low its objects reach, and stores the screen shade's
 * rectangle and edge mask. Growth goes through GrowPageTo, which only raises the height, adds the
 * margin and stops at the cap. SetPageHeight first resets to the minimum and rebuilds from the
 * content, while SetStoredPageHeight only applies the minimum. The object list is read, never
 * changed.
 */
#include "libVantricaDocument/PageGeometry.h"

#include "annotations/IAnnotation4Base.h"
#include "foundation/Check.h"
#include "libVantricaDocument/PageObjectList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

DWORD CPageGeometry::GetScreenShade(CRect& rect) const
{
    rect = m_shadeRect;
    return m_shadeType;
}

void CPageGeometry::SetScreenShade(CRect rect, DWORD type, bool snap)
{
    m_shadeRect = rect;
    m_shadeType = type;
    if (!snap)
        return;
    // A shade drawn from one side covers the whole page once its edge comes
    // near that side: the edge of the shade, that side of the page, and +1
    // where the shade's edge lies below or right of it.
    struct EdgeSnap
    {
        DWORD type;
        LONG tagRECT::*edge;
        LONG side;
        LONG inward;
    };
    const EdgeSnap snaps[] = {{SHADE_TOP, &tagRECT::top, 0, 1},
                              {SHADE_BOTTOM, &tagRECT::bottom, m_pageHeight, -1},
                              {SHADE_LEFT, &tagRECT::left, 0, 1},
                              {SHADE_RIGHT, &tagRECT::right, kPageWidth, -1}};
    for (const EdgeSnap& s : snaps) {
        LONG& edge = m_shadeRect.*s.edge;
        // The distance is taken in 64 bits so extreme coordinates cannot overflow; a top shade at
        // 10 gives 10 < 15 and snaps to 0, and a bottom shade at 590 on a 600 page gives 10 and
        // snaps to 600.
        if (m_shadeType == s.type && (int64_t{edge} - s.side) * s.inward < kShadeSnapDistance) {
            edge = s.side;
            // Once the type is SHADE_ALL no later entry matches, so at most one edge moves.
            m_shadeType = SHADE_ALL;
        }
    }
}

bool CPageGeometry::RecalculatePageHeight()
{
    return GrowPageTo(m_objects.LowestContent(m_pageHeight));
}

bool CPageGeometry::GrowPageToInclude(tagANNOTATION_ID id)
{
    int lowest = m_pageHeight;
    const CComPtr<IAnnotation4Base> object = m_objects.FindInMasterList(id);
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    if (object != nullptr && SUCCEEDED(object->get_RawPosition(&left, &top, &right, &bottom)) &&
        std::isfinite(bottom) && bottom > static_cast<float>(lowest))
        lowest = static_cast<int>(std::min(bottom, 1e9f));
    return GrowPageTo(lowest);
}

bool CPageGeometry::GrowPageTo(int lowest)
{
    if (lowest <= m_pageHeight)
        return false;
    const int grown = std::min(lowest + kPageGrowthMargin, kMaxPageHeight);
    // At the cap, or with a stored height above it, nothing rises: 2200 with content at 2300 stays
    // 2200.
    if (grown <= m_pageHeight)
        return false;
    m_pageHeight = grown;
    return true;
}

void CPageGeometry::SetPageHeight(int height)
{
    // Starting from the minimum lets the page shrink to its content; a request of 500 with content
    // reaching 900 gives 930.
    m_pageHeight = kMinPageHeight;
    IgnoreResult(RecalculatePageHeight(), "only the new height matters here");
    m_pageHeight = std::max(height, m_pageHeight);
}

void CPageGeometry::SetStoredPageHeight(int height)
{
    m_pageHeight = height < kMinPageHeight ? kMinPageHeight : height;
}

int CPageGeometry::GetUsedPageHeight() const
{
    const int lowest = m_objects.LowestContent(kMinPageHeight);
    if (lowest > m_pageHeight)
        return std::min(lowest + kPageGrowthMargin, kMaxPageHeight);
    return lowest;
}
