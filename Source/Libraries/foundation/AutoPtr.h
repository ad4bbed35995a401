// Owning holders that free one resource when they are freed or destroyed:
// CAutoPtr (an object made with new), CAutoVectorPtr (an array made with
// array new) and CAutoCFRelease (a Core Foundation reference, released with
// CFRelease). The held pointer is the public m_p: an owner takes the resource
// out by reading it and setting the holder to null (Detach). Free leaves null
// behind, so a second Free and the destructor do nothing more.
//
// The holders cannot be copied: a copy would free the resource twice.
#pragma once

#include "CoreFoundation/CFBase.h"

template <typename T, typename TFree>
class CAutoHolder
{
public:
    CAutoHolder() = default;
    explicit CAutoHolder(T* p) : m_p(p) {}
    CAutoHolder(const CAutoHolder&) = delete;
    CAutoHolder& operator=(const CAutoHolder&) = delete;
    ~CAutoHolder() { Free(); }

    void Free()
    {
        if (m_p)
            TFree::Free(m_p);
        m_p = nullptr;
    }

    T* Detach()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

    operator T*() const { return m_p; }
    T* operator->() const { return m_p; }

    T* m_p = nullptr;
};

struct CAutoPtrDelete
{
    template <typename T>
    static void Free(T* p)
    {
        delete p;
    }
};

struct CAutoVectorPtrDelete
{
    template <typename T>
    static void Free(T* p)
    {
        delete[] p;
    }
};

template <typename T>
class CAutoPtr : public CAutoHolder<T, CAutoPtrDelete>
{
public:
    using CAutoHolder<T, CAutoPtrDelete>::CAutoHolder;
};

template <typename T>
class CAutoVectorPtr : public CAutoHolder<T, CAutoVectorPtrDelete>
{
public:
    using CAutoHolder<T, CAutoVectorPtrDelete>::CAutoHolder;
};

struct CCFReleaseFree
{
    static void Free(CFTypeRef p) { CFRelease(p); }
};

// T is the reference type itself (CFStringRef is `__CFString const*`), as
// the preference store names its instances. TFree is replaceable so tests can
// watch the release.
template <typename T, typename TFree = CCFReleaseFree>
class CAutoCFRelease
{
public:
    CAutoCFRelease() = default;
    explicit CAutoCFRelease(T p) : m_p(p) {}
    CAutoCFRelease(const CAutoCFRelease&) = delete;
    CAutoCFRelease& operator=(const CAutoCFRelease&) = delete;
    ~CAutoCFRelease() { Free(); }

    void Free()
    {
        if (m_p)
            TFree::Free(m_p);
        m_p = nullptr;
    }

    T Detach()
    {
        T p = m_p;
        m_p = nullptr;
        return p;
    }

    operator T() const { return m_p; }

    T m_p = nullptr;
};
