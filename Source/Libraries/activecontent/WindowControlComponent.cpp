/*
 * Registers this component under three interface names and ids, one per interface it implements.
 */
#include "activecontent/WindowControlComponent.h"

CWindowControlComponent::CWindowControlComponent()
{
    initializeInterface(u"IGeneric", IID_IGeneric);
    initializeInterface(u"iwindowcontrolhostcomponents", IID_IWindowControlHostComponent);
    initializeInterface(u"iwindowcontrollibcomponents", IID_IWindowControlLibComponent);
}
