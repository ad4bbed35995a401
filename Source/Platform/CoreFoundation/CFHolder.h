// Holds one reference to a value of the Core Foundation-style layer and
// releases it when it goes out of scope.
#pragma once

#include "CoreFoundation/CFBase.h"

template <class T>
class CFHolder
{
public:
    CFHolder() = default;
    explicit CFHolder(T object) : m_object(object) {}
    ~CFHolder() { Reset(); }
    CFHolder(const CFHolder&) = delete;
    CFHolder& operator=(const CFHolder&) = delete;
    CFHolder(CFHolder&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    CFHolder& operator=(CFHolder&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_object = other.m_object;
            other.m_object = nullptr;
        }
        return *this;
    }

    void Reset(T object = nullptr)
    {
        if (m_object != nullptr)
            CFRelease(m_object);
        m_object = object;
    }
    T Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T m_object = nullptr;
};
