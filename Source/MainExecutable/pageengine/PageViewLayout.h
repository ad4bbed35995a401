// CPageViewLayout: the page in the view. From the document's zoom ratio and
// the view's size it works out the raw zoom, makes the page tall enough to
// fill the view, keeps the visible part on the page and says whether the
// view needs a horizontal scroll bar. It also places the extend-page
// button at the bottom of the view and tells whether a point is on it.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/Rect.h"
#include "pageengine/PageExpandButton.h"

class IDocumentUIState;
class INotePageController;
class INotePageModel;
class IPlatformServices;
class KXGraphicsContext;

class CPageViewLayout
{
public:
    explicit CPageViewLayout(const CAtlString& expandCaption) : m_expandButton(expandCaption) {}

    // The services of the page; any may be null, and the layout then does
    // what it can without it.
    void Attach(IDocumentUIState* state, INotePageModel* model, INotePageController* controller,
                IPlatformServices* platform);

    void SetViewSize(int width, int height);
    // View pixels per page unit.
    float GetRawZoom() const { return m_fRawZoom; }
    void SetRawZoom(float zoom) { m_fRawZoom = zoom; }
    bool HasHorizontalScrollBar() const { return m_bHorzScrollBar; }

    // The page's height in page units (0 without a page); the setting goes
    // through the page controller, which redraws.
    int GetPageHeight() const;
    void SetPageHeight(int height);
    // Fits the page into the view for the zoom ratio; with shrinkPage a page
    // taller than the view needs may lose height.
    void FitPageToView(bool shrinkPage);
    // Scrolls the visible part down to the page's bottom.
    void ScrollToPageBottom();

    CPageExpandButton& ExpandButton() { return m_expandButton; }
    // The extend-page button, in view pixels; empty in whole-page zoom.
    CRect GetBottomExpandButtonRect() const;
    // The button's own test, without the screen shade: the page bottom is in
    // view and the point is on the button.
    bool IsOnExpandButton(tagPOINT pt) const;
    // Shown and clickable: also not hidden under the screen shade.
    bool IsExpandButtonActive() const;
    bool IsPointOnActiveExpandButton(tagPOINT pt) const;
    bool IsScreenShadeCoveringPageBottom() const;
    // Paints the button's caption when it is active, greyed on a full page.
    void DrawBottomExpandButton(KXGraphicsContext& ctx) const;

private:
    IDocumentUIState* m_pDocumentUIState = nullptr;
    INotePageModel* m_pNotePageModel = nullptr;
    INotePageController* m_pNotePageController = nullptr;
    IPlatformServices* m_pPlatformServices = nullptr;
    int m_nViewWidth = 0;
    int m_nViewHeight = 0;
    bool m_bHorzScrollBar = false;
    float m_fRawZoom = 1.0f;
    CPageExpandButton m_expandButton;
};
