// The component of messages: free text between the host and a movie.
#pragma once

#include "activecontent/ComponentBase.h"
#include "activecontent/Delegate.h"
#include "activecontent/GenericBase.h"
#include "foundation/AtlString.h"

// Interface ids: the event bridge asks for the library side by IID_IMessageLibComponent, and the
// component's constructor registers both sides.
inline constexpr const char16_t* IID_IMessageHostComponent = u"{3CE6F500-DCE2-46dd-B047-5DDF6E137DC5}";
inline constexpr const char16_t* IID_IMessageLibComponent = u"{81FA1DF5-5079-4189-A913-FD67981DA6B0}";

// These are the two delegates the component fires, one for each direction, each carrying a movie's
// content id and the text.
class CMessageDelegates
{
public:
    using ConSendHostMessageDelegate = CDelegate<int, CAtlString>;
    using ConSendFlashMessageDelegate = CDelegate<int, CAtlString>;

    ConSendHostMessageDelegate m_onSendHostMessage;
    ConSendFlashMessageDelegate m_onSendFlashMessage;
};

// The application's side.
class IMessageHostComponent : public virtual IGenericBase
{
public:
    // The host side sends text to a movie here and listens for the text that movies send back.
    virtual void onSendHostMessage(int id, CAtlString text) = 0;
    DECLARE_LISTENER_OPERATIONS(CMessageDelegates, onSendFlashMessage)
    ~IMessageHostComponent() override = default;
};

// The side of the event bridges that stand for the movies.
class IMessageLibComponent : public virtual IGenericBase
{
public:
    // Bridges listen for host text, and each keeps only the text whose id matches its own content
    // id. They pass a movie's text on through onSendFlashMessage.
    DECLARE_LISTENER_OPERATIONS(CMessageDelegates, onSendHostMessage)
    virtual void onSendFlashMessage(int id, CAtlString text) = 0;
    ~IMessageLibComponent() override = default;
};

// One object implements both sides, so a call on one side fires the delegate that the other side
// listens to.
class CMessageComponent : public IMessageHostComponent,
                          public IMessageLibComponent,
                          public CComponentBase<CMessageDelegates>
{
public:
    CMessageComponent();

    void onSendHostMessage(int id, CAtlString text) override
    {
        // Every bridge listening here receives the text and filters it by content id.
        Fire(&CMessageDelegates::m_onSendHostMessage, id, text);
    }
    IMPLEMENT_LISTENER_OPERATIONS(CMessageDelegates, onSendFlashMessage)
    IMPLEMENT_LISTENER_OPERATIONS(CMessageDelegates, onSendHostMessage)
    void onSendFlashMessage(int id, CAtlString text) override
    {
        // The movie's text goes to the host's listeners of m_onSendFlashMessage.
        Fire(&CMessageDelegates::m_onSendFlashMessage, id, text);
    }
};
