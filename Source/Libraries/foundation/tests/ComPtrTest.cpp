// Moving counted pointers: the holder moved into drops what it held and
// takes the other's reference without adding one.
#include "foundation/ComPtr.h"
#include "CountedUnknown.h"

#include <gtest/gtest.h>

namespace {

CComPtr<IUnknown> Hold(CCountedUnknown& object)
{
    return CComPtr<IUnknown>(&object);
}

TEST(ComPtr, MoveAssignmentSwapsReferences)
{
    CCountedUnknown first, second;
    CComPtr<IUnknown> holder(&first);
    holder = Hold(second);
    EXPECT_EQ(first.refs, 0u);
    EXPECT_EQ(second.refs, 1u);
    EXPECT_EQ(holder, &second);
}

TEST(ComPtr, MoveAssignmentToItselfKeepsReference)
{
    CCountedUnknown object;
    CComPtr<IUnknown> holder(&object);
    CComPtr<IUnknown>& same = holder;
    holder = std::move(same);
    EXPECT_EQ(object.refs, 1u);
    EXPECT_EQ(holder, &object);
}

} // namespace
