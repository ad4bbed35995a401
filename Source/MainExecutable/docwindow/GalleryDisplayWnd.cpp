/*
 * Shows the gallery's selected object as one of five display objects (browse, search results,
 * unsuccessful search, unsuccessful online, wait) and feeds them the collections they draw from.
 * The area lays the current display out at the scroll area's viewport width to set its own height,
 * paints it through Cairo into cached full-width strips, and passes keys, mouse input, drags and
 * commands to the display or to the owning gallery window. Displays reach back to this area only
 * through the sink, which shutDown detaches before any display is deleted. The recursive m_lock
 * guards the display pointers and collections; gallery data is read under CGalleryReadScope, taken
 * after m_lock wherever both are held. A left press is held back until a release, a move or a 20
 * ms poll decides whether it starts a drag.
 */
#include "docwindow/GalleryDisplayWnd.h"

#include "docwindow/GalleryDisplayWndSink.h"
#include "docwindow/GalleryMessageDisplays.h"
#include "docwindow/LinkOpener.h"
#include "drawing/CairoPointers.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "foundation/SystemCalls.h"
#include "gallery/Gallery.h"
#include "gallery/GalleryActivity.h"
#include "gallery/GalleryBrowseDisplay.h"
#include "gallery/GalleryCollections.h"
#include "gallery/GalleryDisplayResources.h"
#include "gallery/GalleryFile.h"
#include "gallery/GalleryGlobals.h"
#include "gallery/GalleryManifest.h"
#include "gallery/GallerySearchResults.h"
#include "gallery/GalleryStringCollection.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

// Passed to SetSmoothingMode before the current display paints a strip.
constexpr eKXSmoothingMode kDisplayAntiAliased = 2;
// Shortcut-menu contexts.
constexpr int kBrowseContext = 1;
// switchToShortcutMenuContext passes 0 for any display other than these two, and
// galleryNotifySelectionChanged passes kSearchContext for anything but the browse display.
constexpr int kSearchContext = 2;

// Converts integer Qt coordinates to floats without rounding; PointFromQ below does the same for
// points.
RectF RectFromQ(const QRect& rect)
{
    return RectF(static_cast<float>(rect.x()), static_cast<float>(rect.y()), static_cast<float>(rect.width()),
                 static_cast<float>(rect.height()));
}

PointF PointFromQ(const QPointF& point)
{
    return PointF(static_cast<float>(point.x()), static_cast<float>(point.y()));
}

// A one-pixel surface for measuring text while laying out.
struct CMeasuringContext
{
    CMeasuringContext()
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)), cr(cairo_create(surface.get())),
          context(cr.get())
    {}
    // The members are declared in creation order, so cr is made from surface and context from cr,
    // and destruction runs the other way: context, then cr, then surface.
    std::unique_ptr<cairo_surface_t, CairoDeleter> surface;
    std::unique_ptr<cairo_t, CairoDeleter> cr;
    KXGraphicsContext context;
};

// The folder that holds a collection's XML file, by its own name.
CAtlString ManifestFolderTitle(CGalleryObject* object)
{
    // Only manifest objects come here: showFolder checks the type before calling this.
    const char16_t* xml = static_cast<CGalleryManifest*>(object)->GetXmlPath();
    if (xml == nullptr)
        return object->GetDisplayTitle();
    // The XML file's parent directory name: a path such as /lib/Animals/collection.xml gives
    // "Animals".
    return AtlStringFromQ(QFileInfo(QStringFromAtl(CAtlString(xml))).dir().dirName());
}

} // namespace

// Clock, OnlineUrl and StartDrag are replaceable hooks; the defaults set here use the tick count,
// the resources' own URL and a real QDrag.
CGalleryDisplayWnd::CGalleryDisplayWnd(IGalleryDisplayOwner* owner, ILinkOpener* opener, QWidget* parent)
    : QWidget(parent), m_pGalleryWnd(owner), m_pLinkOpener(opener)
{
    // The sink exists before any display, since showDisplay hands it to each one.
    m_pSink = std::make_unique<CGalleryDisplayWndSink>(this);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Every strip is first filled white, so the whole dirty area is always covered and Qt need not
    // erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    Clock = [] { return GetTickCount(); };
    OnlineUrl = [](CGalleryOnlineResources* resources) { return resources->GetUrl(); };
    // exec returns once the drag ends, with copy as the default action; the QDrag is parented to
    // this widget.
    StartDrag = [this](QMimeData* data, Qt::DropActions actions) {
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(actions, Qt::CopyAction);
    };
    // Polls the pending press every 20 ms; started by mousePressEvent and stopped once the press
    // is decided or the area is cleared.
    m_dragTimer = new QTimer(this);
    m_dragTimer->setInterval(20);
    connect(m_dragTimer, &QTimer::timeout, this, &CGalleryDisplayWnd::pollDragDetection);
}

CGalleryDisplayWnd::~CGalleryDisplayWnd()
{
    // The scroll area may be going already (it owns the area).
    m_scrollWidget.clear();
    // With the scroll area pointer cleared, clearDisplay inside shutDown takes this widget's own
    // size instead of asking the area's viewport.
    shutDown();
}

void CGalleryDisplayWnd::detachFromGallery()
{
    // Only cuts the sink off from the gallery; the displays and collections stay until shutDown.
    if (m_pSink != nullptr)
        m_pSink->Detach();
}

void CGalleryDisplayWnd::shutDown()
{
    // A second call returns here, so the destructor can call it after the owner already has.
    if (m_pSink == nullptr)
        return;
    // Nothing reaches the area any more before its displays go; a display
    // is deleted only here, on the main thread.
    m_pSink->Detach();
    // After the reset showDisplay hands displays a null sink.
    m_pSink.reset();
    clearDisplay();
}

