// The component of window control: the window of a movie moved, sized,
// dragged, shown and hidden at its request, and the host's desktop bounds,
// zoom and selection told to it.
#pragma once

#include "activecontent/ComponentBase.h"
#include "activecontent/Delegate.h"
#include "activecontent/GenericBase.h"
#include "drawing/RectF.h"
#include "foundation/AtlString.h"

// Interface ids that the component's constructor passes to initializeInterface, the first with the
// name "iwindowcontrolhostcomponents" and the second with "iwindowcontrollibcomponents"; each
// belongs to the interface class with the matching name.
inline constexpr const char16_t* IID_IWindowControlHostComponent = u"{0CF474D8-5681-47a4-964C-A884506E8F63}";
inline constexpr const char16_t* IID_IWindowControlLibComponent = u"{25FAE795-1EA3-4584-AA04-27D56B6F511E}";

// One delegate member per event, 29 in all, each named m_ followed by the name of the method that
// fires it. Every delegate's first argument is the movie's int id, and the rest repeat that
// method's parameters in order. A change to a method's signature must therefore be made in the
// matching typedef too, or the arguments handed to Fire no longer match the delegate.
class CWindowControlDelegates : public CSubscriptionDelegates
{
public:
    using CsendDesktopBoundsDelegate = CDelegate<int, RectF, RectF>;
    using CsendZoomRatioDelegate = CDelegate<int, float>;
    using ConEnterDelegate = CDelegate<int>;
    using ConLeaveDelegate = CDelegate<int>;
    using ConSelectedDelegate = CDelegate<int>;
    using ConUnselectedDelegate = CDelegate<int>;
    using ConMoveDelegate = CDelegate<int, int, int>;
    using ConDragStartDelegate = CDelegate<int>;
    using ConDragStopDelegate = CDelegate<int>;
    using ConSetSizeDelegate = CDelegate<int, int, int>;
    using ConDragResizeStartDelegate = CDelegate<int>;
    using ConDragResizeStopDelegate = CDelegate<int>;
    using CshowTitleBarDelegate = CDelegate<int, bool>;
    using CsetTitleDelegate = CDelegate<int, CAtlString>;
    using CshowOptionsDelegate = CDelegate<int, bool>;
    using CshowBorderDelegate = CDelegate<int, bool>;
    using ConCloseDelegate = CDelegate<int>;
    using ConMinimizeDelegate = CDelegate<int>;
    using ConMaximizeDelegate = CDelegate<int>;
    using ConActivateDelegate = CDelegate<int>;
    using ConDeactivateDelegate = CDelegate<int>;
    using ConNormalDelegate = CDelegate<int>;
    using CgetDesktopBoundsDelegate = CDelegate<int>;
    using CgetZoomRatioDelegate = CDelegate<int>;
    using ConFullScreenDelegate = CDelegate<int, bool>;
    using CiconifyDelegate = CDelegate<int, bool>;
    using ConTransparentDelegate = CDelegate<int, bool, bool>;
    using ConTransparentColorDelegate = CDelegate<int, int, int, int, bool>;
    using ConProtectedDelegate = CDelegate<int, int, int, int, int, bool>;

    // Carries two rectangles after the id, in the order of sendDesktopBounds' parameters: desktop
    // first, then movie. It is the only delegate with RectF arguments.
    CsendDesktopBoundsDelegate m_sendDesktopBounds;
    CsendZoomRatioDelegate m_sendZoomRatio;
    ConEnterDelegate m_onEnter;
    ConLeaveDelegate m_onLeave;
    ConSelectedDelegate m_onSelected;
    ConUnselectedDelegate m_onUnselected;
    ConMoveDelegate m_onMove;
    ConDragStartDelegate m_onDragStart;
    ConDragStopDelegate m_onDragStop;
    ConSetSizeDelegate m_onSetSize;
    ConDragResizeStartDelegate m_onDragResizeStart;
    ConDragResizeStopDelegate m_onDragResizeStop;
    CshowTitleBarDelegate m_showTitleBar;
    CsetTitleDelegate m_setTitle;
    CshowOptionsDelegate m_showOptions;
    CshowBorderDelegate m_showBorder;
    ConCloseDelegate m_onClose;
    ConMinimizeDelegate m_onMinimize;
    ConMaximizeDelegate m_onMaximize;
    ConActivateDelegate m_onActivate;
    ConDeactivateDelegate m_onDeactivate;
    ConNormalDelegate m_onNormal;
    CgetDesktopBoundsDelegate m_getDesktopBounds;
    CgetZoomRatioDelegate m_getZoomRatio;
    ConFullScreenDelegate m_onFullScreen;
    CiconifyDelegate m_iconify;
    ConTransparentDelegate m_onTransparent;
    // The colour goes as three separate ints followed by the click-through flag. No range is
    // enforced here; the values pass through as given.
    ConTransparentColorDelegate m_onTransparentColor;
    // The area is four ints in the order x, y, width, height, followed by whether it is protected,
    // matching onProtected's parameters.
    ConProtectedDelegate m_onProtected;
};

