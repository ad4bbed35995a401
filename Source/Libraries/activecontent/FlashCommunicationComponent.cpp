/*
 * Makes the Flash communication component answer to the generic interface and its own interface.
 */
#include "activecontent/FlashCommunicationComponent.h"

CFlashCommunicationComponent::CFlashCommunicationComponent()
{
    initializeInterface(u"IGeneric", IID_IGeneric);
    initializeInterface(u"iflashcommunicationlibcomponents", IID_IFlashCommunicationComponent);
}
