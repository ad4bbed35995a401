/*
 * Makes the pen component answer to the generic, host and library pen interface names and ids.
 */
#include "activecontent/PenComponent.h"

CPenComponent::CPenComponent()
{
    initializeInterface(u"IGeneric", IID_IGeneric);
    initializeInterface(u"ipenhostcomponents", IID_IPenHostComponent);
    initializeInterface(u"ipenlibcomponents", IID_IPenLibComponent);
}
