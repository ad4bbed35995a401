/*
 * Builds the scripting component, naming its generic and scripting interfaces.
 */
#include "activecontent/ScriptingComponent.h"

CScriptingComponent::CScriptingComponent()
{
    initializeInterface(u"IGeneric", IID_IGeneric);
    initializeInterface(u"iscriptinglibcomponents", IID_IScriptingComponent);
}
