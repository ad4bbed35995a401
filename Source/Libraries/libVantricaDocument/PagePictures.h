// CPagePictures: one page drawn: into any context (the page view, picture
// export), as a picture file, and as the cached thumbnails the page sorter
// and the gallery show, with the page-sorter cell around them. Part of the
// page model (CNotePageModel), whose page it draws; the page itself is
// drawn by DrawPageHelper so that every caller draws it the same way.
#pragma once

#include "drawing/Color.h"
#include "foundation/Rect.h"
#include "foundation/WinTypes.h"

#include <memory>

class CNotePageModel;
class COrvelFilePath;
class KXBitmap;
class KXGraphicsContext;

// The page sorter's thumbnails are this high, whatever the page's height.
constexpr int kThumbnailHeight = 60;

class CPagePictures
{
public:
    explicit CPagePictures(const CNotePageModel& page);
    CPagePictures(const CPagePictures&) = delete;
    CPagePictures& operator=(const CPagePictures&) = delete;
    ~CPagePictures();

    // The page fitted to the rectangle, drawn at the context's origin.
    void DrawPage(KXGraphicsContext* context, CRect rect) const;
    // The page as a picture file of at most width by height pixels, its
    // format chosen by the extension; the writer's failure is returned.
    [[nodiscard]] HRESULT SaveToImage(const COrvelFilePath& path, int width, int height, bool staticDrawing) const;

    int GetThumbnailWidth() const { return m_thumbnailWidth; }
    // Redraws the 60-pixel-high thumbnail.
    void SynchronizeThumbnailBitmap();
    // Fits the thumbnail's size to the page at once but leaves its redraw
    // to the next reader: a page of thousands of strokes takes a good part
    // of a second to draw, far too long to repeat for every stroke added.
    void InvalidateThumbnailBitmap();
    // Up to date: redrawn first when it was out of date.
    KXBitmap* GetThumbnailBitmap();
    // Where the thumbnail sits in a page-sorter cell: centred across, at the top.
    CRect Get80x60ThumbnailRect(CRect cell) const;
    // Draws a page-sorter cell; the second rectangle is not read. Returns
    // where the thumbnail went.
    CRect Draw80x60Thumbnail(KXGraphicsContext* context, CRect cell, Color fill, Color frame, bool selected, CRect,
                             UINT pageNumber);
    CRect Draw80x60Thumbnail(KXGraphicsContext* context, CRect cell, COLORREF fill, COLORREF frame, bool selected,
                             CRect other, UINT pageNumber);
    static void DrawOutlinedPageNumber(KXGraphicsContext* context, CRect rect, UINT pageNumber);

    // Redraws the thumbnail of any size; it is kept while its size stays.
    void SynchronizeMultiSizeThumbnail(int width, int height, bool keepProportions);
    KXBitmap* GetMultiSizeThumbnail() const { return m_multiSize.get(); }
    void DeleteMultiSizeThumbnail();
    CRect GetMultiSizeThumbnailRect(CRect cell) const;
    // 0xFFFFFFFF for the fill or the frame draws none.
    CRect DrawMultiSizeThumbnail(KXGraphicsContext* context, CRect cell, COLORREF fill, COLORREF frame);

private:
    // Gives the thumbnail the width of the page's shape; the scale of page
    // units to thumbnail pixels.
    float FitThumbnailToPage();
    void DrawAnnotationsOnThumbnail(KXGraphicsContext& context, bool shade) const;

    const CNotePageModel& m_page;
    int m_thumbnailWidth = 80;
    bool m_thumbnailStale = false;
    std::unique_ptr<KXBitmap> m_thumbnail;
    std::unique_ptr<KXBitmap> m_multiSize;
};
