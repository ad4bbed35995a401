// The base of the event bridges: one bridge stands for one registration of
// one movie and carries its kind's operations both ways. Content to host, the
// movie's fscommand named after the registration's object is parsed and fired
// on the kind's library interface; host to content, the kind's host-side
// operations addressed to the movie are written as XML and set as the
// registration's variable in the movie. What every kind does alike is written
// here once: matching an fscommand to the bridge, parsing its argument, the
// subscription bookkeeping and the writer of host-to-content messages.
//
// Text crosses the bus as UTF-8 wherever it is 8-bit, so that a text outside
// Latin-1 reaches the other side whole.
//
// A bridge is trackable: every listener it adds with boost::bind on itself is
// disconnected when it is destroyed, so a replaced bridge hears nothing more.
#pragma once

#include "activecontent/FlashCommunicationComponent.h"
#include "activecontent/GenPtr.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/Rect.h"

#include <boost/bind/bind.hpp>
#include <boost/signals2/trackable.hpp>

#include <functional>
#include <utility>
#include <vector>

class IORVELXMLWriter;
class TiXmlDocument;
class TiXmlElement;

// The index a bridge keeps for one host-to-content operation the movie
// subscribed to. Subscribing again keeps the one listener it has, so a
// movie that asks twice still hears each event once.
class CSubscription
{
public:
    bool IsSubscribed() const { return m_nIndex >= 0; }
    int GetIndex() const { return m_nIndex; }

    // add connects the listener and answers its index.
    void Subscribe(const std::function<int()>& add)
    {
        if (!IsSubscribed())
            m_nIndex = add();
    }
    // remove takes the kept index; nothing when not subscribed.
    void Unsubscribe(const std::function<void(int)>& remove)
    {
        if (!IsSubscribed())
            return;
        remove(m_nIndex);
        m_nIndex = LISTENER_NOT_CONNECTED;
    }

private:
    int m_nIndex = LISTENER_NOT_CONNECTED;
};

class IFlashEvent : public boost::signals2::trackable
{
public:
    IFlashEvent() = default;
    IFlashEvent(int contentID, const CAtlString& objectName, const CAtlString& variableName, const CAtlString& version);
    IFlashEvent(const IFlashEvent&) = delete;
    IFlashEvent& operator=(const IFlashEvent&) = delete;
    virtual ~IFlashEvent();

    // Does nothing unless a bridge gives it a body.
    virtual void onEvent(CAtlString message);

    // Stores value under name, replacing what was stored there (in its
    // place: a property keeps the position of its first setting).
    void setProperty(CAtlString name, CAtlString value);
    // Each property as a child element of the writer's open element, in the
    // order they were first set, so that the same calls make the same
    // message; values are written as they stand, so one may hold XML.
    void toXML(IORVELXMLWriter* writer);
    // The variable the movie reads host messages from: "object:variable".
    CAtlString GetSVCmd() const;
    // The properties "id", "pid" and "bid" as decimal numbers.
    void SetBoardIDs(long id, long pid, long bid);

    int GetContentID() const { return m_nContentID; }
    const CAtlString& GetObjectName() const { return m_strObjectName; }
    const CAtlString& GetVariableName() const { return m_strVariableName; }
    const CAtlString& GetVersion() const { return m_strVersion; }

    // Whether an fscommand is this registration's: the object name in any
    // letter case, from this bridge's movie.
    bool IsAddressedTo(int contentID, const CAtlString& command) const
    {
        return contentID == m_nContentID && command.CompareNoCase(m_strObjectName) == 0;
    }

    // Whether a command is the ASCII name, letter case aside. Every fixed
    // command of the protocol is ASCII, and no other character folds to an
    // ASCII letter's case, so this answers as a full comparison would.
    static bool IsCommand(const CAtlString& command, const char* name);