// The area becomes this widget's scroll area. It does not resize the widget: setFrame sets the
// height, and the width follows the viewport, so there is no horizontal scroll bar.
QScrollArea* CGalleryDisplayWnd::makeScrollArea(QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(false);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(this);
    // The viewport's resizes reach eventFilter, which lays the display out again at the new width.
    area->viewport()->installEventFilter(this);
    m_scrollWidget = area;
    return area;
}

QScrollArea* CGalleryDisplayWnd::scrollArea() const
{
    // Null before makeScrollArea and once the area is gone.
    return qobject_cast<QScrollArea*>(m_scrollWidget.data());
}

bool CGalleryDisplayWnd::eventFilter(QObject* watched, QEvent* event)
{
    QScrollArea* area = scrollArea();
    if (area != nullptr && watched == area->viewport() && event->type() == QEvent::Resize)
        setFrame(geometry());
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- showing

void CGalleryDisplayWnd::deleteCollections()
{
    CGalleryFileCollection::DeleteInstance(&m_pgfcFiles);
    CGalleryActivityCollection::DeleteInstance(&m_pgacActivities);
    CGalleryStringCollection::DeleteInstance(&m_pgscSuggestions);
}

void CGalleryDisplayWnd::clearDisplay()
{
    // The wait animation timer is taken out under the lock but stopped and released after it;
    // deleteLater leaves the deletion to the event loop.
    QTimer* timer = nullptr;
    {
        const std::lock_guard<std::recursive_mutex> lock(m_lock);
        timer = m_timer;
        m_timer = nullptr;
        // All five displays go whichever one is current, and m_pCurrentDisplay is nulled with them
        // so nothing points at a deleted display.
        delete m_pBrowseDisplay;
        delete m_pSearchDisplay;
        delete m_pUnsuccessfulSearchDisplay;
        delete m_pUnsuccessfulOnlineDisplay;
        delete m_pWaitDisplay;
        m_pBrowseDisplay = nullptr;
        m_pSearchDisplay = nullptr;
        m_pUnsuccessfulSearchDisplay = nullptr;
        m_pUnsuccessfulOnlineDisplay = nullptr;
        m_pWaitDisplay = nullptr;
        m_pCurrentDisplay = nullptr;
        // The collections are freed after the displays that were given them.
        deleteCollections();
        m_pCurrentObject = nullptr;
    }
    if (timer != nullptr) {
        timer->stop();
        timer->deleteLater();
    }
    // Link rects, the pending press and its polling belong to the old display and are dropped with
    // it.
    m_linkRects.RemoveAll();
    m_dragDetector.Cancel();
    m_dragTimer->stop();
    QScrollArea* area = scrollArea();
    const QSize visible = area != nullptr ? area->viewport()->size() : size();
    // Shrinking to the viewport can hide the vertical scroll bar, which resizes the viewport and
    // reaches setFrame through the event filter; the flag makes that call return at once.
    m_bSettingFrame = true;
    setGeometry(0, 0, visible.width(), visible.height());
    m_bSettingFrame = false;
    refresh();
}

void CGalleryDisplayWnd::showDisplay(CGalleryDisplay* display)
{
    // After shutDown a display has no window to call.
    display->SetDisplayWnd(m_pSink.get());
    m_pCurrentDisplay = display;
}

void CGalleryDisplayWnd::display(CGalleryObject* object)
{
    // Counted on every call, before anything is cleared.
    ++m_displayCount;
    bool online = false;
    {
        const CGalleryReadScope read;
        online = object != nullptr && object == CGallery::OnlineResources;
    }
    // Showing anything else, or nothing, rearms the online page, so selecting the online entry
    // again opens it again.
    if (!online)
        m_bOnlinePageOpened = false;
    // Emptied first in every case; a null object leaves the area empty.
    clearDisplay();
    if (object == nullptr)
        return;
    KXBitmap* icon = nullptr;
    eGalleryObjectType type = eGalleryObjectNone;
    {
        // The object, its icon and its type are read under both locks, m_lock first, as everywhere
        // else.
        const std::lock_guard<std::recursive_mutex> lock(m_lock);
        const CGalleryReadScope read;
        m_pCurrentObject = object;
        icon = CGallery::GetDisplayResources().GetDisplayIcon(object, true);
        type = object->GetType();
    }
    if (online)
        showOnlineResources(object);
    else if (type == eGalleryObjectSearchResults)
        showSearchResults(object, icon);
    else
        showFolder(object, icon);
    // Sizes the widget to the new display's height; with no display the proposed size is kept.
    setFrame(geometry());
}

// Three outcomes: an empty URL shows the wait display, the error URL shows the unsuccessful online
// display, and any other URL opens in the browser while the area stays empty.
void CGalleryDisplayWnd::showOnlineResources(CGalleryObject* object)
{
    auto* resources = static_cast<CGalleryOnlineResources*>(object);
    const CAtlString url = OnlineUrl(resources);
    // showWaitDisplay clears the area again, m_pCurrentObject included, so acceptsDrop refuses
    // drops while the URL is awaited.
    if (url.IsEmpty()) {
        // Still being fetched: wait (this empties the area again).
        showWaitDisplay(GetTranslatedNSString("Loading Gallery..."),
                        GetTranslatedNSString("Please wait while the Gallery loads."));
        return;
    }
    if (url != CAtlString(CGalleryOnlineResources::ErrorUrl)) {
        // The page opens in the user's browser, once while the entry stays
        // selected; the area stays empty.
        if (!m_bOnlinePageOpened) {
            m_bOnlinePageOpened = true;
            // m_pCurrentDisplay stays null here, so layoutFor keeps the proposed size and nothing
            // paints but white.
            openLink(url);
        }
        return;
    }
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    KXBitmap* icon = CGallery::GetDisplayResources().GetDisplayIcon(object, true);
    m_pUnsuccessfulOnlineDisplay =
        new CGalleryUnsuccessfulOnlineDisplay(GetTranslatedString("Online Resources"), icon);
    showDisplay(m_pUnsuccessfulOnlineDisplay);
}

void CGalleryDisplayWnd::showSearchResults(CGalleryObject* object, KXBitmap* icon)
{
    // Both locks are held for the whole build, so nothing sees a display before its collections
    // are filled.
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    const CGalleryReadScope read;
    auto* results = static_cast<CGallerySearchResults*>(object);
    CAtlString title;
    // The translated format gets the search text, so a search for "cats" gives "Search Results for
    // cats".
    title.Format(GetTranslatedString("Search Results for %s").GetString(), results->GetSearchText().GetString());
    if (results->GetSuccessful()) {
        // If either collection cannot be made, both are freed and nothing is shown: the current
        // display stays null and the area stays empty.
        if (FAILED(CGalleryFileCollection::CreateInstance(&m_pgfcFiles)) ||
            FAILED(CGalleryActivityCollection::CreateInstance(&m_pgacActivities))) {
            deleteCollections();
            return;
        }
        const CAtlArray<CGalleryObject*>& list = results->GetList();
        for (UINT i = 0; i < list.GetCount(); ++i) {
            CGalleryObject* found = list[i];
            // Null entries and objects other than files and activities are skipped.
            if (found == nullptr)
                continue;
            if (found->GetType() == eGalleryObjectFile)
                IgnoreResult(m_pgfcFiles->Add(static_cast<CGalleryFile*>(found)), "a missing tile only");
            else if (found->GetType() == eGalleryObjectActivity)
                IgnoreResult(m_pgacActivities->Add(static_cast<CGalleryActivity*>(found)), "a missing tile only");
        }
        m_pSearchDisplay = new CGalleryBrowseDisplay(title, icon);
        // The display gets its sink before its data, so anything it reports while taking the
        // collections reaches the area.
        showDisplay(m_pSearchDisplay);
        m_pSearchDisplay->SetDisplayInfo(m_pgacActivities, m_pgfcFiles);
        return;
    }
    // A failed search shows its suggestions instead of tiles.
    if (FAILED(CGalleryStringCollection::CreateInstance(&m_pgscSuggestions))) {
        deleteCollections();
        return;
    }
    const CAtlArray<CAtlString>& suggestions = results->GetSuggestions();
    for (UINT i = 0; i < suggestions.GetCount(); ++i) {
        // Empty suggestions are left out, so an empty suggestion makes no link.
        if (!suggestions[i].IsEmpty())
            IgnoreResult(m_pgscSuggestions->Add(suggestions[i].GetString(), false), "a missing link only");
    }
    m_pUnsuccessfulSearchDisplay = new CGalleryUnsuccessfulSearchDisplay(title, icon);
    showDisplay(m_pUnsuccessfulSearchDisplay);
    m_pUnsuccessfulSearchDisplay->SetDisplayInfo(results->GetSearchText(), m_pgscSuggestions);
}

void CGalleryDisplayWnd::showFolder(CGalleryObject* object, KXBitmap* icon)
{
    // The browse runs a worker that takes the gallery lock: it is not held
    // here meanwhile.
    CAtlArray<CGalleryObject*> contents;
    // The folder is read before m_lock and the read scope are taken; a failed browse leaves
    // contents empty.
    IgnoreResult(CGallery::Browse(object, &contents), "an unreadable folder shows no items");
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    const CGalleryReadScope read;
    // A collection's manifest shows under its folder's name rather than its own title.
    const CAtlString title =
        object->GetType() == eGalleryObjectManifest ? ManifestFolderTitle(object) : object->GetDisplayTitle();
    m_pBrowseDisplay = new CGalleryBrowseDisplay(title, icon);
    showDisplay(m_pBrowseDisplay);
    // If the collection cannot be made, the browse display stays with its title and no items.
    if (FAILED(CGalleryFileCollection::CreateInstance(&m_pgfcFiles)))
        return;
    // Sub-folders stay in the tree.
    for (UINT i = 0; i < contents.GetCount(); ++i) {
        if (contents[i] != nullptr && contents[i]->GetType() == eGalleryObjectFile)
            IgnoreResult(m_pgfcFiles->Add(static_cast<CGalleryFile*>(contents[i])), "a missing tile only");
    }
    // Folders get no activities collection.
    m_pBrowseDisplay->SetDisplayInfo(nullptr, m_pgfcFiles);
}

void CGalleryDisplayWnd::showWaitDisplay(const QString& title, const QString& subtitle)
{
    // Clears first, which also stops any earlier wait timer.
    clearDisplay();
    // Made outside the lock and published as m_timer inside it, where clearDisplay finds it to
    // stop it.
    auto* timer = new QTimer(this);
    timer->setInterval(kAnimationMilliseconds);
    connect(timer, &QTimer::timeout, this, &CGalleryDisplayWnd::animateTimerTick);
    {
        const std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_pWaitDisplay =
            new CGalleryWaitDisplay(AtlStringFromQ(title), CGallery::GetDisplayResources().m_pFolderLarge);
        showDisplay(m_pWaitDisplay);
        m_pWaitDisplay->SetDisplayInfo(AtlStringFromQ(subtitle));
        m_timer = timer;
    }
    refresh();
    setFrame(geometry());
    // Started only once the wait display exists and has been laid out.
    timer->start();
}

void CGalleryDisplayWnd::animateTimerTick()
{
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Ticks that come after the wait display was replaced or removed do nothing.
    if (m_pWaitDisplay != nullptr && m_pCurrentDisplay == m_pWaitDisplay)
        m_pWaitDisplay->Animate();
}

void CGalleryDisplayWnd::galleryNotify(int reason, CAtlArray<CGalleryObject*>*)
{
    // Only gallery initialization matters here; other reasons are ignored.
    if (reason != eGalleryNotifyInitialized)
        return;
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The wait display goes only while it is the current one, leaving the area empty; later
    // animation ticks then find no wait display.
    if (m_pWaitDisplay != nullptr && m_pCurrentDisplay == m_pWaitDisplay) {
        delete m_pWaitDisplay;
        m_pWaitDisplay = nullptr;
        m_pCurrentDisplay = nullptr;
        refresh();
    }
}

void CGalleryDisplayWnd::select(const CAtlArray<CGalleryObject*>& items)
{
    // The request is kept even when no display is shown.
    m_requestedSelection.RemoveAll();
    for (UINT i = 0; i < items.GetCount(); ++i)
        m_requestedSelection.Add(items[i]);
    if (m_pCurrentDisplay == nullptr)
        return;
    CAtlArray<CGalleryObject*> chosen;
    for (UINT i = 0; i < items.GetCount(); ++i)
        chosen.Add(items[i]);
    // Selection moves the view so the selected item is at the top, after the repaint is queued.
    IgnoreResult(m_pCurrentDisplay->SelectObjects(chosen), "objects without a tile stay unselected");
    refresh();
    scrollToSelectedItem(true);
}

void CGalleryDisplayWnd::getAllObjects(CAtlArray<CGalleryObject*>& objects, bool filesOnly)
{
    // Appends nothing when no display is shown.
    if (m_pCurrentDisplay != nullptr)
        m_pCurrentDisplay->GetAllObjects(objects, filesOnly);
}

// ----------------------------------------------------------------- layout

QRect CGalleryDisplayWnd::layoutFor(const QRect& proposed)
{
    QScrollArea* area = scrollArea();
    const QSize visible = area != nullptr ? area->viewport()->size() : proposed.size();
    float needed = 0.0f;
    bool shown = false;
    {
        const std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_pCurrentDisplay != nullptr) {
            shown = true;
            // A fresh one-pixel Cairo context is made for each layout, only to measure text.
            CMeasuringContext measuring;
            SizeF size(0.0f, 0.0f);
            m_pCurrentDisplay->LayoutItems(&measuring.context,
                                           RectF(0.0f, 0.0f, static_cast<float>(visible.width()),
                                                 static_cast<float>(visible.height())),
                                           size);
            needed = size.Height;
        }
    }
    // Any layout can move items, so every cached strip is dropped.
    refresh();
    if (!shown)
        return QRect(QPoint(0, 0), proposed.size());
    // The link rects are taken after layout, in the items' new positions.
    refreshLinkRects();
    const int height = std::max(visible.height(), static_cast<int>(std::ceil(std::min(needed, 1.0e7f))));
    return QRect(0, 0, visible.width(), height);
}

