// The component of pen events: pen down, move and up toward the movies, and
// the movies' answers whether they consumed the event.
#pragma once

#include "activecontent/BoardIDData.h"
#include "activecontent/ComponentBase.h"
#include "activecontent/Delegate.h"
#include "activecontent/GenericBase.h"
#include "activecontent/RGBColour.h"
#include "foundation/AtlString.h"

// Ids of the application's side and the bridges' side of the pen component, both registered by its
// constructor.
inline constexpr const char16_t* IID_IPenHostComponent = u"{9FC376F6-5354-4c02-BC1F-174E55CB6843}";
inline constexpr const char16_t* IID_IPenLibComponent = u"{1CE5FDF4-0C0C-495b-9F48-C7C29BD5E4EA}";

// The pen delegates carry the event's id, a point (x, y, z) and the board identity, and pen down
// adds a colour and a thickness. The last two carry an id and a flag back from the movies. Unlike
// the message delegates, these derive from CSubscriptionDelegates, so both sides also declare
// subscription operations.
class CPenDelegates : public CSubscriptionDelegates
{
public:
    using COnPenDownDelegate = CDelegate<int, float, float, float, CRGBColour, int, CBoardIDData>;
    using COnPenMoveDelegate = CDelegate<int, float, float, float, CBoardIDData>;
    using COnPenUpDelegate = CDelegate<int, float, float, float, CBoardIDData>;
    using CEventConsumedDelegate = CDelegate<int, bool>;
    using COnSmoothInkDelegate = CDelegate<int, bool>;

    COnPenDownDelegate m_OnPenDown;
    COnPenMoveDelegate m_OnPenMove;
    COnPenUpDelegate m_OnPenUp;
    CEventConsumedDelegate m_EventConsumed;
    COnSmoothInkDelegate m_OnSmoothInk;
};

// The application's side.
class IPenHostComponent : public virtual IGenericBase
{
public:
    // The host side fires pen events towards the movies. It listens for whether a movie consumed
    // an event and for the movie's smooth-ink flag.
    virtual void OnPenDown(int id, float x, float y, float z, CRGBColour colour, int thickness,
                           CBoardIDData identity) = 0;
    virtual void OnPenMove(int id, float x, float y, float z, CBoardIDData identity) = 0;
    virtual void OnPenUp(int id, float x, float y, float z, CBoardIDData identity) = 0;
    DECLARE_SUBSCRIPTION_OPERATIONS(CPenDelegates)
    DECLARE_LISTENER_OPERATIONS(CPenDelegates, EventConsumed)
    DECLARE_LISTENER_OPERATIONS(CPenDelegates, OnSmoothInk)
    ~IPenHostComponent() override = default;
};

// The side of the event bridges that stand for the movies.
class IPenLibComponent : public virtual IGenericBase
{
public:
    // The bridge side listens for the host's pen events and answers through EventConsumed and
    // OnSmoothInk.
    DECLARE_LISTENER_OPERATIONS(CPenDelegates, OnPenDown)
    DECLARE_LISTENER_OPERATIONS(CPenDelegates, OnPenMove)
    DECLARE_LISTENER_OPERATIONS(CPenDelegates, OnPenUp)
    DECLARE_SUBSCRIPTION_OPERATIONS(CPenDelegates)
    virtual void EventConsumed(int id, bool consumed) = 0;
    virtual void OnSmoothInk(int id, bool smooth) = 0;
    ~IPenLibComponent() override = default;
};

// One object implements both sides, so each call on one side fires the matching delegate that the
// other side listens to.
class CPenComponent : public IPenHostComponent, public IPenLibComponent, public CComponentBase<CPenDelegates>
{
public:
    CPenComponent();

    void OnPenDown(int id, float x, float y, float z, CRGBColour colour, int thickness, CBoardIDData identity) override
    {
        // Colour and thickness travel only with pen down; move and up carry just the point and the
        // identity.
        Fire(&CPenDelegates::m_OnPenDown, id, x, y, z, colour, thickness, identity);
    }
    void OnPenMove(int id, float x, float y, float z, CBoardIDData identity) override
    {
        Fire(&CPenDelegates::m_OnPenMove, id, x, y, z, identity);
    }
    void OnPenUp(int id, float x, float y, float z, CBoardIDData identity) override
    {
        Fire(&CPenDelegates::m_OnPenUp, id, x, y, z, identity);
    }
    // A single macro implements the subscription operations that both the host interface and the
    // library interface declare.
    IMPLEMENT_SUBSCRIPTION_OPERATIONS(CPenDelegates)
    IMPLEMENT_LISTENER_OPERATIONS(CPenDelegates, EventConsumed)
    IMPLEMENT_LISTENER_OPERATIONS(CPenDelegates, OnSmoothInk)
    IMPLEMENT_LISTENER_OPERATIONS(CPenDelegates, OnPenDown)
    IMPLEMENT_LISTENER_OPERATIONS(CPenDelegates, OnPenMove)
    IMPLEMENT_LISTENER_OPERATIONS(CPenDelegates, OnPenUp)
    void EventConsumed(int id, bool consumed) override { Fire(&CPenDelegates::m_EventConsumed, id, consumed); }
    // The flag reaches the host's OnSmoothInk listeners unchanged, together with the id.
    void OnSmoothInk(int id, bool smooth) override { Fire(&CPenDelegates::m_OnSmoothInk, id, smooth); }
};
