// IScriptService: the application's script service, the one that also runs
// the scripts of the web pages the application shows; through it scripts act
// on the open document. The engine only declares it: the application
// implements it and registers it with the service broker at start-up under
// IID_IScriptService. While none is registered, scripting requests of
// hosted movies do nothing.
#pragma once

#include "activecontent/Delegate.h"
#include "activecontent/GenericBase.h"
#include "foundation/AtlString.h"

inline constexpr const char16_t* IID_IScriptService = u"{58147EE2-25F3-447c-9435-5CF820F97A37}";

// What the application tells of a script it runs; its own business.
class CScriptListener;

class IScriptService : public virtual IGenericBase
{
public:
    ~IScriptService() override = default;
    // Evaluates the script in the application's scripting context.
    virtual void evaluate(CAtlString script) = 0;
    // The listener is told of every evaluated script; answers its index,
    // counted from 0. A listener made to track its owner (track_foreign) is
    // dropped when the owner goes.
    virtual int addEvaluateListener(const CDelegate<CAtlString>::listener_type& listener) = 0;
    // Runs the script, given as UTF-8; true when it ran and left no value.
    // The listener and the two out values may be null.
    virtual bool RunScript(const char* script, CScriptListener* listener, unsigned int* result,
                           CAtlString* resultText) = 0;
};
