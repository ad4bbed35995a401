// CDockedWnd: the side panel of a document window, a tab widget whose tabs
// hold the page sorter (0), the gallery (1) and the attachments list (2);
// a fourth tab, "toggleSide", is never selected but swaps the panel to the
// other side of the window. The panel remembers a width per content tab and
// keeps it in the document's settings record, switches tab when a drag rests
// on a tab for half a second, and paints a light gradient behind its tabs.
#pragma once

#include <QRectF>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

class CMacOSXVantricaDocument;
class IVantricaDocument;

// What the panel and the window tell the panes of the content tabs; a
// pane that is no such object hears nothing.
class ISidePanelPane
{
public:
    virtual ~ISidePanelPane() = default;
    virtual void OnDocumentChanged(IVantricaDocument* document) = 0;
    // True when the panel is now on the right of the window.
    virtual void OnSidePositionChanged(bool onRight) = 0;
    // The panel's width changed (the page sorter lays out its columns).
    virtual void resizePane() = 0;
    // The page view's focus changed: the selection shows differently.
    virtual void redraw(bool focus) = 0;
    // The window closes; the pane lets go of the document.
    virtual void parentWillClose() = 0;
};

// The window's side of the panel.
class IDockedWndWindow
{
public:
    virtual ~IDockedWndWindow() = default;
    virtual void toggleSideWindowPosition() = 0;
    // A content tab became the selected one.
    virtual void tabViewDidSelectTabViewItem(int index) = 0;
};

// The panel's tab bar: a press on the side-swap tab is reported as a click
// but selects nothing, and drags over the tabs are the panel's.
class CDockedTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit CDockedTabBar(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class CDockedWnd : public QTabWidget
{
    Q_OBJECT

public:
    static constexpr int kPageSorterTab = 0;
    static constexpr int kGalleryTab = 1;
    static constexpr int kAttachmentsTab = 2;
    static constexpr int kToggleSideTab = 3;
    // The identifier of the side-swap tab, held as its page's object name.
    static constexpr const char* kToggleSideIdentifier = "toggleSide";
    // How long a drag rests on a tab before the tab is selected.
    static constexpr int kTabHoverMilliseconds = 500;

    explicit CDockedWnd(QWidget* parent = nullptr);
    ~CDockedWnd() override;

    void setWindow(IDockedWndWindow* window) { m_pWindow = window; }
    void setDocument(CMacOSXVantricaDocument* document) { m_pDocument = document; }
    // The content of tab 0, 1 or 2; other indices are ignored.
    void setTabView(QWidget* view, int tab);
    QWidget* tabContent(int tab) const;
    // The content of a tab as a pane that hears the notices, or none.
    ISidePanelPane* pane(int tab) const;

    // The panel's width for a content tab; the whole points are kept in the
    // document's settings record too. Other tabs answer -1.
    void setWidth(float width, int tab);
    float getWidthForTab(int tab) const;
    // The frame the window gave the panel itself, and the check after the
    // split view resized its panes: a frame the window did not give is the
    // user's, and its width becomes the selected tab's.
    void setCurrentFrame(const QRectF& frame) { m_curFrameRect = frame; }
    QRectF currentFrame() const { return m_curFrameRect; }
    void resize();
    // QWidget's own resize stays reachable beside the check above.
    using QTabWidget::resize;

    void OnDocumentChanged(IVantricaDocument* document);
    void OnSidePositionChanged(bool onRight);

    // Selection as the window and the menus ask for it: the side-swap tab
    // swaps the panel's side instead of becoming selected.
    bool shouldSelectTab(int index);
    bool isToggleSideTab(int index) const;
    void selectTabViewItem(int index);
    void selectFirstTabViewItem() { selectTabViewItem(0); }
    void selectLastTabViewItem() { selectTabViewItem(count() - 1); }
    // The side the tabs are drawn on: East with the panel on the right.
    void setTabSideForPanelOnRight(bool onRight);

    // A drag over the tab bar (positions in the tab bar's coordinates).
    void draggingEntered();
    void draggingUpdated(QPoint position);
    void draggingExited();
    // The hover timer fired.
    void selectCandidateTab();
    // Single-shot; running while a hover waits.
    QTimer* hoverTimer() const { return m_floatTimer; }
    int candidateTab() const { return m_candidateTab; }
    bool hoverTimerFired() const { return m_tabTimerfired; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnCurrentChanged(int index);

    IDockedWndWindow* m_pWindow = nullptr;
    QWidget* m_pagesorterView = nullptr;
    QWidget* m_galleryView = nullptr;
    QWidget* m_attachmentView = nullptr;
    QRectF m_curFrameRect;
    float m_widthPageSorter = 0.0f;
    float m_widthGallery = 0.0f;
    float m_widthAttachement = 0.0f;
    CMacOSXVantricaDocument* m_pDocument = nullptr;
    // Tab indices; -1 for none.
    int m_candidateTab = -1;
    int m_selectedItem = -1;
    bool m_tabTimerfired = true;
    QTimer* m_floatTimer = nullptr;
    // The content tab selected last, which stays selected when the side-swap
    // tab is chosen by other means than the mouse.
    int m_previousTab = 0;
    bool m_bReverting = false;
};
