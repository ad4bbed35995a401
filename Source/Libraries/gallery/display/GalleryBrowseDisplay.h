// CGalleryBrowseDisplay: the content of one gallery folder (or a search
// result, or any list of folders and items) as the folder header above up
// to six category headings, each with a grid of tiles. It adds the
// categories, the grid, the painting of the whole content, rubber-band
// selection, keyboard moves and type-ahead by first letter. The gallery
// core also builds one, unpainted, to walk items in display order.
#pragma once

#include "gallery/display/GalleryDisplay.h"

class CGalleryActivityCollection;
class CGalleryFileCollection;

class CGalleryBrowseDisplay : public CGalleryDisplay
{
public:
    // The header's title and icon; the six categories, all expanded.
    CGalleryBrowseDisplay(const CAtlString& title, KXBitmap* icon);
    ~CGalleryBrowseDisplay() override;

    void SelectAll() override;
    int ScrollToSelectedItem(const RectF& visible, const float& contentHeight, bool toTop) override;
    HRESULT OnKeyScroll(tagGALLERYKEY key, const RectF& visible, const float& contentHeight,
                        int& scrollPosition) override;
    HRESULT OnChar(unsigned int character) override;
    void OnPaint(KXGraphicsContext* context, const RectF& invalid) override;
    void OnMouseMove(const PointF& point) override;
    void OnLButtonUp(const PointF& point) override;
    void OnRButtonDown(const PointF& point) override;
    void OnLButtonDown(const PointF& point, bool exclusive, bool drag) override;
    void OnLButtonDblClk(const PointF& point) override;
    void OnRButtonUp(const PointF& point) override;
    void LayoutItems(KXGraphicsContext* context, const RectF& bounds, SizeF& size) override;
    CGalleryObject* GetSelectedTitleRect(RectF& rect) override;
    bool IsRubberBanding() const override { return m_bRubberBanding; }

    // Replaces the tiles: the folders, then the items (either may be null).
    void SetDisplayInfo(CGalleryActivityCollection* folders, CGalleryFileCollection* files);
    void AddGalleryFile(CGalleryFile* file);
    // The callback for every tile's object, category by category; the first
    // non-zero answer stops the walk and is returned.
    long EnumItems(unsigned int context, long (*callback)(unsigned int, CGalleryObject*));
    CCategoryData* GetItemCategory(CItemData* item);
    // -1 when no category has the type.
    int GetCategoryIndex(CGalleryFormatInfo::eGalleryFormatInfoCategoryType type);
    // The shown category whose collapse box holds the point.
    CCategoryData* GetCategoryFromPoint(const PointF& point);
    CItemData* GetFirstVisibleItem();
    CItemData* GetFirstSelectedVisibleItem();
    // The next tile of the category whose label starts with the letter.
    CItemData* GetItemByLetter(CCategoryData* category, const CAtlString& letter, bool fromStart);

    CAtlArray<CCategoryData*> m_categories;
    bool m_bRubberBanding = false;
    PointF m_rubberBandStart;
    RectF m_rubberBandRect;

private:
    // "1 item" or "%d items" of the tile count.
    void SetItemCountText();
};
