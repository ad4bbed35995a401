// The component of pen-tray events: the tool picked on the tray (a pen with
// its colours, the eraser, no tool).
#pragma once

#include "activecontent/BoardIDData.h"
#include "activecontent/ComponentBase.h"
#include "activecontent/Delegate.h"
#include "activecontent/GenericBase.h"
#include "activecontent/RGBColour.h"
#include "foundation/AtlString.h"

// The GUID strings that name the host and library sides; the broker matches registered keys
// exactly, so letter case matters.
inline constexpr const char16_t* IID_IPenTrayHostComponent = u"{2EFDFD40-536B-4ff0-AB5F-95092B7559DB}";
inline constexpr const char16_t* IID_IPenTrayLibComponent = u"{BE606A91-B868-4614-A3E4-BAE6B1A733B9}";

// One delegate per tray event. The component fires them, and the bridges' listeners are attached
// to them. The pen-select delegate's arguments are id, stroke colour, thickness, fill colour,
// opacity and identity, in the same order as OnPenSelect's parameters.
class CPenTrayDelegates : public CSubscriptionDelegates
{
public:
    using COnPenSelectDelegate = CDelegate<int, CRGBColour, int, CRGBColour, int, CBoardIDData>;
    using COnNoToolDelegate = CDelegate<int, CBoardIDData>;
    using COnEraserDelegate = CDelegate<int, CBoardIDData>;

    COnPenSelectDelegate m_OnPenSelect;
    COnNoToolDelegate m_OnNoTool;
    COnEraserDelegate m_OnEraser;
};

// The application's side.
class IPenTrayHostComponent : public virtual IGenericBase
{
public:
    // The application calls this when a pen is picked. Every listener hears it, and the id decides
    // which movie acts, because each pen-tray bridge drops ids other than its own.
    virtual void OnPenSelect(int id, CRGBColour strokeColour, int thickness, CRGBColour fillColour, int opacity,
                             CBoardIDData identity) = 0;
    virtual void OnNoTool(int id, CBoardIDData identity) = 0;
    virtual void OnEraser(int id, CBoardIDData identity) = 0;
    DECLARE_SUBSCRIPTION_OPERATIONS(CPenTrayDelegates)
    ~IPenTrayHostComponent() override = default;
};

// The side of the event bridges that stand for the movies.
class IPenTrayLibComponent : public virtual IGenericBase
{
public:
    // Bridges attach their listeners here while a movie is subscribed. The host-side calls of the
    // same component are what fire them.
    DECLARE_LISTENER_OPERATIONS(CPenTrayDelegates, OnPenSelect)
    DECLARE_LISTENER_OPERATIONS(CPenTrayDelegates, OnNoTool)
    DECLARE_LISTENER_OPERATIONS(CPenTrayDelegates, OnEraser)
    DECLARE_SUBSCRIPTION_OPERATIONS(CPenTrayDelegates)
    ~IPenTrayLibComponent() override = default;
};

// One object serves both sides: a call through IPenTrayHostComponent fires the delegate whose
// listeners the bridges added through IPenTrayLibComponent.
class CPenTrayComponent : public IPenTrayHostComponent,
                          public IPenTrayLibComponent,
                          public CComponentBase<CPenTrayDelegates>
{
public:
    CPenTrayComponent();

    void OnPenSelect(int id, CRGBColour strokeColour, int thickness, CRGBColour fillColour, int opacity,
                     CBoardIDData identity) override
    {
        // Every argument reaches the listeners unchanged. Filtering by content id is left to each
        // listener.
        Fire(&CPenTrayDelegates::m_OnPenSelect, id, strokeColour, thickness, fillColour, opacity, identity);
    }
    // The no-tool and eraser events carry only the id and identity, so their messages hold nothing
    // else.
    void OnNoTool(int id, CBoardIDData identity) override { Fire(&CPenTrayDelegates::m_OnNoTool, id, identity); }
    void OnEraser(int id, CBoardIDData identity) override { Fire(&CPenTrayDelegates::m_OnEraser, id, identity); }
    IMPLEMENT_SUBSCRIPTION_OPERATIONS(CPenTrayDelegates)
    IMPLEMENT_LISTENER_OPERATIONS(CPenTrayDelegates, OnPenSelect)
    IMPLEMENT_LISTENER_OPERATIONS(CPenTrayDelegates, OnNoTool)
    IMPLEMENT_LISTENER_OPERATIONS(CPenTrayDelegates, OnEraser)
};
