/*
 * Subscribes a Flash object to the requests its movie sends through the bus's host components, and
 * routes each request to the part of the object that handles it. Connect looks up the
 * drag-and-drop, pen, window-control and message components and keeps the index each one returns
 * for every listener. Disconnect looks the components up again and removes the listeners by those
 * indexes. A component that is not found is skipped, so its listeners stay unregistered. Handlers
 * first check that the request names this object's id, except the transparency and message
 * handlers.
 */
#include "activecontent/FlashMovieRequests.h"

#include "activecontent/AnnotationFlash.h"
#include "activecontent/DragAndDropComponent.h"
#include "activecontent/GenPtr.h"
#include "activecontent/MessageComponent.h"
#include "activecontent/PenComponent.h"
#include "activecontent/WindowControlComponent.h"
#include "foundation/Check.h"

#include <boost/bind/bind.hpp>

using boost::placeholders::_1;
using boost::placeholders::_2;
using boost::placeholders::_3;

void CFlashMovieRequests::Connect()
{
    if (m_bConnected)
        return;
    // The flag is set before the lookups, so a second Connect returns at once even if no component
    // was found the first time.
    m_bConnected = true;
    // The drag-and-drop component is looked up by its library-side GUID:
    // the broker files a component under every GUID it reports.
    CGenPtr<IDragAndDropHostComponent> dropHandle;
    // Each component is optional; a missing one leaves its listener indexes at the values they had
    // before.
    if (IDragAndDropHostComponent* drop = FindComponent(IID_IDragAndDropLibComponent, dropHandle)) {
        // Each listener binds this part and forwards the arguments by placeholder; the index
        // returned is what Disconnect removes by.
        m_nSubscribeListener =
            drop->addOnSubscribeListener(boost::bind(&CFlashMovieRequests::DnDSubscribedListener, this, _1, _2));
        m_nUnsubscribeListener =
            drop->addOnUnsubscribeListener(boost::bind(&CFlashMovieRequests::DnDUnsubscribedListener, this, _1, _2));
    }
    CGenPtr<IPenHostComponent> penHandle;
    if (IPenHostComponent* pen = FindComponent(IID_IPenHostComponent, penHandle)) {
        m_nEventConsumedListener =
            pen->addEventConsumedListener(boost::bind(&CFlashMovieRequests::OnAnnotateOverFlash, this, _1, _2));
        m_nSmoothInkListener =
            pen->addOnSmoothInkListener(boost::bind(&CFlashMovieRequests::OnSmoothInk, this, _1, _2));
    }
    CGenPtr<IWindowControlHostComponent> windowHandle;
    if (IWindowControlHostComponent* window = FindComponent(IID_IWindowControlHostComponent, windowHandle)) {
        m_nSetTitleListener =
            window->addsetTitleListener(boost::bind(&CFlashMovieRequests::OnWndSetTitle, this, _1, _2));
        m_nTransparencyListener =
            window->addonTransparentListener(boost::bind(&CFlashMovieRequests::OnWndTransparency, this, _1, _2, _3));
        m_nZoomRatioListener =
            window->addgetZoomRatioListener(boost::bind(&CFlashMovieRequests::OnGetZoomRatio, this, _1));
        m_nSetSizeListener =
            window->addonSetSizeListener(boost::bind(&CFlashMovieRequests::OnWndSetSize, this, _1, _2, _3));
    }
    CGenPtr<IMessageHostComponent> messageHandle;
    if (IMessageHostComponent* message = FindComponent(IID_IMessageHostComponent, messageHandle))
        m_nMessageListener = message->addonSendFlashMessageListener(
            boost::bind(&CFlashMovieRequests::OnFlashMessageHandler, this, _1, _2));
}