    // The root element of a message's argument (UTF-8 XML), or null when it
    // does not parse or holds no element. The document keeps the tree.
    static TiXmlElement* ParseMessage(const CAtlString& arguments, TiXmlDocument& document);
    // The element's own text, decoded from UTF-8; empty when it has none.
    static CAtlString ElementText(TiXmlElement* element);
    // The element's own text, decoded from UTF-8, into text; false (text
    // untouched) when there is no element or it starts with no text.
    static bool ReadElementText(TiXmlElement* element, CAtlString& text);
    // The element's text read as atoi reads it, whatever the locale: blanks,
    // a sign, digits up to the first other character ("12.7" reads 12).
    // Values beyond an int saturate at its limits. No element, or one whose
    // first child is not text, reads 0.
    static int ElementInteger(TiXmlElement* element);
    // ElementInteger of the parent's first child element of that name; no
    // parent reads 0.
    static int ChildInteger(TiXmlElement* parent, const char* child);
    // True only for the text "true" in any letter case.
    static bool ElementFlag(TiXmlElement* element);
    // The element's "left", "top", "right" and "bottom" attributes read as
    // atoi reads them, held to the range of an int; a missing element or
    // attribute gives 0.
    static tagRECT ElementArea(TiXmlElement* element);

protected:
    // The component's interface I filed under iid, or null. Valid while the
    // component stays registered, that is for the current call.
    template <class I>
    static I* FindComponent(const char16_t* iid)
    {
        CGenPtr<I> handle;
        return handle.QueryInterface(iid) ? handle.operator->() : nullptr;
    }

    // The component behind a handle the bridge keeps, queried under guid
    // the first time and again while it reaches nothing: the same component
    // a handle made for the call would reach, without asking the broker
    // while nothing there changed.
    template <class I>
    static I* Reach(CGenPtr<I>& handle, const char16_t* guid)
    {
        I* component = handle.operator->();
        if (component == nullptr && handle.QueryInterface(guid))
            component = handle.operator->();
        return component;
    }

    // A listener calling handler on this bridge with every argument of the
    // operation; a boost::bind, so the listener goes when the bridge does.
    template <class TBridge, class... Params>
    auto Bound(void (TBridge::*handler)(Params...))
    {
        return BindAll(handler, static_cast<TBridge*>(this), std::index_sequence_for<Params...>());
    }

    // Hands the root element of a message's argument to handle; nothing
    // when the argument holds no element. The root lives for the call.
    static void WithMessage(const CAtlString& arguments, const std::function<void(TiXmlElement* root)>& handle);

    // Adds the bridge's handlers of its kind's subscriptions as listeners of
    // OnSubscribe and OnUnsubscribe; answers the library interface, or null
    // (nothing connected) when it is missing.
    template <class TBridge, class TLibrary>
    TLibrary* ListenToSubscriptions(const char16_t* iid,
                                    void (TBridge::*subscribe)(const int&, const CAtlString&) = &TBridge::OnSubscribe,
                                    void (TBridge::*unsubscribe)(const int&,
                                                                 const CAtlString&) = &TBridge::OnUnsubscribe)
    {
        TLibrary* library = FindComponent<TLibrary>(iid);
        if (library != nullptr) {
            library->addOnSubscribeListener(Bound(subscribe));
            library->addOnUnsubscribeListener(Bound(unsubscribe));
        }
        return library;
    }

    // Fires OnSubscribe or OnUnsubscribe with the root's text for a movie's
    // "OnSubscribe" or "OnUnsubscribe"; false for any other root.
    template <class TLibrary>
    bool FireSubscription(TLibrary& library, TiXmlElement* root)
    {
        const eSUBSCRIPTION kind = SubscriptionOf(root);
        if (kind == eSubscribe)
            library.OnSubscribe(m_nContentID, ElementText(root));
        else if (kind == eUnsubscribe)
            library.OnUnsubscribe(m_nContentID, ElementText(root));
        return kind != eNoSubscription;
    }
    enum eSUBSCRIPTION { eNoSubscription, eSubscribe, eUnsubscribe };
    // Which of "OnSubscribe" and "OnUnsubscribe" (any letter case) the root
    // is, if either.
    static eSUBSCRIPTION SubscriptionOf(TiXmlElement* root);

