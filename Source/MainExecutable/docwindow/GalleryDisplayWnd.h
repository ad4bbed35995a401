// CGalleryDisplayWnd: the gallery display area below the gallery panel's
// tree: the items of a folder or a search as thumbnails, the message of a
// search that found nothing, the waiting display, or the offline display.
// It lays out and paints nothing itself: the shown display object (the
// engine's browse display, or one of the message displays) does, into a
// Cairo context over an image that the widget then shows. The widget lives
// in a scroll area that scrolls only vertically; it turns mouse and keys
// into calls of the display, drags items out as file addresses, accepts
// files dropped into the shown folder, and hands edit and menu requests to
// its owner (the gallery panel).
//
// The online resources are not shown in a web view: the area waits while
// their address is being fetched, shows the offline display for the error
// address, and otherwise opens the page in the user's browser once per
// showing while the area stays empty.
//
// Main thread only. The recursive lock guards the display pointers, the
// collections and the shown object, and is held while a display lays out,
// paints or animates.
#pragma once

#include "docwindow/GalleryDisplayArea.h"
#include "docwindow/GalleryWndSink.h"
#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "pageview/DragDetector.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

class CGalleryActivityCollection;
class CGalleryBrowseDisplay;
class CGalleryDisplay;
class CGalleryDisplayWndSink;
class CGalleryFileCollection;
class CGalleryOnlineResources;
class CGalleryStringCollection;
class CGalleryUnsuccessfulOnlineDisplay;
class CGalleryUnsuccessfulSearchDisplay;
class CGalleryWaitDisplay;
class ILinkOpener;
class KXBitmap;
class QMimeData;
class QScrollArea;
struct CGalleryFile;
struct CGalleryObject;

// What the display area asks of the gallery panel.
class IGalleryDisplayOwner
{
public:
    // The shortcut-menu commands the area sends.
    enum class eCommand
    {
        Cut,
        Copy,
        Paste,
        Delete,
        Rename,
        OpenContainingFolder,
    };

    virtual ~IGalleryDisplayOwner() = default;
    // A display asks to open a folder.
    virtual void galleryNotifyChangeFolder(CGalleryObject* object) = 0;
    // Search for the text (a suggestion, quoted).
    virtual void doSearch(const CAtlString& text) = 0;
    // The information panel shows the object (context 1 browse, 2 search).
    virtual void showInfoFor(CGalleryObject* object, int context, bool always) = 0;
    // Context 1 browse, 2 search, 0 otherwise.
    virtual void switchToShortcutMenuContext(int context, CGalleryObject* current,
                                             const CAtlArray<CGalleryObject*>& selection) = 0;
    virtual void displayShortcutMenuForView(QWidget* view) = 0;
    virtual void onShortcutMenu(eCommand command, QWidget* sender) = 0;
    virtual void setDragObjects(CGalleryObject* source, const CAtlArray<CGalleryObject*>& objects) = 0;
    virtual void clearDragObjects() = 0;
    // Adds the dropped files to the target folder; false when it cannot
    // take them.
    virtual bool addFilesFromPasteboard(const QMimeData* data, CGalleryObject* target) = 0;
    // A file of the display was double-clicked: put it on the page.
    virtual bool insertInVantrica(CGalleryFile* file) = 0;
};

class CGalleryDisplayWnd : public QWidget, public IGalleryDisplayArea, public IGalleryNotifyTarget
{
    Q_OBJECT

public:
    // The waiting display's animation step, in milliseconds.
    static constexpr int kAnimationMilliseconds = 84;
    // A repaint request grows by this on every side.
    static constexpr float kInvalidateMargin = 1.0f;

    // Creates the lock and the sink (registered with the engine). The owner
    // and the link opener are not owned; either may be null.
    CGalleryDisplayWnd(IGalleryDisplayOwner* owner, ILinkOpener* opener, QWidget* parent = nullptr);
    ~CGalleryDisplayWnd() override;
    CGalleryDisplayWnd(const CGalleryDisplayWnd&) = delete;
    CGalleryDisplayWnd& operator=(const CGalleryDisplayWnd&) = delete;

    // From now on no engine notification reaches the area.
    void detachFromGallery();
    // Detaches, unregisters from the engine and drops the displays. Called
    // while the widgets around are still whole: unregistering may serve the
    // event loop while other threads finish their deliveries. The
    // destructor does it when nobody did.
    void shutDown();

    // Puts the area into a new scroll area (vertical scrolling only) and
    // returns it.
    QScrollArea* makeScrollArea(QWidget* parent);

    // IGalleryDisplayArea
    void display(CGalleryObject* object) override;
    void showWaitDisplay(const QString& title, const QString& subtitle) override;
    CGalleryObject* currentObject() const override { return m_pCurrentObject; }
    void select(const CAtlArray<CGalleryObject*>& items) override;
    // IGalleryNotifyTarget: only the end of initialisation is handled.
    void galleryNotify(int reason, CAtlArray<CGalleryObject*>* objects) override;

    void clearDisplay();
    CGalleryDisplay* currentDisplay() const { return m_pCurrentDisplay; }
    // The objects the panel asked to select last (tiles or not).
    const CAtlArray<CGalleryObject*>& requestedSelection() const { return m_requestedSelection; }
    // How often an object was shown (display calls).
    int displayCount() const { return m_displayCount; }
    void getAllObjects(CAtlArray<CGalleryObject*>& objects, bool filesOnly);
    bool hasFocus() const { return m_bIsFirstResponder; }
    void setFocusToArea();

