// CGalleryDisplay: the model of the gallery window's content area. A folder
// header (icon, bold title, second line) above tiles, one tile per gallery
// object, laid out, painted into a KXGraphicsContext, selected, hit-tested
// and driven by the window's mouse and key events. It never touches the
// window toolkit: whatever the window must do goes through
// IGalleryDisplayWnd. Concrete displays (the browse display, the window's
// own) provide OnPaint and reuse the header, the tile drawing and the
// selection kept here.
//
// Coordinates are floats in the display's own space, y down from the top
// left of the content; the window scrolls and clips. Layout constants,
// fonts, colours and pictures come from CGallery::GetDisplayResources().
// Main thread only.
#pragma once

#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"
#include "gallery/model/GalleryFormatInfo.h"

class KXBitmap;
class KXBrush;
class KXFont;
class KXGraphicsContext;
struct CGalleryActivity;
struct CGalleryFile;
struct CGalleryObject;
struct CHyperlinkData;

// The keys the window hands to OnKeyScroll; 4, 5, 8 and 9 are not acted on.
enum tagGALLERYKEY : int32_t {
    eGalleryKeyLeft = 0,
    eGalleryKeyRight = 1,
    eGalleryKeyUp = 2,
    eGalleryKeyDown = 3,
    eGalleryKeyPageUp = 6,
    eGalleryKeyPageDown = 7,
    eGalleryKeyHome = 10,
    eGalleryKeyEnd = 11,
};

// What a display asks of the gallery window.
class IGalleryDisplayWnd
{
public:
    virtual ~IGalleryDisplayWnd() = default;
    // Repaint this rectangle of the display.
    virtual void Invalidate(RectF rect) = 0;
    // The user opened a folder tile: browse into it.
    virtual void NotifyChangeFolder(CGalleryObject* folder) = 0;
    // The user opened a file tile: insert the file into the document.
    virtual void AddListItemToVantricaDocument(CGalleryFile* file) = 0;
    // The shortcut menu at the point, for the object (null: the empty area).
    virtual void DisplayContextMenu(const PointF& point, CGalleryObject* object) = 0;
    // The object was selected or deselected.
    virtual void NotifySelectionChange(CGalleryObject* object) = 0;
    // The pointer shape, for displays that draw links of their own.
    virtual void SetGalleryCursor(unsigned int cursor) = 0;
    virtual void SearchFromSuggestion(const CAtlString& text) = 0;
    // Open a document or web address.
    virtual void OpenFile(const CAtlString& target, const CAtlString& other) = 0;
    virtual void OpenControlPanel(const CAtlString& name) = 0;
    virtual bool HaveControlPanelInfo() = 0;
    // Edit the object's title in place over the rectangle.
    virtual void ShowRenameDialog(CGalleryObject* object, const RectF& rect) = 0;
    // A category was expanded or collapsed: lay out and repaint.
    virtual void NotifyChangeLayout() {}
};

class CGalleryDisplay
{
public:
    // One tile.
    class CItemData
    {
    public:
        // Empty rectangles and title, a default format, not selected; for an
        // object, its title in the current language and its format.
        explicit CItemData(CGalleryObject* object);
        CItemData(const CItemData&) = default;
        CItemData& operator=(const CItemData&) = default;

        // The file's thumbnail for a file tile (null when it has no
        // preview), the fallback thumbnail for any other tile.
        KXBitmap* GetImage() const;
        // Whether the one-letter text starts the title, ignoring case; for
        // an empty title a space does, else the sort override's first
        // character.
        bool LabelStartsWithLetter(const CAtlString& letter) const;
        // The format of the object's metadata; a category of 0 becomes
        // related folders for a folder and interactive for anything else.
        void SetFormatInfo();
        // The title's text taken again from the metadata.
        void SetTitleFromObject();
        RectF GetTitleRectForEditing() const;
        bool IsPointOnTitle(const PointF& point) const;

        RectF m_rect;
        RectF m_titleRect;
        CAtlString m_title;
        CGalleryObject* m_pObject = nullptr;
        bool m_bSelected = false;
        CGalleryFormatInfo m_format;
    };

    // One category of the browse display.
    class CCategoryData
    {
    public:
        CCategoryData(CGalleryFormatInfo::eGalleryFormatInfoCategoryType type, const CAtlString& title)
            : m_title(title), m_type(type)
        {}

        CAtlString m_title;
        int m_count = 0;
        RectF m_rect;
        CGalleryFormatInfo::eGalleryFormatInfoCategoryType m_type;
        bool m_bCollapsed = false;
    };

    // The header's title and icon (not owned, may be null).
    CGalleryDisplay(const CAtlString& title, KXBitmap* icon);
    // Mirrors the pictures back when the display was right to left, then
    // destroys the tiles.
    virtual ~CGalleryDisplay();
    CGalleryDisplay(const CGalleryDisplay&) = delete;
    CGalleryDisplay& operator=(const CGalleryDisplay&) = delete;

