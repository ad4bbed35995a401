// The component of persistence: a movie's saved state handed to it and asked
// of it.
#pragma once

#include "activecontent/ComponentBase.h"
#include "activecontent/Delegate.h"
#include "activecontent/GenericBase.h"
#include "foundation/AtlString.h"

// The GUID strings that name the host and library sides; registered keys are matched exactly.
inline constexpr const char16_t* IID_IPersistenceHostComponent = u"{96F541E6-92E1-4fb7-8D66-810D02C95BC0}";
inline constexpr const char16_t* IID_IPersistenceLibComponent = u"{011C8B5C-C8FC-445c-895B-3CA9C58B3614}";

// Four delegates. SetState, OnRestoreInitial and OnWriteState carry host requests to the bridges,
// and OnSetState carries a movie's answer back to the host. Both state delegates pass an id, the
// state text and the resource text.
class CPersistenceDelegates
{
public:
    using CSetStateDelegate = CDelegate<int, CAtlString, CAtlString>;
    using COnRestoreInitialDelegate = CDelegate<int>;
    using COnWriteStateDelegate = CDelegate<int>;
    using COnSetStateDelegate = CDelegate<int, CAtlString, CAtlString>;

    CSetStateDelegate m_SetState;
    COnRestoreInitialDelegate m_OnRestoreInitial;
    COnWriteStateDelegate m_OnWriteState;
    COnSetStateDelegate m_OnSetState;
};

// The application's side.
class IPersistenceHostComponent : public virtual IGenericBase
{
public:
    // The host's requests, each fired to every listener. The id names the intended movie, and
    // bridges holding another id ignore the request.
    virtual void SetState(int id, CAtlString state, CAtlString resources) = 0;
    virtual void OnRestoreInitial(int id) = 0;
    virtual void OnWriteState(int id) = 0;
    // The host listens here for the state answers of movies.
    DECLARE_LISTENER_OPERATIONS(CPersistenceDelegates, OnSetState)
    ~IPersistenceHostComponent() override = default;
};

// The side of the event bridges that stand for the movies.
class IPersistenceLibComponent : public virtual IGenericBase
{
public:
    // Bridges listen here for the host's three requests.
    DECLARE_LISTENER_OPERATIONS(CPersistenceDelegates, SetState)
    DECLARE_LISTENER_OPERATIONS(CPersistenceDelegates, OnRestoreInitial)
    DECLARE_LISTENER_OPERATIONS(CPersistenceDelegates, OnWriteState)
    virtual void OnSetState(int id, CAtlString state, CAtlString resources) = 0;
    ~IPersistenceLibComponent() override = default;
};

// One object joins both sides. Host calls fire the delegates that bridges listen to, and a
// bridge's OnSetState fires the delegate that the host listens to.
class CPersistenceComponent : public IPersistenceHostComponent,
                              public IPersistenceLibComponent,
                              public CComponentBase<CPersistenceDelegates>
{
public:
    CPersistenceComponent();

    void SetState(int id, CAtlString state, CAtlString resources) override
    {
        Fire(&CPersistenceDelegates::m_SetState, id, state, resources);
    }
    void OnRestoreInitial(int id) override { Fire(&CPersistenceDelegates::m_OnRestoreInitial, id); }
    void OnWriteState(int id) override { Fire(&CPersistenceDelegates::m_OnWriteState, id); }
    IMPLEMENT_LISTENER_OPERATIONS(CPersistenceDelegates, OnSetState)
    IMPLEMENT_LISTENER_OPERATIONS(CPersistenceDelegates, SetState)
    IMPLEMENT_LISTENER_OPERATIONS(CPersistenceDelegates, OnRestoreInitial)
    IMPLEMENT_LISTENER_OPERATIONS(CPersistenceDelegates, OnWriteState)
    void OnSetState(int id, CAtlString state, CAtlString resources) override
    {
        // The arguments pass through unchanged, and the host tells movies apart by id.
        Fire(&CPersistenceDelegates::m_OnSetState, id, state, resources);
    }
};
