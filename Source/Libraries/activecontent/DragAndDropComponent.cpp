/*
 * Makes the drag-and-drop component answer to the generic interface and to its host and library
 * interfaces, each under its own name and GUID.
 */
#include "activecontent/DragAndDropComponent.h"

CDragAndDropComponent::CDragAndDropComponent()
{
    initializeInterface(u"IGeneric", IID_IGeneric);
    initializeInterface(u"idraganddrophostcomponents", IID_IDragAndDropHostComponent);
    initializeInterface(u"idraganddroplibcomponents", IID_IDragAndDropLibComponent);
}
