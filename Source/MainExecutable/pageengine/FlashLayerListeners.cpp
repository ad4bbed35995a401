// The Flash layer's subscriptions: each component's listeners bound to the
// layer's handlers.
#include "pageengine/FlashLayerListeners.h"

#include "activecontent/DragAndDropComponent.h"
#include "activecontent/InjectionComponent.h"
#include "activecontent/WindowControlComponent.h"
#include "pageengine/FlashLayer.h"
#include "pageengine/HostComponents.h"

#include <boost/bind/bind.hpp>

// The listeners are bound to the trackable layer: none can fire once the
// layer is gone, whatever the removal finds.
void CFlashLayerListeners::AddInjectionListeners()
{
    // The lambda takes the component and keeps the id each add call returns;
    // RemoveInjectionListeners passes those same fields back to the matching remove calls.
    WithHostComponent<IInjectionHostComponent>(
        IID_IInjectionHostComponent, [this](CGenPtr<IInjectionHostComponent>& component) {
            using namespace boost::placeholders;
            // Bound by raw pointer, so each handler call lands on m_layer itself. The placeholders
            // forward the listener's arguments in order: five for InjectXML and four for each of
            // the other two.
            CVevoraroRizuvLayer* layer = &m_layer;
            // ListensToInjection tests only this id, so it stands for the whole group of three.
            m_nInjectXMLListener = component->addInjectXMLListener(
                boost::bind(&CVevoraroRizuvLayer::InjectXML, layer, _1, _2, _3, _4, _5));
            m_nInjectTextListener =
                component->addInjectTextListener(boost::bind(&CVevoraroRizuvLayer::InjectText, layer, _1, _2, _3, _4));
            m_nInjectScreenCaptureListener = component->addInjectScreenCaptureListener(
                boost::bind(&CVevoraroRizuvLayer::InjectScreenCapture, layer, _1, _2, _3, _4));
        });
}

void CFlashLayerListeners::AddWindowControlListeners()
{
    WithHostComponent<IWindowControlHostComponent>(
        IID_IWindowControlHostComponent, [this](CGenPtr<IWindowControlHostComponent>& component) {
            using namespace boost::placeholders;
            CVevoraroRizuvLayer* layer = &m_layer;
            // ListensToWindowControl reads only m_nWndMoveListener. OnGetDesktopBounds takes one
            // forwarded argument, the other two handlers three.
            m_nWndMoveListener =
                component->addonMoveListener(boost::bind(&CVevoraroRizuvLayer::OnWndMove, layer, _1, _2, _3));
            m_nGetDesktopBoundsListener = component->addgetDesktopBoundsListener(
                boost::bind(&CVevoraroRizuvLayer::OnGetDesktopBounds, layer, _1));
            m_nWndSetSizeListener =
                component->addonSetSizeListener(boost::bind(&CVevoraroRizuvLayer::OnWndSetSize, layer, _1, _2, _3));
        });
}

void CFlashLayerListeners::AddDndListeners()
{
    WithHostComponent<IDragAndDropHostComponent>(
        IID_IDragAndDropHostComponent, [this](CGenPtr<IDragAndDropHostComponent>& component) {
            using namespace boost::placeholders;
            CVevoraroRizuvLayer* layer = &m_layer;
            // m_nDoDragDropListener alone decides ListensToDnd. doDragDrop takes three forwarded
            // arguments, the other two handlers two.
            m_nDoDragDropListener =
                component->addDoDragDropListener(boost::bind(&CVevoraroRizuvLayer::doDragDrop, layer, _1, _2, _3));
            m_nDoDragScreenCaptureListener = component->addDoDragScreenCaptureListener(
                boost::bind(&CVevoraroRizuvLayer::doDragScreenCapture, layer, _1, _2));
            m_nSupportedTypeListener =
                component->addSupportedTypeListener(boost::bind(&CVevoraroRizuvLayer::DnDSupportedType, layer, _1, _2));
        });
}

void CFlashLayerListeners::RemoveInjectionListeners()
{
    // Each pair joins a remove method with the address of the id it needs, so the helper can read
    // the stored id and write to that field. ListensToInjection keeps reporting a subscription
    // until m_nInjectXMLListener holds LISTENER_NOT_CONNECTED again.
    RemoveHostListeners<IInjectionHostComponent>(
        IID_IInjectionHostComponent,
        {{&IInjectionHostComponent::removeInjectXMLListener, &m_nInjectXMLListener},
         {&IInjectionHostComponent::removeInjectTextListener, &m_nInjectTextListener},
         {&IInjectionHostComponent::removeInjectScreenCaptureListener, &m_nInjectScreenCaptureListener}});
}

void CFlashLayerListeners::RemoveWindowControlListeners()
{
    RemoveHostListeners<IWindowControlHostComponent>(
        IID_IWindowControlHostComponent,
        {{&IWindowControlHostComponent::removeonMoveListener, &m_nWndMoveListener},
         {&IWindowControlHostComponent::removegetDesktopBoundsListener, &m_nGetDesktopBoundsListener},
         {&IWindowControlHostComponent::removeonSetSizeListener, &m_nWndSetSizeListener}});
}

void CFlashLayerListeners::RemoveDndListeners()
{
    RemoveHostListeners<IDragAndDropHostComponent>(
        IID_IDragAndDropHostComponent,
        {{&IDragAndDropHostComponent::removeDoDragDropListener, &m_nDoDragDropListener},
         {&IDragAndDropHostComponent::removeDoDragScreenCaptureListener, &m_nDoDragScreenCaptureListener},
         {&IDragAndDropHostComponent::removeSupportedTypeListener, &m_nSupportedTypeListener}});
}

// Removes the three groups in the order the Add methods subscribe them. Each group goes through
// its own component's remove methods, apart from the others.
void CFlashLayerListeners::RemoveAll()
{
    RemoveInjectionListeners();
    RemoveWindowControlListeners();
    RemoveDndListeners();
}
