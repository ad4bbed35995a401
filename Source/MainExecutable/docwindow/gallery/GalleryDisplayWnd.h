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
// The widget puts together its parts: the displays shown (with the lock
// that guards them), the strips of drawing kept between paints, the press
// waiting for drag detection, the commands handed to the owner, the drag
// and drop, and the links. Main thread only.
#pragma once

#include "docwindow/gallery/GalleryDisplayArea.h"
#include "docwindow/gallery/GalleryDisplayCommands.h"
#include "docwindow/gallery/GalleryDisplayDragDrop.h"
#include "docwindow/gallery/GalleryDisplayLinks.h"
#include "docwindow/gallery/GalleryDisplayScroller.h"
#include "docwindow/gallery/GalleryDisplaySet.h"
#include "docwindow/gallery/GalleryPendingPress.h"
#include "docwindow/gallery/GalleryStripCache.h"
#include "docwindow/gallery/GalleryWndSink.h"
#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <memory>

class CGalleryDisplay;
class CGalleryDisplayWndSink;
class ILinkOpener;
class KXBitmap;
class QScrollArea;
struct CGalleryObject;

class CGalleryDisplayWnd : public QWidget, public IGalleryDisplayArea, public IGalleryNotifyTarget
{
    Q_OBJECT

public:
    // Creates the sink (registered with the engine). The owner and the
    // link opener are not owned; either may be null.
    CGalleryDisplayWnd(IGalleryDisplayOwner* owner, ILinkOpener* opener, QWidget* parent = nullptr);
    ~CGalleryDisplayWnd() override;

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
    CGalleryObject* currentObject() const override { return m_displays.object(); }
    void select(const CAtlArray<CGalleryObject*>& items) override;
    // IGalleryNotifyTarget: only the end of initialisation is handled.
    void galleryNotify(int reason, CAtlArray<CGalleryObject*>* objects) override;

    void clearDisplay();
    void getAllObjects(CAtlArray<CGalleryObject*>& objects, bool filesOnly);
    bool hasFocus() const { return m_bIsFirstResponder; }
    void setFocusToArea();
    void selectAll();

    // The frame the area takes for a proposed one: the visible width, and
    // the height the display needs when it needs more than is visible.
    QRect layoutFor(const QRect& proposed);
    // Takes the frame layoutFor gives.
    void setFrame(const QRect& proposed);

    // What the sink forwards from the display objects (the rest goes to
    // the commands and the links).
    void galleryInvalidate(const RectF& rect);
    void galleryNotifyChangeLayout();
    // Shows the waiting display and searches for the suggestion, quoted.
    void gallerySearchFromSuggestion(const CAtlString& text);

    // The parts.
    const CGalleryDisplaySet& displays() const { return m_displays; }
    CGalleryDisplayCommands& commands() { return m_commands; }
    CGalleryDisplayDragDrop& dragDrop() { return m_dragDrop; }
    CGalleryDisplayLinks& links() { return m_links; }
    CGalleryPendingPress& press() { return m_press; }
    // The drawing kept for the next paint.
    const CGalleryStripCache& strips() const { return m_strips; }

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
    // One strip's content.
    void renderStrip(QImage& image, const QRect& area);
    // Once the event loop is idle after a paint: the strips just above and
    // below the visible ones, so that scrolling finds them drawn.
    void drawNeighbourStrips();
    // A repaint of everything.
    void refresh();
    void showOnlineResources(CGalleryObject* object);
    void showFolder(CGalleryObject* object, KXBitmap* icon);
    // The press decided: handed to the display, and a drag started.
    void leftPress(const PointF& point, bool exclusive, bool drag);
    // The scroll area (none while it is being destroyed).
    QScrollArea* scrollArea() const;

    std::unique_ptr<CGalleryDisplayWndSink> m_pSink;
    CGalleryDisplaySet m_displays;
    CGalleryDisplayCommands m_commands;
    CGalleryDisplayDragDrop m_dragDrop;
    CGalleryDisplayLinks m_links;
    CGalleryStripCache m_strips;
    CGalleryPendingPress m_press;
    CGalleryDisplayScroller m_scroller;
    QPointer<QWidget> m_scrollWidget;
    QTimer* m_neighbourTimer = nullptr;
    bool m_bIsFirstResponder = false;
    bool m_bSettingFrame = false;
};