void CGalleryDisplayWnd::setFrame(const QRect& proposed)
{
    // setGeometry can show or hide the scroll bar, resize the viewport and come back here through
    // eventFilter; the nested call returns at once.
    if (m_bSettingFrame)
        return;
    m_bSettingFrame = true;
    setGeometry(layoutFor(proposed));
    m_bSettingFrame = false;
}

void CGalleryDisplayWnd::galleryNotifyChangeLayout()
{
    setFrame(geometry());
}

// Copies the current display's link rectangles, so mouse moves can test for a link without asking
// the display.
void CGalleryDisplayWnd::refreshLinkRects()
{
    m_linkRects.RemoveAll();
    if (m_pCurrentDisplay == nullptr)
        return;
    CAtlArray<CHyperlinkData*> links;
    m_pCurrentDisplay->GetHyperlinks(links);
    for (UINT i = 0; i < links.GetCount(); ++i)
        m_linkRects.Add(links[i]->m_rect);
}

// --------------------------------------------------------------- painting

void CGalleryDisplayWnd::renderStrip(QImage& image, const QRect& area)
{
    // Cairo draws straight into the QImage's pixels: Cairo's ARGB32 and Qt's ARGB32_Premultiplied
    // are both premultiplied 32-bit pixels in native byte order.
    std::unique_ptr<cairo_surface_t, CairoDeleter> surface(cairo_image_surface_create_for_data(
        image.bits(), CAIRO_FORMAT_ARGB32, image.width(), image.height(), static_cast<int>(image.bytesPerLine())));
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    // Shifts the origin so the display, which draws in widget coordinates, lands inside this
    // strip.
    cairo_translate(cr.get(), -area.x(), -area.y());
    KXGraphicsContext context(cr.get());
    const RectF rect = RectFromQ(area);
    const KXSolidBrush white{Color(0xFFFFFFFF)};
    // The strip is filled white first, so parts the display does not draw show white.
    IgnoreResult(context.FillRectangle(&white, rect), kPaintingGoesOn);
    // The lock is taken only around the display's painting.
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_pCurrentDisplay != nullptr) {
        IgnoreResult(context.SetSmoothingMode(kDisplayAntiAliased), kPaintingGoesOn);
        m_pCurrentDisplay->OnPaint(&context, rect);
    }
    // Flushed so every Cairo write is in the image before Qt reads it.
    cairo_surface_flush(surface.get());
}

