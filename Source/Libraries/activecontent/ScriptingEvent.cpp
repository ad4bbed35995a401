/*
 * Handles a movie's script messages. It reads the root's text, chooses evaluate or run by the
 * operation name, and passes the script to the script service found through the broker.
 */
#include "activecontent/ScriptingEvent.h"

#include "activecontent/ComponentConstants.h"

#include <tinyxml.h>

void CScriptingEvent::OnMessage(IScriptingComponent& /*component*/, TiXmlElement* root)
{
    CAtlString script;
    // The text is read before the name is checked; text that cannot be read ends the message.
    if (!ReadElementText(root, script))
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
