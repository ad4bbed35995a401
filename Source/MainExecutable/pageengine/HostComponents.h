// Reaching the host components of the content bus (activecontent), through
// which hosted movies' requests arrive: a component that is not registered
// is simply not listened to.
#pragma once

#include "activecontent/Delegate.h"
#include "activecontent/GenPtr.h"

#include <initializer_list>
#include <utility>

// Runs use on the handle of the component registered under iid; nothing
// when none is.
template <class I, class Use>
void WithHostComponent(const char16_t* iid, Use&& use)
{
    CGenPtr<I> component;
    if (component.QueryInterface(iid) && component.operator->() != nullptr)
        use(component);
}

// Removes each listener (remove call, id) from the component registered
// under iid and marks its id not connected; without the component the ids
// stay as they are.
template <class I>
void RemoveHostListeners(const char16_t* iid, std::initializer_list<std::pair<void (I::*)(int), int*>> listeners)
{
    WithHostComponent<I>(iid, [&listeners](CGenPtr<I>& component) {
        for (const auto& [remove, id] : listeners) {
            (component.operator->()->*remove)(*id);
            *id = LISTENER_NOT_CONNECTED;
        }
    });
}