    // One host-to-content operation a bridge connects a handler to, found by
    // its wire name; see SUBSCRIBABLE_OPERATION.
    template <class TBridge, class TLibrary>
    struct tagSUBSCRIBABLE
    {
        const CAtlStringA* name;
        CSubscription TBridge::*subscription;
        int (*add)(TBridge& bridge, TLibrary& library);
        void (*remove)(TLibrary& library, int index);
    };

    // The entry of table named operation (any letter case), or null.
    template <class TBridge, class TLibrary, size_t N>
    static const tagSUBSCRIBABLE<TBridge, TLibrary>* FindOperation(const tagSUBSCRIBABLE<TBridge, TLibrary> (&table)[N],
                                                                   const CAtlString& operation)
    {
        for (const auto& entry : table)
            if (IsCommand(operation, *entry.name))
                return &entry;
        return nullptr;
    }

    // A movie's subscription: for its own content id and an operation of
    // the table, the handler is connected (once) or taken off.
    template <class TBridge, class TLibrary, size_t N>
    void Subscribe(const tagSUBSCRIBABLE<TBridge, TLibrary> (&table)[N], const char16_t* iid, const int& contentID,
                   const CAtlString& operation, bool subscribe)
    {
        if (contentID != m_nContentID)
            return;
        TLibrary* library = FindComponent<TLibrary>(iid);
        const auto* entry = FindOperation(table, operation);
        if (library == nullptr || entry == nullptr)
            return;
        Connect(*entry, *library, subscribe);
    }

    template <class TBridge, class TLibrary>
    void Connect(const tagSUBSCRIBABLE<TBridge, TLibrary>& entry, TLibrary& library, bool connect)
    {
        TBridge& bridge = *static_cast<TBridge*>(this);
        CSubscription& subscription = bridge.*entry.subscription;
        if (connect)
            subscription.Subscribe([&] { return entry.add(bridge, library); });
        else
            subscription.Unsubscribe([&](int index) { entry.remove(library, index); });
    }

    // Adds handler, bound to the bridge, as a listener of every fscommand;
    // nothing when the communication component is not registered.
    template <class TBridge>
    void ListenToContent(void (TBridge::*handler)(const int&, const CAtlString&, const CAtlString&))
    {
        CGenPtr<IFlashCommunicationComponent> communication;
        if (communication.QueryInterface(IID_IFlashCommunicationComponent) && communication.operator->() != nullptr)
            communication->addFSCommandListener(boost::bind(handler, static_cast<TBridge*>(this),
                                                            boost::placeholders::_1, boost::placeholders::_2,
                                                            boost::placeholders::_3));
    }

    // Writes one message <operation>...</operation>, its values written by
    // writeValues inside the open root, and sets it as the registration's
    // variable in the movie. Nothing is sent when the communication component
    // is missing or a write fails.
    void SendToContent(const char* operation, const std::function<HRESULT(IORVELXMLWriter*)>& writeValues);

private:
    template <class TBridge, class... Params, size_t... I>
    static auto BindAll(void (TBridge::*handler)(Params...), TBridge* bridge, std::index_sequence<I...>)
    {
        return boost::bind(handler, bridge, boost::arg<I + 1>()...);
    }

protected:
    // Few, and written in order: a list searched from the front.
    struct tagPROPERTY
    {
        CAtlString name;
        CAtlString value;
    };
    std::vector<tagPROPERTY> m_properties;
    CAtlString m_strObjectName;
    CAtlString m_strVariableName;
    CAtlString m_strVersion;
    int m_nContentID = 0;
};

// An entry of a bridge's table of tagSUBSCRIBABLE operations: the wire name,
// the bridge's CSubscription member, and the library interface's listener
// operations of Op connected to the bridge's handler. Written in the
// bridge's own class, which may bind its handlers.
#define SUBSCRIBABLE_OPERATION(Bridge, Library, name, member, Op, handler)                                             \
    {                                                                                                                  \
        &(name), &Bridge::member,                                                                                      \
            [](Bridge& bridge, Library& library) {                                                                     \
                return library.add##Op##Listener(bridge.Bound(&Bridge::handler));                                      \
            },                                                                                                         \
            [](Library& library, int index) { library.remove##Op##Listener(index); }                                   \
    }
