// CDualWhiteboardPage: one page of the side-by-side view. It is a whole page
// object (model, controller, layer chain, selection) without a view of its
// own: the side-by-side object places it in one half of the shared view,
// paints it into its rectangle at its own scale and scroll offset and hands
// it pointer calls already in page units. So the page gives up the view
// geometry of the single page (no zoom, scroll bars, resizing or drawing of
// its own), sends redraw requests, conversions and menus through its
// parent, and carries an extend-page layer on top of its chain in place of
// the single page's button.
#pragma once

#include "drawing/RectF.h"
#include "pageengine/WhiteboardPage.h"

class CDualWhiteboard;
class CExtendPageLayer;

class CDualWhiteboardPage : public CWhiteboardPage
{
public:
    // Width of every page in page units.
    static const int PAGE_WIDTH;

    explicit CDualWhiteboardPage(const tagWBStrings& strings);
    ~CDualWhiteboardPage() override = default;

    void SetParentDualWhiteboard(CDualWhiteboard* parent) { m_pParentDualWhiteboard = parent; }
    void setCanDrawFlash(bool canDraw) { m_bCanDrawFlash = canDraw; }
    // Sets the transform that maps from (page units) onto to (view pixels)
    // and keeps the scale as the render zoom. Heights are not used: the
    // scale follows the widths.
    void PrepareForDrawingRectInRect(KXGraphicsContext& ctx, const RectF& from, const RectF& to);
    // Paints the page's part from into the view rectangle to, with the
    // page's border.
    void DrawRectInRect(KXGraphicsContext& ctx, const RectF& from, const RectF& to);
    // Ends text editing with the view origin and scale of the page's
    // rectangle; true when an edit was ended.
    bool FinishAnyTextEditing(tagPOINT origin, float factor);
    using CWhiteboardPage::FinishAnyTextEditing;
    CExtendPageLayer* GetExtendPageLayer() const { return m_pExtendPageLayer; }

    // IWhiteboardPage3 and IWhiteboardPageUtilities
    RectF TranslateFromActivePageToScreen(RectF rect) override;
    RectF TranslateFromScreenToActivePage(RectF rect) override;
    void DrawPage(KXGraphicsContext& ctx, CRect dirty) override;
    float GetRawZoom() override { return 1.0f; }
    float GetRenderZoom() override { return m_layout.GetRawZoom(); }
    bool ShouldThisPageRenderFlash() override { return m_bCanDrawFlash; }
    void OnViewWindowResize(int width, int height) override;
    void OnVisiblePartOfDocumentChanged(CRect visible) override;
    void OnNotifyThatDocumentChanged(const tagRECT* changed) override;
    void RecalculateScrollBarsAndZoom(bool shrinkPage) override;
    HRESULT ExpandPage(int amount, bool scrollToBottom) override;
    void RequestPageRedraw(CRect rect) override;
    bool InvokeDragAndDrop(CAnnotationArray& objects) override;
    CComPtr<IRichEditWrapper> StartEditingText(CComPtr<IAnnotation4Base>& text) override;
    HRESULT ShowUnlockMenu(tagPOINT point) override;
    HRESULT ShowClonerMenu(tagPOINT point) override;
    int ShowBackgroundContextMenu(tagPOINT point) override;
    HRESULT ShowContextMenu(tagCONTEXT_MENU_SETTINGS* settings, tagPOINT point) override;

protected:
    // The single page's chain with the extend-page layer on top.
    void BuildLayerChain(IAppWindowInformation* window) override;

private:
    // Initialised, and both rectangles have a width.
    bool CanDrawInto(const RectF& from, const RectF& to) const;
    // A page point in view pixels, through the parent's active page.
    tagPOINT ToScreen(tagPOINT point);

    bool m_bCanDrawFlash = true;
    CDualWhiteboard* m_pParentDualWhiteboard = nullptr;
    CExtendPageLayer* m_pExtendPageLayer = nullptr;
};
