// Element types for the container tests: a one-pointer class with a shared,
// counted payload (the shape of the engine's strings and interface holders),
// and a counter of its copies and destructions, so tests can tell a bitwise
// relocation from a copy.
#pragma once

#include "foundation/AtlHeap.h"
#include "foundation/ElementTraits.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

struct CountedPayload
{
    int nRefs;
    int nValue;
};

struct LifeCounts
{
    int nDefaults = 0;
    int nCopies = 0;
    int nAssigns = 0;
    int nDestroys = 0;
};

inline LifeCounts g_lifeCounts;

// Shares its payload between copies like a copy-on-write string.
class CCountedRef
{
public:
    CCountedRef() { g_lifeCounts.nDefaults++; }
    explicit CCountedRef(int nValue) : m_pPayload(new CountedPayload{1, nValue}) {}
    CCountedRef(const CCountedRef& other) : m_pPayload(other.m_pPayload)
    {
        g_lifeCounts.nCopies++;
        if (m_pPayload)
            m_pPayload->nRefs++;
    }
    CCountedRef& operator=(const CCountedRef& other)
    {
        g_lifeCounts.nAssigns++;
        if (other.m_pPayload)
            other.m_pPayload->nRefs++;
        Release();
        m_pPayload = other.m_pPayload;
        return *this;
    }
    ~CCountedRef()
    {
        g_lifeCounts.nDestroys++;
        Release();
    }

    bool IsNull() const { return m_pPayload == nullptr; }
    int Value() const { return m_pPayload ? m_pPayload->nValue : -1; }
    int Refs() const { return m_pPayload ? m_pPayload->nRefs : 0; }
    bool operator==(const CCountedRef& other) const { return Value() == other.Value(); }

private:
    void Release()
    {
        CountedPayload* pPayload = m_pPayload;
        m_pPayload = nullptr;
        if (pPayload && --pPayload->nRefs == 0)
            delete pPayload;
    }

    CountedPayload* m_pPayload = nullptr;
};

template <>
struct IsBitwiseRelocatable<CCountedRef> : std::true_type
{};

// Resets the heap probe and the life counts around each test.
class ContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CAtlHeapProbe::Reset();
        g_lifeCounts = LifeCounts{};
    }
    void TearDown() override { CAtlHeapProbe::Reset(); }
};
