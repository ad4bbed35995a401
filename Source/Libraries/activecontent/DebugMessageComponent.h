// The component of debug messages: alerts, traces and warnings a movie sends.
#pragma once

#include "activecontent/ComponentBase.h"
#include "activecontent/Delegate.h"
#include "activecontent/GenericBase.h"
#include "foundation/AtlString.h"

// Interface ids the component's constructor registers with the lowercase host and library names.
inline constexpr const char16_t* IID_IDebugMessageHostComponent = u"{DC4D5F2F-2B84-416d-806B-BA68E05A25FC}";
inline constexpr const char16_t* IID_IDebugMessageLibComponent = u"{0FEDF6CF-3B01-4727-BB11-E6D7A83385A0}";

// One delegate for each message kind, each passing the content id and the text; the component
// reaches them through setDelegates.
class CDebugMessageDelegates
{
public:
    using COnAlertMessageDelegate = CDelegate<int, CAtlString>;
    using COnTraceMessageDelegate = CDelegate<int, CAtlString>;
    using COnWarnMessageDelegate = CDelegate<int, CAtlString>;

    COnAlertMessageDelegate m_OnAlertMessage;
    COnTraceMessageDelegate m_OnTraceMessage;
    COnWarnMessageDelegate m_OnWarnMessage;
};

// The application's side.
class IDebugMessageHostComponent : public virtual IGenericBase
{
public:
    // The host subscribes here: each add answers an index, which remove, block and unblock take.
    DECLARE_LISTENER_OPERATIONS(CDebugMessageDelegates, OnAlertMessage)
    DECLARE_LISTENER_OPERATIONS(CDebugMessageDelegates, OnTraceMessage)
    DECLARE_LISTENER_OPERATIONS(CDebugMessageDelegates, OnWarnMessage)
    ~IDebugMessageHostComponent() override = default;
};

// The side of the event bridges that stand for the movies.
class IDebugMessageLibComponent : public virtual IGenericBase
{
public:
    // Called by the bridge with the movie's content id and the fscommand's argument text,
    // unparsed.
    virtual void OnAlertMessage(int id, CAtlString text) = 0;
    virtual void OnTraceMessage(int id, CAtlString text) = 0;
    virtual void OnWarnMessage(int id, CAtlString text) = 0;
    ~IDebugMessageLibComponent() override = default;
};

// One object serves both sides, so a message fired through the library interface reaches the
// listeners added through the host interface by way of the shared delegates.
class CDebugMessageComponent : public IDebugMessageHostComponent,
                               public IDebugMessageLibComponent,
                               public CComponentBase<CDebugMessageDelegates>
{
public:
    CDebugMessageComponent();

    IMPLEMENT_LISTENER_OPERATIONS(CDebugMessageDelegates, OnAlertMessage)
    IMPLEMENT_LISTENER_OPERATIONS(CDebugMessageDelegates, OnTraceMessage)
    IMPLEMENT_LISTENER_OPERATIONS(CDebugMessageDelegates, OnWarnMessage)
    void OnAlertMessage(int id, CAtlString text) override { Fire(&CDebugMessageDelegates::m_OnAlertMessage, id, text); }
    void OnTraceMessage(int id, CAtlString text) override { Fire(&CDebugMessageDelegates::m_OnTraceMessage, id, text); }
    void OnWarnMessage(int id, CAtlString text) override { Fire(&CDebugMessageDelegates::m_OnWarnMessage, id, text); }
};
