/*
 * Registers the component under a generic interface and its host and library interfaces, each by
 * name and id.
 */
#include "activecontent/InjectionComponent.h"

CInjectionComponent::CInjectionComponent()
{
    initializeInterface(u"IGeneric", IID_IGeneric);
    initializeInterface(u"iinjectionhostcomponents", IID_IInjectionHostComponent);
    initializeInterface(u"iinjectionlibcomponents", IID_IInjectionLibComponent);
}
