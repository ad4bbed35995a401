#include "activecontent/DebugMessageComponent.h"

// Registers the component under its generic, host and library interface names, each with its id.
CDebugMessageComponent::CDebugMessageComponent()
{
    initializeInterface(u"IGeneric", IID_IGeneric);
    initializeInterface(u"idebugmessagehostcomponents", IID_IDebugMessageHostComponent);
    initializeInterface(u"idebugmessagelibcomponents", IID_IDebugMessageLibComponent);
}
