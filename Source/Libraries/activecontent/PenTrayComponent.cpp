/*
 * Builds the pen-tray component, naming its generic, host and library interfaces with their GUIDs.
 */
#include "activecontent/PenTrayComponent.h"

CPenTrayComponent::CPenTrayComponent()
{
    initializeInterface(u"IGeneric", IID_IGeneric);
    initializeInterface(u"ipentrayhostcomponents", IID_IPenTrayHostComponent);
    initializeInterface(u"ipentraylibcomponents", IID_IPenTrayLibComponent);
}
