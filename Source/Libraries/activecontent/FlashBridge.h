// The base of the bridges whose movie writes to the host in XML messages,
// each the argument of an fscommand named after the registration's object.
// What all of them do with an fscommand before the operation matters is
// written here once: the match to this registration, the look-up of the
// kind's library interface by its GUID and the parsing of the message. The
// kind's class (TBridge) handles each message's root element in OnMessage.
#pragma once

#include "activecontent/FlashEvent.h"
#include "foundation/AtlString.h"

class TiXmlElement;

template <class TBridge, class TLibrary, const char16_t* const& kLibraryIID>
class CFlashBridge : public IFlashEvent
{
public:
    CFlashBridge() = default;
    CFlashBridge(int contentID, const CAtlString& objectName, const CAtlString& variableName, const CAtlString& version)
        : IFlashEvent(contentID, objectName, variableName, version)
    {}

    using IFlashEvent::onEvent;
    // The fscommand listener. Another registration's command, a bus without
    // the kind's library interface or an argument that holds no element
    // fires nothing.
    void onEvent(const int& contentID, const CAtlString& command, const CAtlString& arguments)
    {
        if (!IsAddressedTo(contentID, command))
            return;
        TLibrary* const library = FindComponent<TLibrary>(kLibraryIID);
        if (library == nullptr)
            return;
        WithMessage(arguments, [&](TiXmlElement* root) { static_cast<TBridge*>(this)->OnMessage(*library, root); });
    }
};

// The base of the bridges whose movie subscribes to the host's operations one
// by one. TBridge lists them in its public table kSubscribable; OnSubscribe
// and OnUnsubscribe, listeners of the kind's subscriptions from any bridge or
// the host, connect and disconnect the handler of the one named for this
// bridge's movie.
template <class TBridge, class TLibrary, const char16_t* const& kLibraryIID>
class CSubscribingBridge : public CFlashBridge<TBridge, TLibrary, kLibraryIID>
{
public:
    // Its fscommands come through its manager; the handlers follow on
    // subscription. The two listeners go with the bridge (it is trackable),
    // and with them every subscription it holds.
    CSubscribingBridge(int contentID, const CAtlString& objectName, const CAtlString& variableName,
                       const CAtlString& version)
        : CFlashBridge<TBridge, TLibrary, kLibraryIID>(contentID, objectName, variableName, version)
    {
        ListenToSubscriptions();
    }

    void OnSubscribe(const int& contentID, const CAtlString& operation)
    {
        this->Subscribe(TBridge::kSubscribable, kLibraryIID, contentID, operation, true);
    }
    void OnUnsubscribe(const int& contentID, const CAtlString& operation)
    {
        this->Subscribe(TBridge::kSubscribable, kLibraryIID, contentID, operation, false);
    }

    // A movie's "OnSubscribe" and "OnUnsubscribe" fire the library's; any
    // other message goes to the bridge's OnOperation. The subscriptions run
    // nested in the firing, so that a host message sent right after the
    // answer already reaches the movie.
    void OnMessage(TLibrary& library, TiXmlElement* root)
    {
        if (!this->FireSubscription(library, root))
            static_cast<TBridge*>(this)->OnOperation(library, root);
    }
    // The movie's other operations: none, unless the bridge hears some.
    void OnOperation(TLibrary& /*library*/, TiXmlElement* /*root*/) {}

protected:
    CSubscribingBridge() = default;

    // Adds OnSubscribe and OnUnsubscribe as listeners of the library
    // interface; answers it, or null (nothing connected) when it is missing.
    TLibrary* ListenToSubscriptions()
    {
        return IFlashEvent::ListenToSubscriptions<CSubscribingBridge, TLibrary>(kLibraryIID);
    }
};
