// Gallery records that a test makes and that go with its scope, and a
// fixture around one record. Every gallery record is made through its
// CreateInstance and let go through its DeleteInstance; those that own what
// their lists hold are disposed first.
#pragma once

#include "foundation/WinTypes.h"

#include <gtest/gtest.h>

// The ways a scope lets its record go.
template <typename T>
void ReleaseByDelete(T** pp)
{
    T::DeleteInstance(pp);
}
template <typename T>
void ReleaseByDispose(T** pp)
{
    (*pp)->Dispose();
    T::DeleteInstance(pp);
}

// A record released with the scope, unless an operation took it (a null
// slot).
template <typename T, void (*Release)(T**) = &ReleaseByDelete<T>>
class CScopedRecord
{
public:
    // Made without arguments, which must succeed.
    CScopedRecord() { EXPECT_EQ(T::CreateInstance(&m_p), S_OK); }
    // Made from an argument that may be refused: the result is the test's to
    // check (Result).
    template <typename TArgument>
    explicit CScopedRecord(const TArgument& argument) : m_result(T::CreateInstance(argument, &m_p))
    {}
    ~CScopedRecord()
    {
        if (m_p != nullptr)
            Release(&m_p);
    }
    CScopedRecord(const CScopedRecord&) = delete;
    CScopedRecord& operator=(const CScopedRecord&) = delete;

    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    T* Get() const { return m_p; }
    T** Address() { return &m_p; }
    HRESULT Result() const { return m_result; }

private:
    T* m_p = nullptr;
    HRESULT m_result = S_OK;
};

// Makes one record through the factory, checking that it refuses a null
// slot and a slot already set (which it leaves as it was); the caller owns
// the record, null when making it failed.
template <typename T>
T* CreateCheckingRefusals()
{
    EXPECT_EQ(T::CreateInstance(nullptr), E_INVALIDARG);
    T* made = nullptr;
    EXPECT_EQ(T::CreateInstance(&made), S_OK);
    T* again = made;
    EXPECT_EQ(T::CreateInstance(&again), E_INVALIDARG) << "already set";
    EXPECT_EQ(again, made);
    return made;
}

// A fixture whose record is made before each test and deleted after it;
// DeleteInstance must leave the slot null.
template <typename T>
class CRecordFixture : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(T::CreateInstance(&m_collection), S_OK); }
    void TearDown() override
    {
        T::DeleteInstance(&m_collection);
        EXPECT_EQ(m_collection, nullptr);
    }

    T* m_collection = nullptr;
};