// Returns the cached strip for the index, or renders it; a cached strip is reused only while its
// width is the widget's width, so any width change redraws. Null when the image cannot be
// allocated, and paintEvent then skips that strip. The pointer points into the map and is valid
// until that entry is erased.
const QImage* CGalleryDisplayWnd::stripAt(int index)
{
    auto found = m_strips.find(index);
    if (found != m_strips.end() && found->second.width() == width())
        return &found->second;
    QImage image(width(), kStripHeight, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return nullptr;
    renderStrip(image, QRect(0, index * kStripHeight, width(), kStripHeight));
    // The strips kept stay within a budget: the one farthest from this
    // goes first.
    const qsizetype budget = std::max<qsizetype>(kStripBudgetBytes / std::max<qsizetype>(image.sizeInBytes(), 1), 8);
    while (static_cast<qsizetype>(m_strips.size()) >= budget) {
        // The lowest and highest cached indexes are compared and the farther from the new one
        // goes; a tie drops the highest. Example: cached 2, 3 and 9 with index 4 gives distances 2
        // and 5, so strip 9 goes.
        auto farthest = std::abs(m_strips.begin()->first - index) > std::abs(m_strips.rbegin()->first - index)
                            ? m_strips.begin()
                            : std::prev(m_strips.end());
        m_strips.erase(farthest);
    }
    return &(m_strips[index] = std::move(image));
}

// Drops the strips that a rectangle overlaps, or all of them for a null rectangle.
void CGalleryDisplayWnd::dropStrips(const QRect& area)
{
    if (area.isNull()) {
        m_strips.clear();
        return;
    }
    // Rows above the widget count as row 0. With a strip height h, rows h - 10 to h + 10 drop
    // strips 0 and 1.
    const int first = std::max(area.top(), 0) / kStripHeight;
    const int last = std::max(area.bottom(), 0) / kStripHeight;
    for (int index = first; index <= last; ++index)
        m_strips.erase(index);
}

void CGalleryDisplayWnd::refresh()
{
    // All strips are dropped and the whole widget is repainted.
    dropStrips(QRect());
    update();
}

void CGalleryDisplayWnd::paintEvent(QPaintEvent* event)
{
    // The content is drawn in strips of the whole width, kept while they
    // stay valid: scrolling shows what was drawn before and draws only
    // what comes into view.
    const QRect dirty = event->rect() & rect();
    if (dirty.isEmpty())
        return;
    QPainter painter(this);
    for (int index = dirty.top() / kStripHeight; index <= dirty.bottom() / kStripHeight; ++index) {
        const QImage* strip = stripAt(index);
        if (strip == nullptr)
            continue;
        const QRect place(0, index * kStripHeight, width(), kStripHeight);
        const QRect part = dirty & place;
        // The source rectangle is the same part moved into the strip's own coordinates.
        painter.drawImage(part.topLeft(), *strip, part.translated(0, -place.top()));
    }
    painter.end();
    // One single-shot 0 ms timer is made once and restarted after each paint, so a run of paints
    // prepares the neighbours once, after the event loop is idle again.
    if (m_neighbourTimer == nullptr) {
        m_neighbourTimer = new QTimer(this);
        m_neighbourTimer->setSingleShot(true);
        m_neighbourTimer->setInterval(0);
        connect(m_neighbourTimer, &QTimer::timeout, this, &CGalleryDisplayWnd::drawNeighbourStrips);
    }
    m_neighbourTimer->start();
}

// Renders the strip just below and the strip just above the visible part, so scrolling by less
// than a strip finds them cached; nothing happens without a scroll area or while hidden.
void CGalleryDisplayWnd::drawNeighbourStrips()
{
    QScrollArea* area = scrollArea();
    if (area == nullptr || !isVisible())
        return;
    const QRect shown = QRect(QPoint(0, area->verticalScrollBar()->value()), area->viewport()->size()) & rect();
    if (shown.isEmpty())
        return;
    // The highest strip index that still overlaps the widget.
    const int last = (height() - 1) / kStripHeight;
    for (const int index : {shown.bottom() / kStripHeight + 1, shown.top() / kStripHeight - 1})
        if (index >= 0 && index <= last)
            stripAt(index);
}

// Grows the rectangle by the margin on every side and takes the smallest integer rectangle around
// it. Example, with a margin of 2: x 10.5, y 20, 30 x 40 gives x 8.5, y 18, 34 x 44, aligned to x
// 8, y 18, 35 x 44.
void CGalleryDisplayWnd::galleryInvalidate(const RectF& rect)
{
    const float x = rect.X - kInvalidateMargin;
    const float y = rect.Y - kInvalidateMargin;
    const float width = rect.Width + 2.0f * kInvalidateMargin;
    const float height = rect.Height + 2.0f * kInvalidateMargin;
    const QRect grown = QRectF(x, y, width, height).toAlignedRect();
    // Only the strips under the grown rectangle are dropped, so the rest of the content stays
    // cached.
    dropStrips(grown);
    update(grown);
}

// -------------------------------------------------------------- scrolling

RectF CGalleryDisplayWnd::visibleRect() const
{
    QScrollArea* area = scrollArea();
    if (area == nullptr)
        return RectFromQ(rect());
    const QRect shown(QPoint(0, area->verticalScrollBar()->value()), area->viewport()->size());
    return RectFromQ(shown);
}

void CGalleryDisplayWnd::scrollTo(int y)
{
    if (QScrollArea* area = scrollArea())
        area->verticalScrollBar()->setValue(y);
}

void CGalleryDisplayWnd::scrollToSelectedItem(bool toTop)
{
    if (m_pCurrentDisplay == nullptr)
        return;
    const float height = static_cast<float>(this->height());
    // The display returns -1 when the view need not move.
    const int y = m_pCurrentDisplay->ScrollToSelectedItem(visibleRect(), height, toTop);
    if (y != -1)
        scrollTo(y);
}

bool CGalleryDisplayWnd::browseOrSearchShown() const
{
    // Keys and typed characters reach only the browse and search displays.
    return m_pCurrentDisplay != nullptr &&
           (m_pCurrentDisplay == m_pBrowseDisplay || m_pCurrentDisplay == m_pSearchDisplay);
}

void CGalleryDisplayWnd::galleryKeyScroll(int key)
{
    if (!browseOrSearchShown())
        return;
    const float height = static_cast<float>(this->height());
    int position = -1;
    // On failure neither the scroll position nor the painting changes.
    if (FAILED(m_pCurrentDisplay->OnKeyScroll(static_cast<tagGALLERYKEY>(key), visibleRect(), height, position)))
        return;
    // A position of -1 means the view follows the selection instead.
    if (position == -1)
        scrollToSelectedItem(false);
    else
        scrollTo(position);
    refresh();
}

void CGalleryDisplayWnd::galleryChar(unsigned int character)
{
    if (!browseOrSearchShown())
        return;
    // Typing selects by name; the view scrolls only when the display takes the character, but
    // every character repaints.
    if (SUCCEEDED(m_pCurrentDisplay->OnChar(character)))
        scrollToSelectedItem(true);
    refresh();
}

// --------------------------------------------------------------- keyboard

void CGalleryDisplayWnd::keyPressEvent(QKeyEvent* event)
{
    // Keys are not passed on to QWidget, so the keys handled here do not propagate to the parent.
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        deleteSelection();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Return acts only on a single selected item: a file opens the rename panel and anything
        // else opens its containing folder, in the owner's shortcut-menu context.
        if (m_pCurrentDisplay == nullptr)
            return;
        CAtlArray<CGalleryObject*> selection;
        m_pCurrentDisplay->GetSelectedObjects(selection);
        if (selection.GetCount() != 1 || selection[0] == nullptr)
            return;
        switchToShortcutMenuContext();
        if (m_pGalleryWnd != nullptr)
            m_pGalleryWnd->onShortcutMenu(selection[0]->GetType() == eGalleryObjectFile
                                              ? IGalleryDisplayOwner::eCommand::Rename
                                              : IGalleryDisplayOwner::eCommand::OpenContainingFolder,
                                          this);
        return;
    }
    case Qt::Key_Left:
        galleryKeyScroll(eGalleryKeyLeft);
        return;
    case Qt::Key_Right:
        galleryKeyScroll(eGalleryKeyRight);
        return;
    case Qt::Key_Up:
        galleryKeyScroll(eGalleryKeyUp);
        return;
    case Qt::Key_Down:
        galleryKeyScroll(eGalleryKeyDown);
        return;
    case Qt::Key_PageUp:
        galleryKeyScroll(eGalleryKeyPageUp);
        return;
    case Qt::Key_PageDown:
        galleryKeyScroll(eGalleryKeyPageDown);
        return;
    case Qt::Key_Home:
        galleryKeyScroll(eGalleryKeyHome);
        return;
    case Qt::Key_End:
        galleryKeyScroll(eGalleryKeyEnd);
        return;
    default:
        break;
    }
    // Any other key with text is sent as its first UTF-16 unit.
    const QString text = event->text();
    if (!text.isEmpty())
        galleryChar(text.at(0).unicode());
}