// The application's side.
class IWindowControlHostComponent : public virtual IGenericBase
{
public:
    // The host side implements six calls that go from the application to a movie: desktop bounds,
    // zoom ratio, enter, leave, selected and unselected. For the other 23 events, which it does
    // not call, it declares only listener operations. IWindowControlLibComponent is the mirror
    // image.
    DECLARE_SUBSCRIPTION_OPERATIONS(CWindowControlDelegates)
    virtual void sendDesktopBounds(int id, RectF desktop, RectF movie) = 0;
    virtual void sendZoomRatio(int id, float ratio) = 0;
    virtual void onEnter(int id) = 0;
    virtual void onLeave(int id) = 0;
    virtual void onSelected(int id) = 0;
    virtual void onUnselected(int id) = 0;
    // Each DECLARE_LISTENER_OPERATIONS names an event by its method name. The same name is a pure
    // virtual method in IWindowControlLibComponent, which is how the two sides pair up.
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onMove)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onDragStart)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onDragStop)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onSetSize)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onDragResizeStart)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onDragResizeStop)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, showTitleBar)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, setTitle)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, showOptions)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, showBorder)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onClose)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onMinimize)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onMaximize)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onActivate)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onDeactivate)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onNormal)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, getDesktopBounds)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, getZoomRatio)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onFullScreen)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, iconify)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onTransparent)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onTransparentColor)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onProtected)
    ~IWindowControlHostComponent() override = default;
};

// The side of the event bridges that stand for the movies.
class IWindowControlLibComponent : public virtual IGenericBase
{
public:
    // Here the six host-to-movie events appear only as listener operations, and the 23 requests
    // from a movie are pure virtual methods. Both interfaces declare subscription operations for
    // the same CWindowControlDelegates set.
    DECLARE_SUBSCRIPTION_OPERATIONS(CWindowControlDelegates)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, sendDesktopBounds)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, sendZoomRatio)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onEnter)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onLeave)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onSelected)
    DECLARE_LISTENER_OPERATIONS(CWindowControlDelegates, onUnselected)
    virtual void onMove(int id, int x, int y) = 0;
    virtual void onDragStart(int id) = 0;
    virtual void onDragStop(int id) = 0;
    virtual void onSetSize(int id, int width, int height) = 0;
    virtual void onDragResizeStart(int id) = 0;
    virtual void onDragResizeStop(int id) = 0;
    virtual void showTitleBar(int id, bool show) = 0;
    virtual void setTitle(int id, CAtlString title) = 0;
    virtual void showOptions(int id, bool show) = 0;
    virtual void showBorder(int id, bool show) = 0;
    virtual void onClose(int id) = 0;
    virtual void onMinimize(int id) = 0;
    virtual void onMaximize(int id) = 0;
    virtual void onActivate(int id) = 0;
    virtual void onDeactivate(int id) = 0;
    virtual void onNormal(int id) = 0;
    // Declared void with only the id as an argument, so no value comes back through this call. The
    // bounds and ratio themselves travel only in sendDesktopBounds and sendZoomRatio.
    virtual void getDesktopBounds(int id) = 0;
    virtual void getZoomRatio(int id) = 0;
    virtual void onFullScreen(int id, bool on) = 0;
    virtual void iconify(int id, bool on) = 0;
    // clickThrough is passed separately from transparent, so either flag can be given on its own.
    // Both reach m_onTransparent unchanged.
    virtual void onTransparent(int id, bool transparent, bool clickThrough) = 0;
    virtual void onTransparentColor(int id, int red, int green, int blue, bool clickThrough) = 0;
    virtual void onProtected(int id, int x, int y, int width, int height, bool protect) = 0;
    ~IWindowControlLibComponent() override = default;
};

