/*
 * Makes the message component answer to the generic, host and library message interface names and
 * ids.
 */
#include "activecontent/MessageComponent.h"

CMessageComponent::CMessageComponent()
{
    initializeInterface(u"IGeneric", IID_IGeneric);
    initializeInterface(u"imessagehostcomponents", IID_IMessageHostComponent);
    initializeInterface(u"imessagelibcomponents", IID_IMessageLibComponent);
}