// ------------------------------------------------------------------ mouse

void CGalleryDisplayWnd::leftPress(const PointF& point, bool exclusive, bool drag)
{
    if (m_pCurrentDisplay == nullptr)
        return;
    m_pCurrentDisplay->OnLButtonDown(point, exclusive, drag);
    // Whatever the press changed is drawn again.
    refresh();
    // A drag starts only when the display is still there and the press did not begin rubber-band
    // selection.
    if (drag && m_pCurrentDisplay != nullptr && !m_pCurrentDisplay->IsRubberBanding())
        startDragOfSelection(point);
}

void CGalleryDisplayWnd::mousePressEvent(QMouseEvent* event)
{
    // Focus is taken on every press, even with no display shown.
    setFocusToArea();
    if (m_pCurrentDisplay == nullptr)
        return;
    m_bDragging = false;
    const PointF point = PointFromQ(event->position());
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The control key (Meta here) alone turns a left press into a right one.
    const bool controlClick = event->button() == Qt::LeftButton && (modifiers & Qt::MetaModifier) &&
                              !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier));
    // Right presses go straight to the display; they never wait for drag detection.
    if (event->button() == Qt::RightButton || controlClick) {
        m_pCurrentDisplay->OnRButtonDown(point);
        refresh();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_clickCount = 1;
    // The press waits until its release, a move or the clock decides
    // whether it starts a drag.
    m_pendingPoint = point;
    // Control adds to the selection; without it the press selects exclusively.
    m_bPendingExclusive = !(modifiers & Qt::ControlModifier);
    m_dragStartScreen = event->globalPosition();
    m_dragDetector.Start(m_dragStartScreen, Clock());
    m_dragTimer->start();
}

