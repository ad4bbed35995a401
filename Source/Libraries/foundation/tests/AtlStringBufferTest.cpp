// The copy-on-write core is written once for both string classes; these
// tests run every buffer rule over both.
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"

#include <gtest/gtest.h>

#include <string>

namespace {

template <typename TString>
class AtlStringBufferTest : public ::testing::Test
{
protected:
    // The text as bytes, whatever the unit type (the tests use ASCII only).
    static std::string Text(const TString& s)
    {
        std::string out;
        for (int i = 0; i < s.GetLength(); ++i)
            out.push_back(static_cast<char>(s.GetString()[i]));
        return out;
    }
    static int Refs(const TString& s) { return s.GetData()->nRefs; }
    static bool IsSharedEmpty(const TString& s) { return s.GetData()->nRefs == -1 && s.GetData()->nAllocLength == 0; }
};

using StringTypes = ::testing::Types<CAtlString, CAtlStringA>;
TYPED_TEST_SUITE(AtlStringBufferTest, StringTypes);

TYPED_TEST(AtlStringBufferTest, CopiesShareUntilOneIsWritten)
{
    TypeParam a("abc");
    TypeParam b(a);
    EXPECT_EQ(a.GetString(), b.GetString());
    EXPECT_EQ(this->Refs(a), 2);
    b.SetAt(0, static_cast<decltype(b.GetAt(0))>('x'));
    EXPECT_NE(a.GetString(), b.GetString());
    EXPECT_EQ(this->Text(a), "abc");
    EXPECT_EQ(this->Text(b), "xbc");
    EXPECT_EQ(this->Refs(a), 1);
}

TYPED_TEST(AtlStringBufferTest, EmptyStringsShareOneBufferThatIsNeverWritten)
{
    TypeParam a;
    TypeParam b("x");
    b.Empty();
    EXPECT_EQ(a.GetString(), b.GetString());
    EXPECT_TRUE(this->IsSharedEmpty(a));
    a.LockBuffer();
    a.UnlockBuffer();
    a.ReleaseBuffer();
    a.FreeExtra();
    a.GetBufferSetLength(0);
    EXPECT_TRUE(this->IsSharedEmpty(a));
    EXPECT_EQ(a.GetString()[0], 0);
}

TYPED_TEST(AtlStringBufferTest, LockedBuffersAreCopiedNeverShared)
{
    TypeParam locked("abc");
    locked.LockBuffer();
    EXPECT_EQ(this->Refs(locked), -1);
    TypeParam copy(locked);
    EXPECT_NE(copy.GetString(), locked.GetString());
    EXPECT_EQ(this->Text(copy), "abc");
    EXPECT_EQ(this->Refs(copy), 1);
    locked.Empty();
    EXPECT_EQ(this->Refs(locked), -1); // emptied, still locked and its own
    locked.UnlockBuffer();
    EXPECT_EQ(this->Refs(locked), 1);
}

TYPED_TEST(AtlStringBufferTest, GetBufferUnsharesGrowsAndKeepsTheText)
{
    TypeParam a("abc");
    TypeParam b(a);
    auto* p = b.GetBuffer(10);
    EXPECT_NE(static_cast<const void*>(p), static_cast<const void*>(a.GetString()));
    EXPECT_GE(b.GetAllocLength(), 10);
    EXPECT_EQ(this->Text(b), "abc");
    EXPECT_EQ(b.GetBuffer(4), p); // room enough: the same buffer
}

TYPED_TEST(AtlStringBufferTest, ReleaseBufferNeverSetsALengthPastTheBuffer)
{
    const int lengths[] = {2, 0, 1000, -5};
    for (int length : lengths) {
        TypeParam s("abcdef");
        s.GetBuffer(8);
        s.ReleaseBuffer(length);
        EXPECT_LE(s.GetLength(), s.GetAllocLength()) << length;
        EXPECT_GE(s.GetLength(), 0) << length;
        EXPECT_EQ(s.GetString()[s.GetLength()], 0) << length;
    }
}

TYPED_TEST(AtlStringBufferTest, GetBufferSetLengthTerminates)
{
    TypeParam s("ab");
    auto* p = s.GetBufferSetLength(4);
    p[2] = 'c';
    p[3] = 'd';
    EXPECT_EQ(this->Text(s), "abcd");
    EXPECT_EQ(p[4], 0);
    EXPECT_EQ(s.GetBufferSetLength(-3), s.GetString());
    EXPECT_EQ(s.GetLength(), 0);
}

TYPED_TEST(AtlStringBufferTest, FreeExtraShrinksToTheTextAndUnlocks)
{
    TypeParam s("abc");
    s.GetBuffer(40);
    s.FreeExtra();
    EXPECT_EQ(s.GetAllocLength(), 3);
    EXPECT_EQ(this->Text(s), "abc");
    TypeParam locked("xyz");
    locked.GetBuffer(20);
    locked.LockBuffer();
    locked.FreeExtra();
    EXPECT_EQ(this->Refs(locked), 1);
    EXPECT_EQ(this->Text(locked), "xyz");
}

TYPED_TEST(AtlStringBufferTest, ReleaseReturnsToTheSharedEmptyBuffer)
{
    TypeParam a("abc");
    TypeParam b(a);
    a.Release();
    EXPECT_TRUE(this->IsSharedEmpty(a));
    EXPECT_EQ(this->Refs(b), 1);
    EXPECT_EQ(this->Text(b), "abc");
}

} // namespace
