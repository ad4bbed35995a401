// What every component of the bus shares: a non-owning pointer to its kind's
// delegates, set by the event manager that owns both, through which each
// operation makes exactly one call of the delegate of the same name.
//
// Every subscribable operation Op comes as add<Op>Listener (answering the
// listener's index), remove<Op>Listener, block<Op> and unblock<Op>; the two
// macros below declare them on an interface and forward them on a component.
#pragma once

#include "activecontent/Delegate.h"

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

template <class TDelegates>
class CComponentBase
{
public:
    void setDelegates(TDelegates* delegates) { m_pDelegates = delegates; }

protected:
    // Until its manager has attached the delegates a component holds no
    // listener: adds answer LISTENER_NOT_CONNECTED and the rest do nothing.
    template <class D>
    int AddListener(D TDelegates::*member, const typename D::listener_type& listener)
    {
        return m_pDelegates != nullptr ? (m_pDelegates->*member).addEventListener(listener) : LISTENER_NOT_CONNECTED;
    }

    template <class D>
    void RemoveListener(D TDelegates::*member, int index)
    {
        if (m_pDelegates != nullptr)
            (m_pDelegates->*member).removeEventListener(index);
    }

    template <class D>
    void BlockListener(D TDelegates::*member, int index)
    {
        if (m_pDelegates != nullptr)
            (m_pDelegates->*member).block(index);
    }

    template <class D>
    void UnblockListener(D TDelegates::*member, int index)
    {
        if (m_pDelegates != nullptr)
            (m_pDelegates->*member).unblock(index);
    }

    template <class D, class... Args>
    void Fire(D TDelegates::*member, Args&&... args)
    {
        if (m_pDelegates != nullptr)
            (m_pDelegates->*member)(std::forward<Args>(args)...);
    }

private:
    TDelegates* m_pDelegates = nullptr;
};
