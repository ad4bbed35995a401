// CPageGeometry: the height of one page and its screen shade, which covers
// part of the page and snaps to an edge it comes near. Part of the page model
// (CNotePageModel); it reads the page's objects to know how low they reach.
#pragma once

#include "foundation/Rect.h"
#include "foundation/WinTypes.h"
#include "libVantricaDocument/DocumentTypes.h"

class CPageObjectList;

// The page is 800 units wide and between 600 and 2200 high; content below
// the bottom grows it by a margin of 30, up to the cap.
constexpr int kPageWidth = 800;
constexpr int kMinPageHeight = 600;
constexpr int kMaxPageHeight = 2200;
constexpr int kPageGrowthMargin = 30;

// Screen shade types: a mask of the edges whose handles the shade offers.
constexpr DWORD SHADE_NONE = 0;
constexpr DWORD SHADE_BOTTOM = 1;
constexpr DWORD SHADE_TOP = 2;
constexpr DWORD SHADE_RIGHT = 4;
constexpr DWORD SHADE_LEFT = 8;
constexpr DWORD SHADE_ALL = 15;
// How near (in page units) a shade edge must come to the border to snap.
constexpr int kShadeSnapDistance = 15;

class CPageGeometry
{
public:
    explicit CPageGeometry(const CPageObjectList& objects) : m_objects(objects) {}

    int GetPageHeight() const { return m_pageHeight; }
    // The height the page's content needs: the lowest object's edge, plus
    // the margin when that lies below the page.
    int GetUsedPageHeight() const;
    // At least the height the content needs.
    void SetPageHeight(int height);
    // As a stored page had it: at least the smallest page.
    void SetStoredPageHeight(int height);
    // Grows the page to hold every shown object; true when it grew.
    bool RecalculatePageHeight();
    // RecalculatePageHeight after `id` joined a page whose other objects
    // the height already holds: the page height is the running maximum of
    // their bottoms, so only the new object is measured.
    bool GrowPageToInclude(tagANNOTATION_ID id);

    DWORD GetScreenShade(CRect& rect) const;
    // With snap, an edge of the shade near the page's border goes to it and
    // the shade covers the whole page.
    void SetScreenShade(CRect rect, DWORD type, bool snap);

private:
    // Grows the page so that content reaching down to `lowest` fits; true
    // when it grew.
    bool GrowPageTo(int lowest);

    const CPageObjectList& m_objects;
    int m_pageHeight = kMinPageHeight;
    CRect m_shadeRect{0, 0, 0, 0};
    DWORD m_shadeType = SHADE_NONE;
};
