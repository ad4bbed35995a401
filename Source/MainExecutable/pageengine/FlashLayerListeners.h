// CFlashLayerListeners: the Flash layer's subscriptions to the content bus.
// The injection, window-control and drag-and-drop components carry the
// movies' requests; this object subscribes the layer's handlers to them,
// keeps the listener ids, and unsubscribes them again. A component that is
// not registered is simply not listened to.
#pragma once

#include "activecontent/Delegate.h"

class CVevoraroRizuvLayer;

class CFlashLayerListeners
{
public:
    explicit CFlashLayerListeners(CVevoraroRizuvLayer& layer) : m_layer(layer) {}
    CFlashLayerListeners(const CFlashLayerListeners&) = delete;
    CFlashLayerListeners& operator=(const CFlashLayerListeners&) = delete;

    // Content put onto the page: XML, text and screen captures.
    void AddInjectionListeners();
    // Moves and resizes of a movie's own object, and the desktop bounds.
    void AddWindowControlListeners();
    // Drags out of a movie and the drop types it takes.
    void AddDndListeners();
    void RemoveInjectionListeners();
    void RemoveWindowControlListeners();
    void RemoveDndListeners();
    void RemoveAll();

    // Whether the component's listeners are subscribed now.
    bool ListensToInjection() const { return m_nInjectXMLListener != LISTENER_NOT_CONNECTED; }
    bool ListensToWindowControl() const { return m_nWndMoveListener != LISTENER_NOT_CONNECTED; }
    bool ListensToDnd() const { return m_nDoDragDropListener != LISTENER_NOT_CONNECTED; }

private:
    CVevoraroRizuvLayer& m_layer;
    int m_nDoDragDropListener = LISTENER_NOT_CONNECTED;
    int m_nDoDragScreenCaptureListener = LISTENER_NOT_CONNECTED;
    int m_nSupportedTypeListener = LISTENER_NOT_CONNECTED;
    int m_nInjectXMLListener = LISTENER_NOT_CONNECTED;
    int m_nInjectTextListener = LISTENER_NOT_CONNECTED;
    int m_nInjectScreenCaptureListener = LISTENER_NOT_CONNECTED;
    int m_nWndMoveListener = LISTENER_NOT_CONNECTED;
    int m_nGetDesktopBoundsListener = LISTENER_NOT_CONNECTED;
    int m_nWndSetSizeListener = LISTENER_NOT_CONNECTED;
};
