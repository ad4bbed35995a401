// The copy-on-write core is written once for both string classes; these
// tests run every buffer rule over both.
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Typed fixture that runs once for each string class. Text copies each unit to a char, and Refs
// reads the count in the shared header. IsSharedEmpty picks out the shared empty buffer by a count
// of -1 with no allocation, which sets it apart from a locked buffer, also at -1.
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
// Every TYPED_TEST below runs for both CAtlString and CAtlStringA.
TYPED_TEST_SUITE(AtlStringBufferTest, StringTypes);

TYPED_TEST(AtlStringBufferTest, CopiesShareUntilOneIsWritten)
{
    TypeParam a("abc");
    TypeParam b(a);
    EXPECT_EQ(a.GetString(), b.GetString());
    EXPECT_EQ(this->Refs(a), 2);
    // The cast gives 'x' the unit type that GetAt returns, so the call fits either class. Writing
    // unshares b and leaves a as the only holder of the old buffer.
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
    // Each of these calls must leave the shared empty buffer as it is, since every empty string
    // points at it.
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
    // Locking sets the count to -1, so a copy cannot share the buffer and gets its own with a
    // count of 1.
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
    // b shares a's buffer, so GetBuffer gives b a new one of at least 10 units that still holds
    // the text.
    auto* p = b.GetBuffer(10);
    EXPECT_NE(static_cast<const void*>(p), static_cast<const void*>(a.GetString()));
    EXPECT_GE(b.GetAllocLength(), 10);
    EXPECT_EQ(this->Text(b), "abc");
    EXPECT_EQ(b.GetBuffer(4), p); // room enough: the same buffer
}

TYPED_TEST(AtlStringBufferTest, ReleaseBufferNeverSetsALengthPastTheBuffer)
{
    // Lengths that are shorter, zero, past the allocation and negative must each leave 0 <= length
    // <= allocation, with a terminator at the length.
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
    // A negative length gives empty text and still returns the buffer pointer.
    EXPECT_EQ(s.GetBufferSetLength(-3), s.GetString());
    EXPECT_EQ(s.GetLength(), 0);
}

TYPED_TEST(AtlStringBufferTest, FreeExtraShrinksToTheTextAndUnlocks)
{
    TypeParam s("abc");
    s.GetBuffer(40);
    s.FreeExtra();
    // After GetBuffer(40), the allocation shrinks to exactly the 3 units of text.
    EXPECT_EQ(s.GetAllocLength(), 3);
    EXPECT_EQ(this->Text(s), "abc");
    TypeParam locked("xyz");
    locked.GetBuffer(20);
    locked.LockBuffer();
    // FreeExtra on a locked buffer also unlocks it, returning the count to 1.
    locked.FreeExtra();
    EXPECT_EQ(this->Refs(locked), 1);
    EXPECT_EQ(this->Text(locked), "xyz");
}

TYPED_TEST(AtlStringBufferTest, ReleaseReturnsToTheSharedEmptyBuffer)
{
    TypeParam a("abc");
    TypeParam b(a);
    // Release moves a to the shared empty buffer and drops b's count from 2 to 1.
    a.Release();
    EXPECT_TRUE(this->IsSharedEmpty(a));
    EXPECT_EQ(this->Refs(b), 1);
    EXPECT_EQ(this->Text(b), "abc");
}

} // namespace