    // Appends (without emptying) the object of every tile; with filesOnly,
    // only items.
    virtual void GetAllObjects(CAtlArray<CGalleryObject*>& objects, bool filesOnly);
    // The selected objects in the order they were selected.
    virtual void GetSelectedObjects(CAtlArray<CGalleryObject*>& objects);
    // No selection notifications for these two.
    virtual void SelectAll();
    virtual void DeselectAll();
    virtual void SetDisplayWnd(IGalleryDisplayWnd* window);
    // The new vertical scroll position, -1 for none.
    virtual int ScrollToSelectedItem(const RectF& visible, const float& contentHeight, bool toTop);
    virtual HRESULT OnKeyScroll(tagGALLERYKEY key, const RectF& visible, const float& contentHeight,
                                int& scrollPosition);
    virtual HRESULT OnChar(unsigned int character);
    virtual void OnPaint(KXGraphicsContext* context, const RectF& invalid) = 0;
    virtual void OnMouseMove(const PointF& point);
    virtual void OnLButtonUp(const PointF& point);
    virtual void OnRButtonDown(const PointF& point);
    // exclusive: the click replaces the selection; drag: the press has
    // turned into a drag.
    virtual void OnLButtonDown(const PointF& point, bool exclusive, bool drag);
    virtual void OnLButtonDblClk(const PointF& point);
    virtual void OnRButtonUp(const PointF& point);
    // Lays out the folder header for the bounds; size gets the bounds'
    // width (subclasses set the height).
    virtual void LayoutItems(KXGraphicsContext* context, const RectF& bounds, SizeF& size);
    // Takes the object's title again and measures its tile where it is: the
    // area to repaint, empty when no tile shows the object.
    virtual RectF OnItemPropertiesChanged(KXGraphicsContext* context, CGalleryObject* object);
    virtual void DeleteAllItems();
    virtual void SetFocus(bool focus);
    virtual void GetHyperlinks(CAtlArray<CHyperlinkData*>& links);
    virtual CGalleryObject* GetSelectedTitleRect(RectF& rect);
    // The object of the tile whose rectangle holds the point.
    virtual CGalleryObject* GetObjectFromPoint(const PointF& point);
    // A rubber band is being dragged out (the browse display's).
    virtual bool IsRubberBanding() const { return false; }
    virtual void ExpandCategoryAsNecessary(CGalleryFormatInfo::eGalleryFormatInfoCategoryType type);

    // E_FAIL when no tile shows the object.
    HRESULT SelectObject(CGalleryObject* object, bool exclusive);
    // Replaces the selection; E_FAIL unless some object has a tile.
    HRESULT SelectObjects(CAtlArray<CGalleryObject*>& objects);
    // The rectangle of the tile at index; the second argument is not read.
    HRESULT GetItemRect(unsigned long index, unsigned long unused, RectF& rect);
    CGalleryFormatInfo::eGalleryFormatInfoCategoryType GetObjectCategory(CGalleryObject* object);
    // 0 also for null and for a record that is not a tile here.
    UINT GetItemIndex(CItemData* item);

    // The first tile, in display order, whose rectangle (or, with
    // dropdowns, context button) holds the point.
    CItemData* GetItemFromPoint(const PointF& point, bool dropdowns);
    // The first tile hit by ten points a third of a tile apart from the
    // point, along y when vertical, backwards unless forward.
    CItemData* GetItemFromPointIncrement(const PointF& point, bool vertical, bool forward);
    void SelectionChange(CItemData* item, bool exclusive, bool drag);
    void SelectItem(CItemData* item);
    void DeselectItem(CItemData* item);
    // Every tile meeting the rectangle takes the state; no notifications.
    void SetSelectionInRect(const RectF& rect, bool select);
    // Right to left mirrors the header icon and the shared expand picture
    // in place, for as long as the flag stays set.
    void SetUIRightToLeft(bool rightToLeft);

    // Measuring.
    float MeasureHeightOfTextLine(KXGraphicsContext* context);
    void SetCategoryRect(CCategoryData* category, const RectF& bounds, float& y);
    static RectF GetItemPictureRect(const CItemData* item);
    // Tiles are laid out and painted by CGalleryTiles.

    // Drawing.
    static void DrawString(KXGraphicsContext* context, const CAtlString& text, const RectF& rect, KXFont* font,
                           KXBrush* brush, bool wrap, bool centre);
    void DrawCategory(CCategoryData* category, KXGraphicsContext* context, bool expander);
    void DrawFolderHeader(KXGraphicsContext* context, const RectF& rect);

    // The part of a text that can be shown in a tile's two lines or a
    // header's width: measuring and drawing cost what is shown, however
    // long the text.
    static CAtlString ShownText(const CAtlString& text, int limit);
    static constexpr int kShownTileTextUnits = 256;
    static constexpr int kShownLineTextUnits = 2048;

protected:
    void InvalidateItem(const CItemData* item);
    // Drops the tiles whose flag was cleared from the selection list.
    void RemoveDeselectedFromList();

public:
    CAtlArray<CItemData*> m_items;
    CAtlArray<CItemData*> m_selectedItems;
    KXBitmap* m_pIcon;
    CAtlString m_title;
    CAtlString m_subtitle;
    IGalleryDisplayWnd* m_pDisplayWnd = nullptr;
    float m_lineHeight2 = 0.0f;
    float m_headerHeight = 0.0f;
    float m_headerWidth = 0.0f;
    RectF m_titleRect;
    RectF m_subtitleRect;
    RectF m_iconRect;
    bool m_bHasFocus = false;
    bool m_bRightToLeft = false;
};
