// The gallery display area's own displays, beside the engine's browse
// display: the waiting display (a header whose icon is a turning progress
// indicator), the offline display (a header and a message) and the display
// of a search that found nothing (spelling suggestions that search again,
// then a "See Also" category with the online search and the tips page).
// Their links are CHyperlinkData records: laid out, painted and hit-tested
// here, opened through the display window. Main thread only; the display
// area holds its lock while it lays out, paints or animates them.
#pragma once

#include "drawing/Color.h"
#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "gallery/display/GalleryDisplay.h"

class CGalleryStringCollection;
class KXBitmap;
class KXFont;
class KXGraphicsContext;

// One link: its text, the address it opens (empty for a suggestion, which
// searches again), an optional icon before the text, its font and colour.
struct CHyperlinkData
{
    static constexpr float BITMAP_SIZE = 16.0f;
    static constexpr float BITMAP_PAD = 3.0f;

    CHyperlinkData(const CAtlString& text, const CAtlString& target, KXBitmap* icon, KXFont* font, Color colour)
        : m_text(text), m_target(target), m_pIcon(icon), m_pFont(font), m_colour(colour)
    {}

    // Places the link at the origin (its right edge there when right to
    // left); a text wider than maxWidth gets that width and two lines.
    void SetRect(KXGraphicsContext* context, const PointF& origin, float maxWidth, bool rightToLeft, RectF& rect);
    void OnPaint(KXGraphicsContext* context, const RectF& invalid);
    // Strictly inside on all four sides.
    bool IsPointOnLink(const PointF& point) const;

    CAtlString m_text;
    CAtlString m_target;
    KXBitmap* m_pIcon;
    KXFont* m_pFont;
    Color m_colour;
    bool m_bRightToLeft = false;
    RectF m_rect;
};

// The address of the online content portal's search for a text; the text
// is one percent-encoded value, whatever it holds.
CAtlString GalleryOnlineSearchAddress(const CAtlString& searchText);

class CGalleryWaitDisplay : public CGalleryDisplay
{
public:
    CGalleryWaitDisplay(const CAtlString& title, KXBitmap* icon) : CGalleryDisplay(title, icon) {}
    ~CGalleryWaitDisplay() override = default;

    void OnPaint(KXGraphicsContext* context, const RectF& invalid) override;
    void SetDisplayInfo(const CAtlString& subtitle) { m_subtitle = subtitle; }
    // Repaints the header icon, where the indicator turns.
    void Animate();
};

class CGalleryUnsuccessfulOnlineDisplay : public CGalleryDisplay
{
public:
    CGalleryUnsuccessfulOnlineDisplay(const CAtlString& title, KXBitmap* icon);
    ~CGalleryUnsuccessfulOnlineDisplay() override = default;

    void OnPaint(KXGraphicsContext* context, const RectF& invalid) override;
    void LayoutItems(KXGraphicsContext* context, const RectF& bounds, SizeF& size) override;

    RectF m_messageRect;
    CAtlString m_message;
};

class CGalleryUnsuccessfulSearchDisplay : public CGalleryDisplay
{
public:
    CGalleryUnsuccessfulSearchDisplay(const CAtlString& title, KXBitmap* icon);
    ~CGalleryUnsuccessfulSearchDisplay() override;

    void OnPaint(KXGraphicsContext* context, const RectF& invalid) override;
    void OnMouseMove(const PointF& point) override;
    void OnLButtonUp(const PointF&) override {}
    void OnRButtonDown(const PointF&) override {}
    void OnLButtonDown(const PointF& point, bool exclusive, bool drag) override;
    void OnLButtonDblClk(const PointF&) override {}
    void OnRButtonUp(const PointF&) override {}
    void LayoutItems(KXGraphicsContext* context, const RectF& bounds, SizeF& size) override;
    void DeleteAllItems() override;
    void GetHyperlinks(CAtlArray<CHyperlinkData*>& links) override;

    // The suggestions (may be null) as links, then the online search for
    // the text and the tips page.
    void SetDisplayInfo(const CAtlString& searchText, CGalleryStringCollection* suggestions);
    void DrawSuggestion(KXGraphicsContext* context);
    CHyperlinkData* GetHyperlinkFromPoint(const PointF& point);

    CCategoryData* m_pSeeAlso;
    CAtlString m_label;
    RectF m_labelRect;
    uint32_t m_suggestionCount = 0;
    CAtlArray<CHyperlinkData*> m_links;
};
