// What every component of the bus shares: a non-owning pointer to its kind's
// delegates, set by the event manager that owns both, through which each
// operation makes exactly one call of the delegate of the same name.
//
// Every subscribable operation Op comes as add<Op>Listener (answering the
// listener's index), remove<Op>Listener, block<Op> and unblock<Op>; the two
// macros below declare them on an interface and forward them on a component.
//
// The kinds whose movies subscribe to the host's operations one by one (pen,
// pen tray, window control, drag and drop) share the subscription pair,
// OnSubscribe and OnUnsubscribe, on both of their interfaces: their
// delegates derive from CSubscriptionDelegates, and the subscription macros
// declare and forward the pair.
#pragma once

#include "activecontent/Delegate.h"
#include "foundation/AtlString.h"

#include <utility>

#define DECLARE_LISTENER_OPERATIONS(Aggregate, Op)                                                                     \
    virtual int add##Op##Listener(const Aggregate::C##Op##Delegate::listener_type& listener) = 0;                      \
    virtual void remove##Op##Listener(int index) = 0;                                                                  \
    virtual void block##Op(int index) = 0;                                                                             \
    virtual void unblock##Op(int index) = 0;

#define IMPLEMENT_LISTENER_OPERATIONS(Aggregate, Op)                                                                   \
    int add##Op##Listener(const Aggregate::C##Op##Delegate::listener_type& listener) override                          \
    {                                                                                                                  \
        return AddListener(&Aggregate::m_##Op, listener);                                                              \
    }                                                                                                                  \
    void remove##Op##Listener(int index) override                                                                      \
    {                                                                                                                  \
        RemoveListener(&Aggregate::m_##Op, index);                                                                     \
    }                                                                                                                  \
    void block##Op(int index) override                                                                                 \
    {                                                                                                                  \
        BlockListener(&Aggregate::m_##Op, index);                                                                      \
    }                                                                                                                  \
    void unblock##Op(int index) override                                                                               \
    {                                                                                                                  \
        UnblockListener(&Aggregate::m_##Op, index);                                                                    \
    }

// Each taking the content id and the name of the operation subscribed to.
class CSubscriptionDelegates
{
public:
    using COnSubscribeDelegate = CDelegate<int, CAtlString>;
    using COnUnsubscribeDelegate = CDelegate<int, CAtlString>;

    COnSubscribeDelegate m_OnSubscribe;
    COnUnsubscribeDelegate m_OnUnsubscribe;
};

#define DECLARE_SUBSCRIPTION_OPERATIONS(Aggregate)                                                                     \
    virtual void OnSubscribe(int id, CAtlString operation) = 0;                                                        \
    DECLARE_LISTENER_OPERATIONS(Aggregate, OnSubscribe)                                                                \
    virtual void OnUnsubscribe(int id, CAtlString operation) = 0;                                                      \
    DECLARE_LISTENER_OPERATIONS(Aggregate, OnUnsubscribe)

#define IMPLEMENT_SUBSCRIPTION_OPERATIONS(Aggregate)                                                                   \
    void OnSubscribe(int id, CAtlString operation) override                                                            \
    {                                                                                                                  \
        Fire(&Aggregate::m_OnSubscribe, id, operation);                                                                \
    }                                                                                                                  \
    IMPLEMENT_LISTENER_OPERATIONS(Aggregate, OnSubscribe)                                                              \
    void OnUnsubscribe(int id, CAtlString operation) override                                                          \
    {                                                                                                                  \
        Fire(&Aggregate::m_OnUnsubscribe, id, operation);                                                              \
    }                                                                                                                  \
    IMPLEMENT_LISTENER_OPERATIONS(Aggregate, OnUnsubscribe)

template <class TDelegates>
class CComponentBase
{
public:
    void setDelegates(TDelegates* delegates) { m_pDelegates = delegates; }

protected:
    // Until its manager has attached the delegates a component holds no
    // listener: adds answer LISTENER_NOT_CONNECTED and the rest do nothing.
    // A delegate may be one the kind's delegates inherit (the subscription
    // pair).
    template <class D, class C>
    int AddListener(D C::*member, const typename D::listener_type& listener)
    {
        return m_pDelegates != nullptr ? (m_pDelegates->*member).addEventListener(listener) : LISTENER_NOT_CONNECTED;
    }

    template <class D, class C>
    void RemoveListener(D C::*member, int index)
    {
        if (m_pDelegates != nullptr)
            (m_pDelegates->*member).removeEventListener(index);
    }

    template <class D, class C>
    void BlockListener(D C::*member, int index)
    {
        if (m_pDelegates != nullptr)
            (m_pDelegates->*member).block(index);
    }

    template <class D, class C>
    void UnblockListener(D C::*member, int index)
    {
        if (m_pDelegates != nullptr)
            (m_pDelegates->*member).unblock(index);
    }

    template <class D, class C, class... Args>
    void Fire(D C::*member, Args&&... args)
    {
        if (m_pDelegates != nullptr)
            (m_pDelegates->*member)(std::forward<Args>(args)...);
    }

private:
    TDelegates* m_pDelegates = nullptr;
};
