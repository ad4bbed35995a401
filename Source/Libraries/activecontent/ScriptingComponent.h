// The component of scripting: scripts a movie asks the application to evaluate
// or load.
#pragma once

#include "activecontent/ComponentBase.h"
#include "activecontent/Delegate.h"
#include "activecontent/GenericBase.h"
#include "foundation/AtlString.h"

// The GUID that names the component's single interface other than IGeneric.
inline constexpr const char16_t* IID_IScriptingComponent = u"{3D51F7B4-5A4A-492e-A58D-2C3F883246B3}";

// Two delegates, each carrying only the script text. No id travels with it, so a listener cannot
// tell which movie sent a script.
class CScriptingDelegates
{
public:
    using CEvaluateDelegate = CDelegate<CAtlString>;
    using CLoadScriptDelegate = CDelegate<CAtlString>;

    CEvaluateDelegate m_Evaluate;
    CLoadScriptDelegate m_LoadScript;
};

// The one interface of the kind.
class IScriptingComponent : public virtual IGenericBase
{
public:
    // Fires m_Evaluate, and every listener receives the same script.
    virtual void Evaluate(CAtlString script) = 0;
    DECLARE_LISTENER_OPERATIONS(CScriptingDelegates, Evaluate)
    virtual void LoadScript(CAtlString script) = 0;
    DECLARE_LISTENER_OPERATIONS(CScriptingDelegates, LoadScript)
    ~IScriptingComponent() override = default;
};

// Fire passes the script unchanged to every listener of the matching delegate.
class CScriptingComponent : public IScriptingComponent, public CComponentBase<CScriptingDelegates>
{
public:
    CScriptingComponent();

    void Evaluate(CAtlString script) override { Fire(&CScriptingDelegates::m_Evaluate, script); }
    IMPLEMENT_LISTENER_OPERATIONS(CScriptingDelegates, Evaluate)
    void LoadScript(CAtlString script) override { Fire(&CScriptingDelegates::m_LoadScript, script); }
    IMPLEMENT_LISTENER_OPERATIONS(CScriptingDelegates, LoadScript)
};
