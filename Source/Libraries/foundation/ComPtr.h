// CComPtr: one counted interface pointer. Copying adds a reference,
// destruction drops one, assignment goes through AtlComPtrAssign so that
// assigning the pointer a holder already has is safe. Arrays may hold it by
// value: it is one pointer that never points into itself.
#pragma once

#include "foundation/ElementTraits.h"
#include "foundation/Unknown.h"

#include <memory>
#include <type_traits>

template <class T>
class CComPtr
{
public:
    CComPtr() = default;
    CComPtr(T* p) : m_p(p)
    {
        if (m_p != nullptr)
            m_p->AddRef();
    }
    CComPtr(const CComPtr& other) : CComPtr(other.m_p) {}
    CComPtr(CComPtr&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    ~CComPtr() { Release(); }

    CComPtr& operator=(const CComPtr& other)
    {
        Assign(other.m_p);
        return *this;
    }
    CComPtr& operator=(T* p)
    {
        Assign(p);
        return *this;
    }
    CComPtr& operator=(CComPtr&& other) noexcept
    {
        // operator& hands out the inner pointer's address, hence addressof.
        if (this != std::addressof(other)) {
            Release();
            m_p = other.m_p;
            other.m_p = nullptr;
        }
        return *this;
    }

    // Takes over a reference the caller already holds (a new object's first).
    void Attach(T* p)
    {
        Release();
        m_p = p;
    }
    // Hands the reference to the caller and empties the holder.
    T* Detach()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }
    void Release()
    {
        T* p = m_p;
        m_p = nullptr;
        if (p != nullptr)
            p->Release();
    }

    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    operator T*() const { return m_p; }
    T** operator&() { return &m_p; }
    bool operator!() const { return m_p == nullptr; }

    T* p() const { return m_p; }

private:
    void Assign(T* p)
    {
        static_assert(std::is_base_of_v<IUnknown, T>, "CComPtr holds interfaces derived from IUnknown");
        IUnknown* slot = m_p;
        AtlComPtrAssign(&slot, p);
        m_p = static_cast<T*>(slot);
    }

    T* m_p = nullptr;
};

template <class T>
struct IsBitwiseRelocatable<CComPtr<T>> : std::true_type
{};