    // The frame the area takes for a proposed one: the visible width, and
    // the height the display needs when it needs more than is visible.
    QRect layoutFor(const QRect& proposed);
    // Takes the frame layoutFor gives.
    void setFrame(const QRect& proposed);

    // What the sink forwards from the display objects.
    void galleryInvalidate(const RectF& rect);
    void galleryNotifyChangeFolder(CGalleryObject* object);
    bool galleryAddListItemToVantricaDocument(CGalleryFile* file);
    void galleryDisplayContextMenu(const PointF& point, CGalleryObject* object);
    void gallerySearchFromSuggestion(const CAtlString& text);
    void galleryNotifySelectionChanged(CGalleryObject* object);
    void galleryNotifyChangeLayout();
    void showRenamePanel();
    void openLink(const CAtlString& target);

    // Edit commands.
    void cut();
    void copy();
    void paste();
    void deleteSelection();
    void selectAll();

    // Copy, generic and move for a drag inside the program from a folder
    // whose items may be moved out; copy and generic otherwise.
    Qt::DropActions dragSourceOperations(bool local) const;
    // Whether a drop is taken now (no drag of this area under way, a shown
    // folder that accepts items).
    bool acceptsDrop() const;
    bool isDragging() const { return m_bDragging; }

    // Starts a drag of the data out of the area and waits for its end; the
    // program runs a QDrag, tests record the call.
    std::function<void(QMimeData* data, Qt::DropActions actions)> StartDrag;
    // Reads the online resources' page address (tests answer for it).
    std::function<CAtlString(CGalleryOnlineResources*)> OnlineUrl;
    // The milliseconds clock drag detection reads (tests set another one).
    std::function<DWORD()> Clock;

    // Cursor shapes over links: the link rectangles of the shown display.
    const CAtlArray<RectF>& linkRects() const { return m_linkRects; }
    QTimer* animationTimer() const { return m_timer; }
    // Whether the content at the height is drawn and kept for the next paint.
    bool isDrawnAt(int y) const { return y >= 0 && m_strips.count(y / kStripHeight) > 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void animateTimerTick();
    // Drawing in strips: one strip's content, the strip (drawn when it is
    // not kept), dropping the strips that meet a rectangle (all for a null
    // one), and a repaint of everything.
    void renderStrip(QImage& image, const QRect& area);
    const QImage* stripAt(int index);
    void dropStrips(const QRect& area);
    // Once the event loop is idle after a paint: the strips just above and
    // below the visible ones, so that scrolling finds them drawn.
    void drawNeighbourStrips();
    void refresh();
    void showDisplay(CGalleryDisplay* display);
    void showOnlineResources(CGalleryObject* object);
    void showSearchResults(CGalleryObject* object, KXBitmap* icon);
    void showFolder(CGalleryObject* object, KXBitmap* icon);
    void deleteCollections();
    void scrollToSelectedItem(bool toTop);
    void galleryKeyScroll(int key);
    void galleryChar(unsigned int character);
    void scrollTo(int y);
    RectF visibleRect() const;
    void switchToShortcutMenuContext();
    void leftPress(const PointF& point, bool exclusive, bool drag);
    void decidePendingPress(bool drag);
    void pollDragDetection();
    void startDragOfSelection(const PointF& point);
    void refreshLinkRects();
    bool browseOrSearchShown() const;

    IGalleryDisplayOwner* m_pGalleryWnd;
    ILinkOpener* m_pLinkOpener;
    CGalleryDisplay* m_pCurrentDisplay = nullptr;
    CGalleryBrowseDisplay* m_pBrowseDisplay = nullptr;
    CGalleryBrowseDisplay* m_pSearchDisplay = nullptr;
    CGalleryUnsuccessfulSearchDisplay* m_pUnsuccessfulSearchDisplay = nullptr;
    CGalleryUnsuccessfulOnlineDisplay* m_pUnsuccessfulOnlineDisplay = nullptr;
    CGalleryFileCollection* m_pgfcFiles = nullptr;
    CGalleryActivityCollection* m_pgacActivities = nullptr;
    CGalleryStringCollection* m_pgscSuggestions = nullptr;
    CGalleryObject* m_pCurrentObject = nullptr;
    CGalleryWaitDisplay* m_pWaitDisplay = nullptr;
    std::unique_ptr<CGalleryDisplayWndSink> m_pSink;
    bool m_bDragging = false;
    QTimer* m_timer = nullptr;
    std::recursive_mutex m_lock;
    bool m_bIsFirstResponder = false;
    // The scroll area (read through scrollArea(), which answers none while
    // it is being destroyed).
    QPointer<QWidget> m_scrollWidget;
    QScrollArea* scrollArea() const;
    CAtlArray<RectF> m_linkRects;
    static constexpr int kStripHeight = 128;
    static constexpr qsizetype kStripBudgetBytes = 16 * 1024 * 1024;
    std::map<int, QImage> m_strips;
    QTimer* m_neighbourTimer = nullptr;
    bool m_bSettingFrame = false;
    int m_displayCount = 0;
    CAtlArray<CGalleryObject*> m_requestedSelection;
    // The online page was opened for the entry shown now.
    bool m_bOnlinePageOpened = false;

    // A left press waiting for drag detection: its point and selection mode.
    CDragDetector m_dragDetector;
    QTimer* m_dragTimer = nullptr;
    PointF m_pendingPoint;
    QPointF m_dragStartScreen;
    bool m_bPendingExclusive = true;
    int m_clickCount = 0;
};