void CGalleryDisplayWnd::decidePendingPress(bool drag)
{
    // Polling stops and the detector is cancelled before the press is delivered, so the press
    // reaches the display only once.
    m_dragTimer->stop();
    m_dragDetector.Cancel();
    leftPress(m_pendingPoint, m_bPendingExclusive, drag);
}

void CGalleryDisplayWnd::pollDragDetection()
{
    // The timer stops itself once nothing is pending.
    if (!m_dragDetector.IsPending()) {
        m_dragTimer->stop();
        return;
    }
    // The clock alone can decide a drag here, with no release or move.
    if (m_dragDetector.Poll(Clock()) == eDragDetect::Drag)
        decidePendingPress(true);
}

void CGalleryDisplayWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Presses of other buttons, or with no display, are handled as single presses.
    if (m_pCurrentDisplay == nullptr || event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    setFocusToArea();
    // The second press of a double click was taken as a press waiting for
    // drag detection: it is the double click now.
    m_dragDetector.Cancel();
    m_dragTimer->stop();
    m_bDragging = false;
    // A click count of 2 makes the release send the double click to the display after the
    // button-up.
    m_clickCount = 2;
    // A second click never starts a drag.
    leftPress(PointFromQ(event->position()), !(event->modifiers() & Qt::ControlModifier), false);
}