// The one class that implements both interfaces. Every event method, whichever interface declares
// it pure virtual, does nothing but Fire the delegate of the same name. A call made through one
// interface therefore reaches the delegate that the other interface declares listener operations
// for. Both interfaces inherit IGenericBase virtually, so the component holds a single
// IGenericBase however it is reached.
class CWindowControlComponent : public IWindowControlHostComponent,
                                public IWindowControlLibComponent,
                                public CComponentBase<CWindowControlDelegates>
{
public:
    CWindowControlComponent();

    // A single IMPLEMENT_SUBSCRIPTION_OPERATIONS stands for the subscription operations that both
    // interfaces declare for CWindowControlDelegates.
    IMPLEMENT_SUBSCRIPTION_OPERATIONS(CWindowControlDelegates)
    void sendDesktopBounds(int id, RectF desktop, RectF movie) override
    {
        // The arguments go to Fire in the order the delegate type lists them: id, desktop, movie.
        Fire(&CWindowControlDelegates::m_sendDesktopBounds, id, desktop, movie);
    }
    void sendZoomRatio(int id, float ratio) override { Fire(&CWindowControlDelegates::m_sendZoomRatio, id, ratio); }
    // From onEnter through onUnselected the delegate is fired with the id alone; these events
    // carry no data.
    void onEnter(int id) override { Fire(&CWindowControlDelegates::m_onEnter, id); }
    void onLeave(int id) override { Fire(&CWindowControlDelegates::m_onLeave, id); }
    void onSelected(int id) override { Fire(&CWindowControlDelegates::m_onSelected, id); }
    void onUnselected(int id) override { Fire(&CWindowControlDelegates::m_onUnselected, id); }
    // Listener operations are implemented for all 29 events. The first 23 are the ones the host
    // interface declares; from sendDesktopBounds on come the 6 that IWindowControlLibComponent
    // declares.
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onMove)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onDragStart)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onDragStop)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onSetSize)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onDragResizeStart)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onDragResizeStop)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, showTitleBar)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, setTitle)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, showOptions)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, showBorder)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onClose)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onMinimize)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onMaximize)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onActivate)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onDeactivate)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onNormal)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, getDesktopBounds)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, getZoomRatio)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onFullScreen)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, iconify)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onTransparent)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onTransparentColor)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onProtected)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, sendDesktopBounds)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, sendZoomRatio)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onEnter)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onLeave)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onSelected)
    IMPLEMENT_LISTENER_OPERATIONS(CWindowControlDelegates, onUnselected)
    void onMove(int id, int x, int y) override { Fire(&CWindowControlDelegates::m_onMove, id, x, y); }
    // Like onDragResizeStart and onDragResizeStop, the drag events carry only the id, so they do
    // not say where a drag ends. Positions and sizes travel only in onMove and onSetSize.
    void onDragStart(int id) override { Fire(&CWindowControlDelegates::m_onDragStart, id); }
    void onDragStop(int id) override { Fire(&CWindowControlDelegates::m_onDragStop, id); }
    void onSetSize(int id, int width, int height) override
    {
        // Width, then height, after the id, in the order ConSetSizeDelegate lists them.
        Fire(&CWindowControlDelegates::m_onSetSize, id, width, height);
    }
    void onDragResizeStart(int id) override { Fire(&CWindowControlDelegates::m_onDragResizeStart, id); }
    void onDragResizeStop(int id) override { Fire(&CWindowControlDelegates::m_onDragResizeStop, id); }
    void showTitleBar(int id, bool show) override { Fire(&CWindowControlDelegates::m_showTitleBar, id, show); }
    // The title is taken by value and handed to Fire as it is. The delegate type also holds a
    // CAtlString, not a reference.
    void setTitle(int id, CAtlString title) override { Fire(&CWindowControlDelegates::m_setTitle, id, title); }
    void showOptions(int id, bool show) override { Fire(&CWindowControlDelegates::m_showOptions, id, show); }
    void showBorder(int id, bool show) override { Fire(&CWindowControlDelegates::m_showBorder, id, show); }
    void onClose(int id) override { Fire(&CWindowControlDelegates::m_onClose, id); }
    void onMinimize(int id) override { Fire(&CWindowControlDelegates::m_onMinimize, id); }
    void onMaximize(int id) override { Fire(&CWindowControlDelegates::m_onMaximize, id); }
    void onActivate(int id) override { Fire(&CWindowControlDelegates::m_onActivate, id); }
    void onDeactivate(int id) override { Fire(&CWindowControlDelegates::m_onDeactivate, id); }
    void onNormal(int id) override { Fire(&CWindowControlDelegates::m_onNormal, id); }
    void getDesktopBounds(int id) override { Fire(&CWindowControlDelegates::m_getDesktopBounds, id); }
    void getZoomRatio(int id) override { Fire(&CWindowControlDelegates::m_getZoomRatio, id); }
    // onFullScreen and iconify take one flag each, so entering and leaving either state is the
    // same event, fired with true or false.
    void onFullScreen(int id, bool on) override { Fire(&CWindowControlDelegates::m_onFullScreen, id, on); }
    void iconify(int id, bool on) override { Fire(&CWindowControlDelegates::m_iconify, id, on); }
    void onTransparent(int id, bool transparent, bool clickThrough) override
    {
        Fire(&CWindowControlDelegates::m_onTransparent, id, transparent, clickThrough);
    }
    void onTransparentColor(int id, int red, int green, int blue, bool clickThrough) override
    {
        // Each colour component goes to Fire as its own int, in red, green, blue order, followed
        // by clickThrough.
        Fire(&CWindowControlDelegates::m_onTransparentColor, id, red, green, blue, clickThrough);
    }
    void onProtected(int id, int x, int y, int width, int height, bool protect) override
    {
        // x, y, width, height and protect are fired in the order ConProtectedDelegate lists them.
        // Swapping two of the int parameters here would still compile but would misplace the
        // rectangle.
        Fire(&CWindowControlDelegates::m_onProtected, id, x, y, width, height, protect);
    }
};
