// The Flash layer's subscriptions: each component's listeners bound to the
// layer's handlers.
#include "pageengine/FlashLayerListeners.h"

#include "activecontent/DragAndDropComponent.h"
#include "activecontent/GenPtr.h"
#include "activecontent/InjectionComponent.h"
#include "activecontent/WindowControlComponent.h"
#include "pageengine/FlashLayer.h"

#include <boost/bind/bind.hpp>

// The listeners are bound to the trackable layer: none can fire once the
// layer is gone, whatever the removal finds.
void CFlashLayerListeners::AddInjectionListeners()
{
    using namespace boost::placeholders;
    CGenPtr<IInjectionHostComponent> component;
    if (!component.QueryInterface(IID_IInjectionHostComponent) || component.operator->() == nullptr)
        return;
    CVevoraroRizuvLayer* layer = &m_layer;
    m_nInjectXMLListener =
        component->addInjectXMLListener(boost::bind(&CVevoraroRizuvLayer::InjectXML, layer, _1, _2, _3, _4, _5));
    m_nInjectTextListener =
        component->addInjectTextListener(boost::bind(&CVevoraroRizuvLayer::InjectText, layer, _1, _2, _3, _4));
    m_nInjectScreenCaptureListener = component->addInjectScreenCaptureListener(
        boost::bind(&CVevoraroRizuvLayer::InjectScreenCapture, layer, _1, _2, _3, _4));
}

void CFlashLayerListeners::AddWindowControlListeners()
{
    using namespace boost::placeholders;
    CGenPtr<IWindowControlHostComponent> component;
    if (!component.QueryInterface(IID_IWindowControlHostComponent) || component.operator->() == nullptr)
        return;
    CVevoraroRizuvLayer* layer = &m_layer;
    m_nWndMoveListener = component->addonMoveListener(boost::bind(&CVevoraroRizuvLayer::OnWndMove, layer, _1, _2, _3));
    m_nGetDesktopBoundsListener =
        component->addgetDesktopBoundsListener(boost::bind(&CVevoraroRizuvLayer::OnGetDesktopBounds, layer, _1));
    m_nWndSetSizeListener =
        component->addonSetSizeListener(boost::bind(&CVevoraroRizuvLayer::OnWndSetSize, layer, _1, _2, _3));
}

void CFlashLayerListeners::AddDndListeners()
{
    using namespace boost::placeholders;
    CGenPtr<IDragAndDropHostComponent> component;
    if (!component.QueryInterface(IID_IDragAndDropHostComponent) || component.operator->() == nullptr)
        return;
    CVevoraroRizuvLayer* layer = &m_layer;
    m_nDoDragDropListener =
        component->addDoDragDropListener(boost::bind(&CVevoraroRizuvLayer::doDragDrop, layer, _1, _2, _3));
    m_nDoDragScreenCaptureListener = component->addDoDragScreenCaptureListener(
        boost::bind(&CVevoraroRizuvLayer::doDragScreenCapture, layer, _1, _2));
    m_nSupportedTypeListener =
        component->addSupportedTypeListener(boost::bind(&CVevoraroRizuvLayer::DnDSupportedType, layer, _1, _2));
}

void CFlashLayerListeners::RemoveInjectionListeners()
{
    CGenPtr<IInjectionHostComponent> component;
    if (!component.QueryInterface(IID_IInjectionHostComponent) || component.operator->() == nullptr)
        return;
    component->removeInjectXMLListener(m_nInjectXMLListener);
    component->removeInjectTextListener(m_nInjectTextListener);
    component->removeInjectScreenCaptureListener(m_nInjectScreenCaptureListener);
    m_nInjectXMLListener = m_nInjectTextListener = m_nInjectScreenCaptureListener = LISTENER_NOT_CONNECTED;
}

void CFlashLayerListeners::RemoveWindowControlListeners()
{
    CGenPtr<IWindowControlHostComponent> component;
    if (!component.QueryInterface(IID_IWindowControlHostComponent) || component.operator->() == nullptr)
        return;
    component->removeonMoveListener(m_nWndMoveListener);
    component->removegetDesktopBoundsListener(m_nGetDesktopBoundsListener);
    component->removeonSetSizeListener(m_nWndSetSizeListener);
    m_nWndMoveListener = m_nGetDesktopBoundsListener = m_nWndSetSizeListener = LISTENER_NOT_CONNECTED;
}

void CFlashLayerListeners::RemoveDndListeners()
{
    CGenPtr<IDragAndDropHostComponent> component;
    if (!component.QueryInterface(IID_IDragAndDropHostComponent) || component.operator->() == nullptr)
        return;
    component->removeDoDragDropListener(m_nDoDragDropListener);
    component->removeDoDragScreenCaptureListener(m_nDoDragScreenCaptureListener);
    component->removeSupportedTypeListener(m_nSupportedTypeListener);
    m_nDoDragDropListener = m_nDoDragScreenCaptureListener = m_nSupportedTypeListener = LISTENER_NOT_CONNECTED;
}

void CFlashLayerListeners::RemoveAll()
{
    RemoveInjectionListeners();
    RemoveWindowControlListeners();
    RemoveDndListeners();
}
