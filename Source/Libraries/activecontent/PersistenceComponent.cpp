/*
 * Builds the persistence component, naming its generic, host and library interfaces with their
 * GUIDs.
 */
#include "activecontent/PersistenceComponent.h"

CPersistenceComponent::CPersistenceComponent()
{
    initializeInterface(u"IGeneric", IID_IGeneric);
    initializeInterface(u"ipersistencehostcomponents", IID_IPersistenceHostComponent);
    initializeInterface(u"ipersistencelibcomponents", IID_IPersistenceLibComponent);
}
