// Moving counted pointers: the holder moved into drops what it held and
// takes the other's reference without adding one.
#include "foundation/ComPtr.h"

#include <gtest/gtest.h>

namespace {

class CCounted : public IUnknown
{
public:
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOTIMPL;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    ULONG refs = 0;
};

CComPtr<IUnknown> Hold(CCounted& object)
{
    return CComPtr<IUnknown>(&object);
}

TEST(ComPtr, MoveAssignmentSwapsReferences)
{
    CCounted first, second;
    CComPtr<IUnknown> holder(&first);
    holder = Hold(second);
    EXPECT_EQ(first.refs, 0u);
    EXPECT_EQ(second.refs, 1u);
    EXPECT_EQ(holder, &second);
}

TEST(ComPtr, MoveAssignmentToItselfKeepsReference)
{
    CCounted object;
    CComPtr<IUnknown> holder(&object);
    CComPtr<IUnknown>& same = holder;
    holder = std::move(same);
    EXPECT_EQ(object.refs, 1u);
    EXPECT_EQ(holder, &object);
}

} // namespace
