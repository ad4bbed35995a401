// The listener list behind every operation of the component bus. Listeners
// are called synchronously, in the order they were added, each time the
// operation fires. Registration hands out an index that stays the listener's
// for good: indexes run 0, 1, 2, ... and are never reused, so removal leaves
// its place behind.
//
// Boost.Signals2 keeps the list. A listener made with boost::bind from a
// member function and a pointer (or reference) to an object derived from
// boost::signals2::trackable is disconnected when that object dies, as is a
// slot given objects to watch with track() or track_foreign(). Signals2 cannot
// see inside a lambda, a std::bind or a boost::function that already wraps
// the bind: such listeners are not tracked and must be removed by index.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/ElementTraits.h"

#include <boost/signals2/dummy_mutex.hpp>
#include <boost/signals2/shared_connection_block.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/signals2/signal_type.hpp>
#include <boost/signals2/trackable.hpp>

// The index callers keep for a listener they do not hold.
inline constexpr int LISTENER_NOT_CONNECTED = -99;

// One listener's connection and the block that mutes it. Both only point at
// the signal's shared state, so an array may move them bitwise.
struct CListenerConnection
{
    boost::signals2::connection m_connection;
    boost::signals2::shared_connection_block m_blocker;
};

template <>
struct IsBitwiseRelocatable<CListenerConnection> : std::true_type
{};

template <typename... Args>
class CDelegate
{
public:
    // Everything runs on the main thread, so the signal takes no lock.
    using signal_type = typename boost::signals2::signal_type<
        void(Args...), boost::signals2::keywords::mutex_type<boost::signals2::dummy_mutex>>::type;
    // Built from the caller's function object where the call is made, so that
    // Signals2 sees the trackable objects a boost::bind holds.
    using listener_type = typename signal_type::slot_type;

    CDelegate() = default;
    CDelegate(const CDelegate&) = delete;
    CDelegate& operator=(const CDelegate&) = delete;

    ~CDelegate()
    {
        for (UINT i = 0; i < m_connections.GetCount(); i++)
            m_connections[i].m_connection.disconnect();
    }

    // The new listener's index, after every listener already added. When the
    // index cannot be recorded the listener is taken off again and
    // LISTENER_NOT_CONNECTED answered, so no index ever names two listeners.
    int addEventListener(const listener_type& listener)
    {
        CListenerConnection entry;
        entry.m_connection = m_signal.connect(listener, boost::signals2::at_back);
        entry.m_blocker = boost::signals2::shared_connection_block(entry.m_connection, false);
        const UINT before = m_connections.GetCount();
        m_connections.Add(entry);
        if (m_connections.GetCount() == before) {
            entry.m_connection.disconnect();
            return LISTENER_NOT_CONNECTED;
        }
        return static_cast<int>(before);
    }

    // Remove, block and unblock ignore an index that names no connected
    // listener: negative (LISTENER_NOT_CONNECTED included), never handed out,
    // removed, or one whose tracked object has died.
    void removeEventListener(int index)
    {
        if (CListenerConnection* entry = Connected(index))
            entry->m_connection.disconnect();
    }

    // A blocked listener keeps its place and index but is skipped when the
    // operation fires. The flag is not counted: one unblock undoes any number
    // of blocks.
    void block(int index)
    {
        if (CListenerConnection* entry = Connected(index))
            entry->m_blocker.block();
    }

    void unblock(int index)
    {
        if (CListenerConnection* entry = Connected(index))
            entry->m_blocker.unblock();
    }

    // Each listener receives its own copy of arguments taken by value.
    void operator()(Args... args) const { m_signal(args...); }

private:
    CListenerConnection* Connected(int index)
    {
        if (index < 0 || static_cast<UINT>(index) >= m_connections.GetCount())
            return nullptr;
        CListenerConnection& entry = m_connections[static_cast<UINT>(index)];
        return entry.m_connection.connected() ? &entry : nullptr;
    }

    signal_type m_signal;
    CAtlArray<CListenerConnection> m_connections;
};