void CFlashMovieRequests::Disconnect()
{
    // The flag is cleared first, so a later Connect registers the listeners again.
    m_bConnected = false;
    CGenPtr<IDragAndDropHostComponent> dropHandle;
    if (IDragAndDropHostComponent* drop = FindComponent(IID_IDragAndDropLibComponent, dropHandle)) {
        drop->removeOnSubscribeListener(m_nSubscribeListener);
        drop->removeOnUnsubscribeListener(m_nUnsubscribeListener);
    }
    CGenPtr<IPenHostComponent> penHandle;
    if (IPenHostComponent* pen = FindComponent(IID_IPenHostComponent, penHandle)) {
        pen->removeEventConsumedListener(m_nEventConsumedListener);
        pen->removeOnSmoothInkListener(m_nSmoothInkListener);
    }
    CGenPtr<IWindowControlHostComponent> windowHandle;
    if (IWindowControlHostComponent* window = FindComponent(IID_IWindowControlHostComponent, windowHandle)) {
        window->removesetTitleListener(m_nSetTitleListener);
        window->removeonTransparentListener(m_nTransparencyListener);
        window->removegetZoomRatioListener(m_nZoomRatioListener);
        window->removeonSetSizeListener(m_nSetSizeListener);
    }
    CGenPtr<IMessageHostComponent> messageHandle;
    if (IMessageHostComponent* message = FindComponent(IID_IMessageHostComponent, messageHandle))
        message->removeonSendFlashMessageListener(m_nMessageListener);
}

bool CFlashMovieRequests::IsForObject(int id) const
{
    // Every handler except OnWndTransparency and OnFlashMessageHandler checks the id through this.
    return id == m_object.GetVevoraroRizuvID();
}

void CFlashMovieRequests::DnDSubscribedListener(int id, const CAtlString&)
{
    if (IsForObject(id))
        m_object.Drops().OnMovieSubscribed();
}

void CFlashMovieRequests::DnDUnsubscribedListener(int id, const CAtlString& operation)
{
    if (IsForObject(id))
        m_object.Drops().OnMovieUnsubscribed(operation);
}

void CFlashMovieRequests::OnAnnotateOverFlash(int id, bool consumed)
{
    if (IsForObject(id))
        m_object.Input().SetEventConsumed(consumed);
}

void CFlashMovieRequests::OnSmoothInk(int id, bool smooth)
{
    if (IsForObject(id))
        m_object.Input().SetSmoothInk(smooth);
}

void CFlashMovieRequests::OnWndSetTitle(int id, const CAtlString& title)
{
    if (IsForObject(id))
        m_object.GetWindowFrame().SetTitle(title);
}

void CFlashMovieRequests::OnWndTransparency(int id, bool transparent, bool clickThrough)
{
    // No id check is made here; the id goes on to the object together with both flags.
    m_object.OnWndTransparency(id, transparent, clickThrough);
}

void CFlashMovieRequests::OnGetZoomRatio(int id)
{
    IFlashInterface* player = m_object.Player().Get();
    // The answer is the zoom the geometry last noted, or 1 if none was noted; a request that
    // arrives without a player gets no answer.
    if (IsForObject(id) && player != nullptr)
        player->OnSendZoomRatio(id, m_object.Geometry().GetZoom());
}

void CFlashMovieRequests::OnWndSetSize(int id, int width, int height)
{
    if (!IsForObject(id))
        return;
    // The object keeps its centre and takes the size at the scale the movie
    // is shown at.
    CFlashMovieGeometry& geometry = m_object.Geometry();
    const RectF flash = geometry.CalcFlashRect();
    const PointF centre(flash.X + flash.Width / 2.0f, flash.Y + flash.Height / 2.0f);
    // Example: a rectangle at (0, 0), 400 by 300, showing a 200 by 150 movie has a scale of 2 and
    // its centre at (200, 150). A request for 100 by 50 becomes 200 by 100 on the page, giving the
    // rectangle (100, 100)-(300, 200). The scale used is the one in effect before the resize.
    const SizeF size = geometry.MovieSizeOnPage(width, height);
    IgnoreResult(m_object.put_RawPosition(centre.X - size.Width / 2.0f, centre.Y - size.Height / 2.0f,
                                          centre.X + size.Width / 2.0f, centre.Y + size.Height / 2.0f),
                 "the base takes any rectangle");
    // The whole object is asked to redraw after its rectangle changes.
    IgnoreResult(m_object.AdviseInvalidateRect(nullptr, false), "asking for a redraw always succeeds");
}

void CFlashMovieRequests::OnFlashMessageHandler(int, const CAtlString&)
{}