namespace {

TYPED_TEST(AtlStringBufferTest, AppendingAStringToItselfReadsTheOldText)
{
    TypeParam s("abc");
    // The appended text is the string itself, so the old "abc" must be read before the buffer
    // changes.
    s += s;
    EXPECT_EQ(this->Text(s), "abcabc");
    // In place, with room to spare: the source lies inside the buffer.
    s.GetBuffer(64);
    s.ReleaseBuffer();
    // With 64 units of room the append happens in place, so its 6 units are copied from and into
    // the same buffer.
    s.Append(s);
    EXPECT_EQ(this->Text(s), "abcabcabcabc");
}

TYPED_TEST(AtlStringBufferTest, AppendingToASharedBufferLeavesTheOtherSharer)
{
    TypeParam a("ab");
    a.GetBuffer(16);
    a.ReleaseBuffer();
    TypeParam b(a);
    // b shares a buffer that has room, but appending must not write into it while a still holds
    // it.
    b += "cd";
    EXPECT_EQ(this->Text(a), "ab");
    EXPECT_EQ(this->Text(b), "abcd");
    EXPECT_EQ(this->Refs(a), 1);
}

TYPED_TEST(AtlStringBufferTest, AppendingToALockedBufferKeepsItsOwnBuffer)
{
    TypeParam s("ab");
    s.GetBuffer(16);
    s.ReleaseBuffer();
    s.LockBuffer();
    // A locked buffer with spare room takes the append itself.
    s += "c";
    EXPECT_EQ(this->Text(s), "abc");
    s.UnlockBuffer();
    // After unlocking, 26 characters exceed the 16 units of room, so the buffer grows.
    s += "defghijklmnopqrstuvwxyz";
    EXPECT_EQ(this->Text(s), "abcdefghijklmnopqrstuvwxyz");
}

TYPED_TEST(AtlStringBufferTest, SubStringsClampAndShareTheWholeText)
{
    const TypeParam s("abcdef");
    struct Case
    {
        int nFirst;
        int nCount;
        const char* expected;
    };
    // A start below 0 clamps to 0 and keeps the count, so {-3, 2} gives "ab". Counts past the end
    // stop there, and INT_MAX must not overflow when added to the start.
    const Case cases[] = {
        {0, 6, "abcdef"}, {2, 2, "cd"}, {4, 99, "ef"}, {-3, 2, "ab"},
        {6, 1, ""},       {99, 1, ""},  {1, -1, ""},   {0, INT_MAX, "abcdef"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(this->Text(s.Mid(c.nFirst, c.nCount)), c.expected) << c.nFirst << "," << c.nCount;
    EXPECT_EQ(this->Text(s.Left(2)), "ab");
    EXPECT_EQ(this->Text(s.Left(-1)), "");
    EXPECT_EQ(this->Text(s.Right(2)), "ef");
    EXPECT_EQ(this->Text(s.Right(-1)), "");
    // A sub-string that covers the whole text shares its buffer instead of copying it.
    EXPECT_EQ(s.Mid(0, 6).GetString(), s.GetString());
    EXPECT_EQ(s.Left(99).GetString(), s.GetString());
    EXPECT_EQ(s.Right(99).GetString(), s.GetString());
}

TYPED_TEST(AtlStringBufferTest, TrimsRemoveWhiteSpaceOrOneUnitAtEitherEnd)
{
    // Trim removes space, tab, CR, LF, VT and FF from both ends.
    TypeParam s(" \t\r\nab c\v\f ");
    s.Trim();
    EXPECT_EQ(this->Text(s), "ab c");
    TypeParam t("xxabxx");
    TypeParam shared(t);
    // TrimLeft and TrimRight with one unit remove the whole run of that unit, and the copy that
    // shared t's buffer keeps its text.
    t.TrimLeft('x');
    EXPECT_EQ(this->Text(t), "abxx");
    t.TrimRight('x');
    EXPECT_EQ(this->Text(t), "ab");
    EXPECT_EQ(this->Text(shared), "xxabxx");
    TypeParam all("xxx");
    all.TrimRight('x');
    EXPECT_EQ(this->Text(all), "");
}

TYPED_TEST(AtlStringBufferTest, CollectionHelpersConstructCopyAndDestroy)
{
    alignas(TypeParam) unsigned char storage[3 * sizeof(TypeParam)];
    auto* elements = reinterpret_cast<TypeParam*>(storage);
    // ConstructElements builds each element in raw storage as the shared empty string.
    ConstructElements(elements, 3);
    EXPECT_TRUE(this->IsSharedEmpty(elements[2]));
    const TypeParam source[3] = {TypeParam("a"), TypeParam("b"), TypeParam("c")};
    // CopyElements assigns, so each element shares its source's buffer and the count of source[1]
    // rises to 2.
    CopyElements(elements, source, 3);
    EXPECT_EQ(this->Text(elements[1]), "b");
    EXPECT_EQ(this->Refs(source[1]), 2);
    // A negative count copies nothing, and destroying the three elements then drops the count back
    // to 1.
    CopyElements(elements, source, -1);
    DestructElements(elements, 3);
    EXPECT_EQ(this->Refs(source[1]), 1);
}

} // namespace
