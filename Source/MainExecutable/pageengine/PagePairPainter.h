// CPagePairPainter: the painting of the side-by-side view. It fills the
// view's background, paints each page into its place (or only the page a
// repaint was asked for, once the whole view has been painted), marks a
// pinned page with its icon at both top corners and frames the pages, the
// pressed or active one in red.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/Rect.h"

#include <memory>

class CDualWhiteboardPage;
class CPagePairGeometry;
class KXGraphicsContext;
class KXImage;

class CPagePairPainter
{
public:
    CPagePairPainter(const CPagePairGeometry& geometry, const CAtlArray<CDualWhiteboardPage*>& pages);
    ~CPagePairPainter();
    CPagePairPainter(const CPagePairPainter&) = delete;
    CPagePairPainter& operator=(const CPagePairPainter&) = delete;

    // A new icon replaces the copy of the old one; no icon keeps it.
    void SetPinPageAndIcon(bool pinned, KXImage* icon);
    // The next paint paints every page.
    void NoteFullRedraw() { m_bFullyDrawn = false; }
    // The next paint may paint page index alone, if the view has been
    // painted whole before.
    void NotePageRedraw(int index);
    void AllowPageRedraw(bool allowed) { m_bPartialRedrawAllowed = allowed; }

    // Paints the first count pages, then their frames.
    void Paint(KXGraphicsContext& ctx, CRect dirty, int count, int pressPage, int activePage);
    // The frames of the first count pages; the press page (else the active
    // page) red.
    void DrawPageFrames(KXGraphicsContext& ctx, int count, int pressPage, int activePage) const;

private:
    void DrawPinIcons(KXGraphicsContext& ctx) const;

    const CPagePairGeometry& m_geometry;
    const CAtlArray<CDualWhiteboardPage*>& m_pages;
    std::unique_ptr<KXImage> m_pPinIcon;
    bool m_bPinned = false;
    int m_nPartialRedrawPage = -1;
    bool m_bPartialRedrawAllowed = false;
    bool m_bFullyDrawn = false;
};
