#include "activecontent/ScriptingEvent.h"

#include "activecontent/ComponentConstants.h"

#include <tinyxml.h>

CScriptingEvent::CScriptingEvent(const int& contentID, const CAtlString& objectName, const CAtlString& variableName,
                                 const CAtlString& version)
    : IFlashEvent(contentID, objectName, variableName, version)
{
    // Its fscommands come through its manager; it listens to nothing else.
}

void CScriptingEvent::onEvent(const int& contentID, const CAtlString& command, const CAtlString& arguments)
{
    // The kind's component is not called, but a bus without it takes no
    // scripts either.
    if (!IsAddressedTo(contentID, command) || Reach(m_component, IID_IScriptingComponent) == nullptr)
        return;
    TiXmlDocument document;
    TiXmlElement* root = ParseMessage(arguments, document);
    CAtlString script;
    if (root == nullptr || !ReadElementText(root, script))
        return;
    const bool evaluate = IsOperationName(root->Value(), SCRIPT_EVALUATE);
    if (!evaluate && !IsOperationName(root->Value(), SCRIPT_LOADSCRIPT))
        return;
    IScriptService* const service = Reach(m_service, IID_IScriptService);
    if (service == nullptr)
        return;
    if (evaluate)
        service->evaluate(script);
    else
        service->RunScript(MakeUTF8StringFromUnicodeString(script).GetString(), nullptr, nullptr, nullptr);
}