void CGalleryDisplayWnd::mouseMoveEvent(QMouseEvent* event)
{
    const PointF point = PointFromQ(event->position());
    // While a press is pending, moves only decide it: they do not set the cursor or reach the
    // display.
    if (m_dragDetector.IsPending()) {
        const QPointF moved = event->globalPosition();
        // Time is passed as 0, so the distance from the screen position of the press alone
        // decides.
        if (ClassifyDragRelease(0, moved.x() - m_dragStartScreen.x(), moved.y() - m_dragStartScreen.y()) ==
            eDragDetect::Drag)
            decidePendingPress(true);
        return;
    }
    bool overLink = false;
    for (UINT i = 0; i < m_linkRects.GetCount(); ++i) {
        const RectF& link = m_linkRects[i];
        // Rectangles are half-open: a point on the right or bottom edge is outside.
        overLink = overLink || (link.X <= point.X && point.X < link.GetRight() && link.Y <= point.Y &&
                                point.Y < link.GetBottom());
    }
    setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The display gets moves only while the left button is held.
    if (m_pCurrentDisplay != nullptr && (event->buttons() & Qt::LeftButton)) {
        m_pCurrentDisplay->OnMouseMove(point);
        refresh();
    }
}

void CGalleryDisplayWnd::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    const PointF point = PointFromQ(event->position());
    // A press still pending is delivered first, so the display gets the button-down before the
    // button-up.
    if (m_dragDetector.IsPending()) {
        const bool drag = m_dragDetector.Release(event->globalPosition(), Clock()) == eDragDetect::Drag;
        decidePendingPress(drag);
    }
    if (m_pCurrentDisplay == nullptr)
        return;
    if (event->button() == Qt::LeftButton) {
        m_pCurrentDisplay->OnLButtonUp(point);
        if (m_clickCount == 2 && m_pCurrentDisplay != nullptr)
            m_pCurrentDisplay->OnLButtonDblClk(point);
        // Reset after every left release, so only the release that follows a double click sends
        // OnLButtonDblClk.
        m_clickCount = 0;
    } else if (event->button() == Qt::RightButton) {
        m_pCurrentDisplay->OnRButtonUp(point);
    }
    refresh();
}

// ----------------------------------------------------------- drags and drops

void CGalleryDisplayWnd::startDragOfSelection(const PointF& point)
{
    // The point is not used.
    IgnoreResult(point, "the drag shows at the pointer");
    CAtlArray<CGalleryObject*> selection;
    m_pCurrentDisplay->GetSelectedObjects(selection);
    QList<QUrl> urls;
    {
        const CGalleryReadScope read;
        for (UINT i = 0; i < selection.GetCount(); ++i) {
            if (selection[i] == nullptr || selection[i]->GetType() != eGalleryObjectFile)
                continue;
            const QString path =
                QStringFromAtl(static_cast<CGalleryFile*>(selection[i])->GetHrefFilePath().GetFilePathString());
            // Only selected file items whose path names an existing regular file are dragged.
            if (!path.isEmpty() && QFileInfo(path).isFile())
                urls.append(QUrl::fromLocalFile(path));
        }
    }
    // Only items whose files exist are dragged.
    if (urls.isEmpty())
        return;
    auto* data = new QMimeData;
    data->setUrls(urls);
    // While the drag runs, acceptsDrop refuses, so the area cannot take its own items; the owner
    // knows the folder and the dragged items until it ends.
    m_bDragging = true;
    if (m_pGalleryWnd != nullptr)
        m_pGalleryWnd->setDragObjects(m_pCurrentObject, selection);
    // local is true here, so the folder's drag action can add a move to copy and link.
    StartDrag(data, dragSourceOperations(true));
    m_bDragging = false;
    if (m_pGalleryWnd != nullptr)
        m_pGalleryWnd->clearDragObjects();
}

Qt::DropActions CGalleryDisplayWnd::dragSourceOperations(bool local) const
{
    bool movable = false;
    if (local && m_pCurrentObject != nullptr) {
        const CGalleryReadScope read;
        movable = (m_pCurrentObject->GetActions() & eGalleryActionDrag) != 0;
    }
    // Copy and link are always offered; move only for a local drag from a folder that allows
    // dragging.
    return movable ? Qt::CopyAction | Qt::LinkAction | Qt::MoveAction : Qt::CopyAction | Qt::LinkAction;
}

bool CGalleryDisplayWnd::acceptsDrop() const
{
    // Drops are taken only onto an activity that accepts them, never during this area's own drag
    // or with no object shown.
    if (m_bDragging || m_pCurrentObject == nullptr)
        return false;
    const CGalleryReadScope read;
    return m_pCurrentObject->GetType() == eGalleryObjectActivity &&
           (m_pCurrentObject->GetActions() & eGalleryActionAcceptsDrop) != 0;
}

