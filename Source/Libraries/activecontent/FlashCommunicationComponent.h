// The component of Flash communication: every fscommand of every hosted movie,
// and every variable the host sets in one.
#pragma once

#include "activecontent/ComponentBase.h"
#include "activecontent/Delegate.h"
#include "activecontent/GenericBase.h"
#include "foundation/AtlString.h"

// Each event manager looks up the component by this GUID so that it hears every fscommand.
inline constexpr const char16_t* IID_IFlashCommunicationComponent = u"{BAD1D057-CBFA-4539-B8C8-1DF1E186A214}";

// Both delegates carry a content id followed by two strings.
class CFlashCommunicationDelegates
{
public:
    using CFSCommandDelegate = CDelegate<int, CAtlString, CAtlString>;
    using CSetVariableDelegate = CDelegate<int, CAtlString, CAtlString>;

    // Each event manager adds a single listener here, the first time a movie registers with it,
    // and filters commands by content id itself.
    CFSCommandDelegate m_FSCommand;
    CSetVariableDelegate m_SetVariable;
};

// The one interface of the kind.
class IFlashCommunicationComponent : public virtual IGenericBase
{
public:
    // A call reaches every listener synchronously, in the order the listeners were added.
    virtual void FSCommand(int id, CAtlString command, CAtlString arguments) = 0;
    DECLARE_LISTENER_OPERATIONS(CFlashCommunicationDelegates, FSCommand)
    virtual void SetVariable(int id, CAtlString target, CAtlString value) = 0;
    DECLARE_LISTENER_OPERATIONS(CFlashCommunicationDelegates, SetVariable)
    ~IFlashCommunicationComponent() override = default;
};

class CFlashCommunicationComponent : public IFlashCommunicationComponent,
                                     public CComponentBase<CFlashCommunicationDelegates>
{
public:
    CFlashCommunicationComponent();

    void FSCommand(int id, CAtlString command, CAtlString arguments) override
    {
        // Each listener gets its own copy of command and arguments.
        Fire(&CFlashCommunicationDelegates::m_FSCommand, id, command, arguments);
    }
    IMPLEMENT_LISTENER_OPERATIONS(CFlashCommunicationDelegates, FSCommand)
    void SetVariable(int id, CAtlString target, CAtlString value) override
    {
        // target and value are passed to the listeners unchanged.
        Fire(&CFlashCommunicationDelegates::m_SetVariable, id, target, value);
    }
    IMPLEMENT_LISTENER_OPERATIONS(CFlashCommunicationDelegates, SetVariable)
};
