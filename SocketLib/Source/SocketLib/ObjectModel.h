// Reference counting of every messaging-library object: the virtual base
// ObjectIntf, the process-wide counting state and the counted pointer.
#pragma once

#include <atomic>
#include <cstdint>

class CSCriticalSection;

class ObjectIntf
{
public:
    virtual ~ObjectIntf() = default;
    virtual void AddReference();
    virtual void ReleaseReference();

    int32_t GetReferenceCount() const { return m_refCount.load(); }

protected:
    ObjectIntf() = default;

private:
    std::atomic<int32_t> m_refCount{0};
};

extern CSCriticalSection* pCSObjectModel_G;
extern int32_t iObjectModelRefCnt_G;

void ObjectModelStartup();
void ObjectModelShutdown();

template <class T>
class COrvelPointer
{
public:
    COrvelPointer() = default;
    COrvelPointer(T* p) { Assign(p); }
    COrvelPointer(const COrvelPointer& other) { Assign(other.m_p); }
    ~COrvelPointer() { Assign(nullptr); }

    COrvelPointer& operator=(T* p)
    {
        Assign(p);
        return *this;
    }
    COrvelPointer& operator=(const COrvelPointer& other)
    {
        Assign(other.m_p);
        return *this;
    }

    operator T*() const { return m_p; }
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }

private:
    // The new reference is taken before the old one is dropped, so assigning
    // the object already held never destroys it.
    void Assign(T* p)
    {
        if (p)
            p->AddReference();
        T* old = m_p;
        m_p = p;
        if (old)
            old->ReleaseReference();
    }

    T* m_p = nullptr;
};