void CGalleryDisplayWnd::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptsDrop()) {
        event->ignore();
        return;
    }
    // The owner's drag objects are cleared when an acceptable drag enters.
    if (m_pGalleryWnd != nullptr)
        m_pGalleryWnd->clearDragObjects();
    // A drop here is always a copy, whatever the source proposed.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CGalleryDisplayWnd::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptsDrop()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CGalleryDisplayWnd::dropEvent(QDropEvent* event)
{
    // The drop counts as taken only when the owner reports it added the files to the shown object.
    const bool taken = m_pGalleryWnd != nullptr && acceptsDrop() &&
                       m_pGalleryWnd->addFilesFromPasteboard(event->mimeData(), m_pCurrentObject);
    if (taken) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// ------------------------------------------------------- commands, focus

void CGalleryDisplayWnd::switchToShortcutMenuContext()
{
    // Gives the owner the current object, the selection and a context: 1 for the browse display, 2
    // for the search display, 0 otherwise, with an empty selection when no display is shown.
    if (m_pGalleryWnd == nullptr)
        return;
    CAtlArray<CGalleryObject*> selection;
    if (m_pCurrentDisplay != nullptr)
        m_pCurrentDisplay->GetSelectedObjects(selection);
    int context = 0;
    if (m_pCurrentDisplay != nullptr && m_pCurrentDisplay == m_pBrowseDisplay)
        context = kBrowseContext;
    else if (m_pCurrentDisplay != nullptr && m_pCurrentDisplay == m_pSearchDisplay)
        context = kSearchContext;
    m_pGalleryWnd->switchToShortcutMenuContext(context, m_pCurrentObject, selection);
}

void CGalleryDisplayWnd::cut()
{
    // Each command below first sets the shortcut-menu context, so the owner acts on the current
    // selection; with no owner it does nothing.
    switchToShortcutMenuContext();
    if (m_pGalleryWnd != nullptr)
        m_pGalleryWnd->onShortcutMenu(IGalleryDisplayOwner::eCommand::Cut, this);
}

void CGalleryDisplayWnd::copy()
{
    switchToShortcutMenuContext();
    if (m_pGalleryWnd != nullptr)
        m_pGalleryWnd->onShortcutMenu(IGalleryDisplayOwner::eCommand::Copy, this);
}

void CGalleryDisplayWnd::paste()
{
    switchToShortcutMenuContext();
    if (m_pGalleryWnd != nullptr)
        m_pGalleryWnd->onShortcutMenu(IGalleryDisplayOwner::eCommand::Paste, this);
}

void CGalleryDisplayWnd::deleteSelection()
{
    switchToShortcutMenuContext();
    if (m_pGalleryWnd != nullptr)
        m_pGalleryWnd->onShortcutMenu(IGalleryDisplayOwner::eCommand::Delete, this);
}

void CGalleryDisplayWnd::selectAll()
{
    if (m_pCurrentDisplay != nullptr) {
        // Select all stays in the area and does not go through the owner.
        m_pCurrentDisplay->SelectAll();
        refresh();
    }
}

void CGalleryDisplayWnd::showRenamePanel()
{
    switchToShortcutMenuContext();
    if (m_pGalleryWnd != nullptr)
        m_pGalleryWnd->onShortcutMenu(IGalleryDisplayOwner::eCommand::Rename, this);
}

void CGalleryDisplayWnd::galleryDisplayContextMenu(const PointF&, CGalleryObject*)
{
    // The point and object are not used; the owner builds the menu from the context just set.
    switchToShortcutMenuContext();
    if (m_pGalleryWnd != nullptr)
        m_pGalleryWnd->displayShortcutMenuForView(this);
}

void CGalleryDisplayWnd::galleryNotifyChangeFolder(CGalleryObject* object)
{
    if (m_pGalleryWnd != nullptr)
        m_pGalleryWnd->galleryNotifyChangeFolder(object);
}

void CGalleryDisplayWnd::galleryNotifySelectionChanged(CGalleryObject* object)
{
    if (m_pGalleryWnd != nullptr)
        m_pGalleryWnd->showInfoFor(object, m_pCurrentDisplay == m_pBrowseDisplay ? kBrowseContext : kSearchContext,
                                   false);
}

void CGalleryDisplayWnd::gallerySearchFromSuggestion(const CAtlString& text)
{
    // The display that holds the text goes with the waiting display.
    CAtlString quoted = text;
    showWaitDisplay(GetTranslatedNSString("Searching..."), QString());
    // Quoting works on the copy, after the wait display is up; the search itself is the owner's.
    CGallerySearchResults::QuoteSuggestion(quoted);
    if (m_pGalleryWnd != nullptr)
        m_pGalleryWnd->doSearch(quoted);
}

bool CGalleryDisplayWnd::galleryAddListItemToVantricaDocument(CGalleryFile* file)
{
    // False when there is no owner.
    return m_pGalleryWnd != nullptr && m_pGalleryWnd->insertInVantrica(file);
}

void CGalleryDisplayWnd::openLink(const CAtlString& target)
{
    // The sink turns the target into a URL; an invalid URL or a missing opener opens nothing.
    const QUrl url = CGalleryDisplayWndSink::OpenableLinkUrl(target);
    if (url.isValid() && m_pLinkOpener != nullptr)
        IgnoreResult(m_pLinkOpener->OpenUrl(url), "the desktop reports a link it cannot open itself");
}

void CGalleryDisplayWnd::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // m_bIsFirstResponder follows Qt focus; the display is told too, and every strip is redrawn.
    m_bIsFirstResponder = true;
    if (m_pCurrentDisplay != nullptr)
        m_pCurrentDisplay->SetFocus(true);
    refresh();
}

void CGalleryDisplayWnd::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_bIsFirstResponder = false;
    if (m_pCurrentDisplay != nullptr)
        m_pCurrentDisplay->SetFocus(false);
    refresh();
}

void CGalleryDisplayWnd::setFocusToArea()
{
    // Focus is asked for only when the area does not have it; the display is told it has focus
    // either way.
    if (!m_bIsFirstResponder)
        setFocus(Qt::MouseFocusReason);
    if (m_pCurrentDisplay != nullptr)
        m_pCurrentDisplay->SetFocus(true);
}
