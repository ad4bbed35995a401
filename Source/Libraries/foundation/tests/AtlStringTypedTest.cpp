// The behaviour the two string classes share, run on both: the UTF-16
// CAtlString and the byte CAtlStringA. Cases only one class has stay in its
// own test file.
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <type_traits>

namespace {

// Maps each string class to its unit type and to the globals behind its shared empty string, so
// that one typed test can check both classes.
template <typename S>
struct StringUnit;
template <>
struct StringUnit<CAtlString>
{
    using Type = char16_t;
    // The header that every empty string without a buffer points at.
    static CAtlStringData* NilData() { return _afxDataNil; }
    // The text of that header, a single zero unit.
    static const char16_t* NilString() { return _afxPchNil; }
    static char16_t NilChar() { return afxChNil; }
    // A reference to an empty string whose data is that same header.
    static const CAtlString& EmptyString() { return AfxGetEmptyString(); }
};
template <>
struct StringUnit<CAtlStringA>
{
    using Type = char;
    static CAtlStringAData* NilData() { return _afxDataANil; }
    static const char* NilString() { return _afxPchANil; }
    static char NilChar() { return afxChANil; }
    static const CAtlStringA& EmptyString() { return AfxGetEmptyStringA(); }
};

// Text in the string's own units, so one case reads the same for both: each
// byte becomes the unit of the same value (Latin-1 for the wide string).
template <typename S>
std::basic_string<typename StringUnit<S>::Type> Units(const char* text, size_t n)
{
    std::basic_string<typename StringUnit<S>::Type> out;
    for (size_t i = 0; i < n; ++i)
        out += static_cast<typename StringUnit<S>::Type>(static_cast<unsigned char>(text[i]));
    return out;
}

template <typename S>
std::basic_string<typename StringUnit<S>::Type> Units(const char* text)
{
    // Stops at the first zero byte; the counted form is needed to keep embedded zeros.
    return Units<S>(text, std::strlen(text));
}

// A string of either class holding the given text.
template <typename S>
S Str(const char* text)
{
    return S(Units<S>(text).c_str());
}

template <typename S>
S Str(const char* text, int n)
{
    // The counted constructor keeps any embedded zeros among the first n units.
    return S(Units<S>(text, static_cast<size_t>(n)).data(), n);
}

// The string's stored units, embedded zeros included.
template <typename S>
std::basic_string<typename StringUnit<S>::Type> Text(const S& s)
{
    // Uses the stored length rather than the terminator, so embedded zeros show up.
    return std::basic_string<typename StringUnit<S>::Type>(s.GetString(), static_cast<size_t>(s.GetLength()));
}

template <typename S>
bool IsSharedEmpty(const S& s)
{
    // Pointer equality with the shared header tells the shared empty string from an empty string
    // that still owns a buffer.
    return s.GetData() == StringUnit<S>::NilData();
}

// The string's units as ASCII; any other unit shows as '?'.
template <typename S>
std::string Ascii(const S& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i) {
        // Going through the unsigned unit type keeps a byte such as 0xA0 at 160 instead of a
        // negative value, so it prints as '?'.
        const auto unit =
            static_cast<uint32_t>(static_cast<std::make_unsigned_t<typename StringUnit<S>::Type>>(s.GetString()[i]));
        out += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return out;
}

template <typename S>
int Refs(const S& s)
{
    // -1 marks a locked buffer or the shared empty header; any other value is the number of
    // strings sharing the buffer.
    return s.GetData()->nRefs;
}

template <typename S>
class AtlStrings : public ::testing::Test
{};

using StringClasses = ::testing::Types<CAtlString, CAtlStringA>;
// Each TYPED_TEST below runs once for CAtlString and once for CAtlStringA.
TYPED_TEST_SUITE(AtlStrings, StringClasses);

} // namespace

// ---------------------------------------------------------------------------
// The shared empty buffer, new buffers and collection support

TYPED_TEST(AtlStrings, EmptyStringsShareTheNeverCountedBuffer)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    S a;
    S b(a);
    S c = StringUnit<S>::EmptyString();
    // Null pointers, a zero count over non-empty text (f) and a zero repeat count (g) all give the
    // shared empty header, never an allocation.
    const S d(static_cast<const Unit*>(nullptr));
    const S e(Units<S>("").c_str(), 0);
    const S f(Units<S>("abc").c_str(), 0);
    const S g(Unit('x'), 0);
    const S h(Units<S>("").c_str());
    // Each of the eight strings must point at the shared header and still read as a terminated
    // empty text.
    for (const S* s : std::initializer_list<const S*>{&a, &b, &c, &d, &e, &f, &g, &h}) {
        EXPECT_TRUE(IsSharedEmpty(*s));
        EXPECT_TRUE(s->IsEmpty());
        EXPECT_EQ(s->GetLength(), 0);
        ASSERT_NE(s->GetString(), nullptr);
        EXPECT_EQ(s->GetString(), StringUnit<S>::NilString());
        EXPECT_EQ(s->GetString()[0], 0);
    }
    // A count of -1 marks the header as never counted, so copies and releases leave it alone.
    EXPECT_EQ(StringUnit<S>::NilData()->nRefs, -1);
    EXPECT_EQ(StringUnit<S>::NilData()->nDataLength, 0);
    EXPECT_EQ(StringUnit<S>::NilData()->nAllocLength, 0);
    EXPECT_EQ(StringUnit<S>::NilChar(), 0);
    EXPECT_TRUE(IsSharedEmpty(StringUnit<S>::EmptyString()));
    EXPECT_TRUE(StringUnit<S>::EmptyString() == a);
    EXPECT_TRUE(StringUnit<S>::EmptyString() == Units<S>("").c_str());
    // Release and Empty on a shared empty string must not touch the header's count.
    a.Release();
    b.Empty();
    EXPECT_EQ(StringUnit<S>::NilData()->nRefs, -1);
}

TYPED_TEST(AtlStrings, ANewBufferHoldsExactlyItsTextWithTheHeaderInFront)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    // A string object is a single pointer to its text, and the header sits right before it.
    static_assert(sizeof(S) == sizeof(void*));
    const S s = Str<S>("hello");
    const auto* pData = s.GetData();
    // The text starts immediately after the header.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(s.GetString()),
              reinterpret_cast<const unsigned char*>(pData) + sizeof(*pData));
    EXPECT_EQ(Refs(s), 1);
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(pData->nDataLength, 5);
    // A new buffer has room for exactly the text, with no spare unit.
    EXPECT_EQ(s.GetAllocLength(), 5);
    EXPECT_EQ(s.GetString()[5], 0);

    // A counted copy takes exactly n units, zero units included.
    const S counted = Str<S>("ab\0cd", 5);
    EXPECT_EQ(counted.GetLength(), 5);
    EXPECT_EQ(Text(counted), Units<S>("ab\0cd", 5));
    // A negative count gives the shared empty string.
    EXPECT_TRUE(IsSharedEmpty(S(Units<S>("abc").c_str(), -2)));

    EXPECT_EQ(Text(S(Unit('z'), 3)), Units<S>("zzz"));
}

TYPED_TEST(AtlStrings, ElementHelpersConstructCopyAndDestroy)
{
    using S = TypeParam;
    alignas(S) unsigned char raw[4 * sizeof(S)];
    S* elements = reinterpret_cast<S*>(raw);
    // Uninitialised storage becomes four shared empty strings.
    ConstructElements(elements, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(IsSharedEmpty(elements[i]));

    const S source[4] = {Str<S>("a"), Str<S>("bb"), Str<S>("c"), S()};
    // Copies share the source buffers: each of the three non-empty sources goes to 2, and the
    // empty one stays on the shared header.
    CopyElements(elements, source, 4);
    EXPECT_EQ(Text(elements[1]), Units<S>("bb"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(elements[i].GetString(), source[i].GetString());
        EXPECT_EQ(Refs(source[i]), 2);
    }
    EXPECT_TRUE(IsSharedEmpty(elements[3]));
    // Destruction releases each share once, returning the sources to 1.
    DestructElements(elements, 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Refs(source[i]), 1);
}

TYPED_TEST(AtlStrings, StringsMoveBitwise)
{
    using S = TypeParam;
    alignas(S) unsigned char raw[sizeof(S)];
    S original = Str<S>("moved");
    // A byte copy moves the pointer and its share without touching the count.
    std::memcpy(raw, static_cast<void*>(&original), sizeof(S));
    // Rebuilding the original as empty means its destructor at scope end releases nothing, so the
    // share is released only through moved.
    new (&original) S();
    S* moved = reinterpret_cast<S*>(raw);
    EXPECT_EQ(Text(*moved), Units<S>("moved"));
    EXPECT_EQ(Refs(*moved), 1);
    // The explicit destructor call releases the share that the byte copy carried.
    moved->~S();
}

// ---------------------------------------------------------------------------
// Modification

TYPED_TEST(AtlStrings, TrimByEmptySetChangesNothingAndDoesNotUnshare)
{
    using Unit = typename StringUnit<TypeParam>::Type;
    const TypeParam source(Units<TypeParam>("word.;").c_str());
    TypeParam s(source);
    // An empty set, a null set and a set matching no trailing unit all leave the text alone and
    // must not give s its own copy.
    s.TrimRight(Units<TypeParam>("").c_str());
    s.TrimLeft(static_cast<const Unit*>(nullptr));
    s.TrimRight(Units<TypeParam>("xyz").c_str());
    EXPECT_EQ(Ascii(s), "word.;");
    EXPECT_EQ(s.GetString(), source.GetString());
    EXPECT_EQ(Refs(source), 2);

    // Now a unit is removed, so s is unshared before the write and source keeps its text.
    s.TrimRight(Units<TypeParam>(";").c_str());
    EXPECT_EQ(Ascii(s), "word.");
    EXPECT_EQ(Ascii(source), "word.;");
}

TYPED_TEST(AtlStrings, InsertOfEmptyTextDoesNotUnshare)
{
    const TypeParam source(Units<TypeParam>("abc").c_str());
    TypeParam s(source);
    // Empty text returns the current length and leaves the buffer shared.
    EXPECT_EQ(s.Insert(0, Units<TypeParam>("").c_str()), 3);
    EXPECT_EQ(s.GetString(), source.GetString());
    EXPECT_EQ(Refs(source), 2);
    // Real text unshares first, dropping source's count to 1.
    EXPECT_EQ(s.Insert(0, Units<TypeParam>("z").c_str()), 4);
    EXPECT_EQ(Refs(source), 1);
    EXPECT_EQ(Ascii(s), "zabc");
    EXPECT_EQ(Ascii(source), "abc");
}

TYPED_TEST(AtlStrings, InsertOfItsOwnText)
{
    TypeParam s(Units<TypeParam>("abc").c_str());
    // The inserted text points into the string's own buffer. The result must be as if it had been
    // copied before the buffer changed, both when the string has to grow (here) and when it has
    // room (roomy).
    s.Insert(1, s.GetString());
    EXPECT_EQ(Ascii(s), "aabcbc");

    TypeParam roomy(Units<TypeParam>("abc").c_str());
    roomy.GetBuffer(20);
    // With 20 units reserved the insert happens in place, so the source text has to be read before
    // the units after index 1 move.
    roomy.Insert(1, roomy.GetString());
    EXPECT_EQ(Ascii(roomy), "aabcbc");

    TypeParam suffix(Units<TypeParam>("xyz").c_str());
    suffix.GetBuffer(20);
    // Inserts the suffix "yz", taken from the string's own buffer, at 0: "yz" then "xyz".
    suffix.Insert(0, suffix.GetString() + 1);
    EXPECT_EQ(Ascii(suffix), "yzxyz");
}

TYPED_TEST(AtlStrings, InsertUnit)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    struct Case
    {
        const char* input;
        int index;
        const char* expected;
    };
    const Case cases[] = {
        {"ab", -4, "Xab"}, {"ab", 0, "Xab"}, {"ab", 1, "aXb"}, {"ab", 2, "abX"}, {"ab", 99, "abX"}, {"", 0, "X"},
    };
    for (const Case& c : cases) {
        S s = Str<S>(c.input);
        const int n = s.Insert(c.index, Unit('X'));
        EXPECT_EQ(Text(s), Units<S>(c.expected)) << "index " << c.index;
        // Insert returns the new length.
        EXPECT_EQ(n, s.GetLength());
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
    }
}

TYPED_TEST(AtlStrings, InsertText)
{
    using S = TypeParam;
    struct Case
    {
        const char* input;
        int index;
        const char* text;
        const char* expected;
        int result;
    };
    // Indices clamp as for one unit; empty and null text insert nothing and return the current
    // length.
    const Case cases[] = {
        {"abc", 99, "XY", "abcXY", 5},    {"abc", 1, "XY", "aXYbc", 5},
        {"abc", -1, "XY", "XYabc", 5},    {"abc", 1, "", "abc", 3},
        {"abc", 1, nullptr, "abc", 3},    {"", 0, "XY", "XY", 2},
        {"xab", 99, "yz", "xabyz", 5},    {"xabyz", 1, "--", "x--abyz", 7},
        {"x--abyz", 1, "", "x--abyz", 7}, {"x--abyz", 1, nullptr, "x--abyz", 7},
        {"", 0, "new", "new", 3},
    };
    for (const Case& c : cases) {
        S s = Str<S>(c.input);
        const auto text = Units<S>(c.text ? c.text : "");
        // A null case passes a real null pointer, not an empty text.
        EXPECT_EQ(s.Insert(c.index, c.text ? text.c_str() : nullptr), c.result) << c.input << " at " << c.index;
        EXPECT_EQ(Text(s), Units<S>(c.expected)) << c.input << " at " << c.index;
    }
}

TYPED_TEST(AtlStrings, Delete)
{
    struct Case
    {
        const char* input;
        int index, count;
        const char* expected;
        int result;
    };
    // In every case the result is the length before the deletion. A negative index clamps to 0, a
    // negative count or an index at or past the end deletes nothing, and a count past the end
    // stops at the end.
    const Case cases[] = {
        {"abcde", 1, 2, "ade", 5},
        {"01234", 1, 2, "034", 5},
        {"abc", 9, 1, "abc", 3},
        {"abc", 3, 1, "abc", 3},
        {"abc", -4, 1, "bc", 3},
        {"abc", -2, 1, "bc", 3},
        {"abc", 0, 0, "abc", 3},
        {"bc", 0, 0, "bc", 2},
        {"abc", 1, -2, "abc", 3},
        {"abc", 0, 3, "", 3},
        // A count past the end deletes up to the end.
        {"abc", 1, 50, "a", 3},
        {"abcdef", 4, 50, "abcd", 6},
        {"", 0, 1, "", 0},
    };
    for (const Case& c : cases) {
        TypeParam s(Units<TypeParam>(c.input).c_str());
        EXPECT_EQ(s.Delete(c.index, c.count), c.result);
        EXPECT_EQ(Ascii(s), c.expected) << c.input << " index " << c.index << " count " << c.count;
    }
    TypeParam s(Units<TypeParam>("abc").c_str());
    // The default count deletes one unit.
    s.Delete(1);
    EXPECT_EQ(Ascii(s), "ac");
}

// ---------------------------------------------------------------------------
// Sharing, assignment and locked buffers

TYPED_TEST(AtlStrings, CopiesShareUntilOneIsWritten)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    S source = Str<S>("hello");
    S a(source);
    S b(source);
    // The two copies and the source share one buffer.
    EXPECT_EQ(Refs(source), 3);
    EXPECT_EQ(a.GetString(), source.GetString());
    EXPECT_EQ(b.GetString(), source.GetString());

    // Writing unshares only b; a and source keep sharing the old buffer.
    b.SetAt(0, Unit('j'));
    EXPECT_EQ(Text(b), Units<S>("jello"));
    EXPECT_EQ(Text(a), Units<S>("hello"));
    EXPECT_EQ(Text(source), Units<S>("hello"));
    EXPECT_EQ(Refs(source), 2);
    EXPECT_EQ(Refs(b), 1);
    EXPECT_NE(b.GetString(), source.GetString());
    EXPECT_EQ(a.GetString(), source.GetString());
}

TYPED_TEST(AtlStrings, AssignmentSharesAndReleasesTheOldBuffer)
{
    using S = TypeParam;
    S a = Str<S>("one");
    S b = Str<S>("two");
    const S keep(b);
    EXPECT_EQ(Refs(b), 2);
    // b drops its share of "two" and joins a's buffer, so keep becomes the sole owner.
    b = a;
    EXPECT_EQ(Refs(a), 2);
    EXPECT_EQ(Refs(keep), 1);
    EXPECT_EQ(b.GetString(), a.GetString());
    const S& same = b;
    // Self-assignment must not drop the share before taking it again; the count stays 2.
    b = same;
    EXPECT_EQ(Refs(a), 2);
    {
        const S c = a;
        EXPECT_EQ(Refs(a), 3);
    }
    EXPECT_EQ(Refs(a), 2);

    // Release drops only this string's share.
    a.Release();
    // a falls back to the shared empty header, leaving b as the sole owner.
    EXPECT_TRUE(IsSharedEmpty(a));
    EXPECT_EQ(Refs(b), 1);
    EXPECT_EQ(Text(b), Units<S>("one"));
}

TYPED_TEST(AtlStrings, LockedBuffersAreCopiedNotShared)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    S locked = Str<S>("secret");
    // LockBuffer marks the buffer with -1.
    locked.LockBuffer();
    EXPECT_EQ(Refs(locked), -1);

    // A locked buffer is never shared: the copy gets its own buffer with count 1.
    S copy(locked);
    EXPECT_NE(copy.GetString(), locked.GetString());
    EXPECT_EQ(Refs(copy), 1);
    EXPECT_EQ(Text(copy), Units<S>("secret"));

    S assigned = Str<S>("x");
    S other(assigned);
    // assigned gives up its share of "x", which other then keeps alone.
    assigned = locked;
    EXPECT_NE(assigned.GetString(), locked.GetString());
    EXPECT_EQ(Text(assigned), Units<S>("secret"));
    EXPECT_EQ(Refs(assigned), 1);
    EXPECT_EQ(Refs(locked), -1);
    EXPECT_EQ(Text(other), Units<S>("x"));

    // Assigning to a locked string copies into its own buffer.
    const Unit* before = locked.GetString();
    locked = Str<S>("abc");
    // The six-unit locked buffer has room for "abc", so it is reused and stays locked.
    EXPECT_EQ(locked.GetString(), before);
    EXPECT_EQ(Refs(locked), -1);
    EXPECT_EQ(Text(locked), Units<S>("abc"));

    locked.UnlockBuffer();
    // Unlocking restores a count of 1, after which copies share again.
    EXPECT_EQ(Refs(locked), 1);
    const S shared(locked);
    EXPECT_EQ(Refs(locked), 2);
}

TYPED_TEST(AtlStrings, LockedCopyStopsAtTheFirstZeroUnit)
{
    using S = TypeParam;
    S locked = Str<S>("ab\0cd", 5);
    locked.LockBuffer();
    const S copy(locked);
    // The copy of a locked buffer reads to the first zero unit, so the zero and "cd" are lost.
    EXPECT_EQ(Text(copy), Units<S>("ab"));
}

TYPED_TEST(AtlStrings, EmptyKeepsLockedAndZeroLengthBuffers)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    S locked = Str<S>("abc");
    const Unit* buffer = locked.LockBuffer();
    // Emptying a locked string keeps its buffer and lock and only sets the length to 0.
    locked.Empty();
    EXPECT_EQ(locked.GetString(), buffer);
    EXPECT_EQ(Refs(locked), -1);
    EXPECT_EQ(locked.GetLength(), 0);
    locked.UnlockBuffer();
    EXPECT_EQ(Refs(locked), 1);

    S reserved;
    reserved.GetBuffer(10);
    reserved.ReleaseBuffer(0);
    const Unit* kept = reserved.GetString();
    // An owned buffer whose length is already 0 is kept as well.
    reserved.Empty();
    EXPECT_EQ(reserved.GetString(), kept);

    S plain = Str<S>("abc");
    // A buffer holding text is given up for the shared empty header.
    plain.Empty();
    EXPECT_TRUE(IsSharedEmpty(plain));

    S shared = Str<S>("xyz");
    const S other(shared);
    // Emptying drops only this string's share.
    shared.Empty();
    EXPECT_TRUE(IsSharedEmpty(shared));
    EXPECT_EQ(Refs(other), 1);
}

TYPED_TEST(AtlStrings, LockBufferUnsharesFirst)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    S a = Str<S>("abc");
    const S b(a);
    // Locking a shared buffer first gives a its own copy, so b becomes the sole owner of the old
    // one.
    Unit* p = a.LockBuffer();
    EXPECT_NE(p, b.GetString());
    EXPECT_EQ(Refs(a), -1);
    EXPECT_EQ(Refs(b), 1);
    // An append that needs a new buffer frees the locked one.
    a += Units<S>("defgh").c_str();
    // The new buffer comes back unlocked with count 1.
    EXPECT_EQ(Refs(a), 1);
    EXPECT_EQ(Text(a), Units<S>("abcdefgh"));

    S s = Str<S>("abc");
    s.LockBuffer();
    // s owns a buffer sized to its three units, so this append needs a new buffer too, which again
    // comes back unlocked.
    s += Units<S>("def").c_str();
    EXPECT_EQ(Text(s), Units<S>("abcdef"));
    EXPECT_EQ(Refs(s), 1);

    // Locking the empty string leaves the shared buffer alone.
    S empty;
    // Locking the shared empty header must not change its count, since every empty string points
    // at it.
    empty.LockBuffer();
    empty.UnlockBuffer();
    EXPECT_TRUE(IsSharedEmpty(empty));
    EXPECT_EQ(StringUnit<S>::NilData()->nRefs, -1);
}

TYPED_TEST(AtlStrings, AssignmentReusesAUniqueBufferThatIsLargeEnough)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    S s;
    s.GetBuffer(20);
    const Unit* buffer = s.GetString();
    // Five units fit the 20 reserved, so the buffer is reused.
    s = Units<S>("short").c_str();
    EXPECT_EQ(s.GetString(), buffer);
    EXPECT_EQ(Text(s), Units<S>("short"));
    s = Unit('c');
    EXPECT_EQ(Text(s), Units<S>("c"));
    // A null pointer empties the text but keeps the owned buffer.
    s = static_cast<const Unit*>(nullptr);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetString(), buffer);

    S t = Str<S>("abcdef");
    const Unit* own = t.GetString();
    // t owns a six-unit buffer, so "xy" is written into it.
    t = Units<S>("xy").c_str();
    EXPECT_EQ(t.GetString(), own);
    EXPECT_EQ(Text(t), Units<S>("xy"));
    t = static_cast<const Unit*>(nullptr);
    EXPECT_EQ(t.GetString(), own);
    EXPECT_EQ(t.GetLength(), 0);
    t = Unit('q');
    EXPECT_EQ(Text(t), Units<S>("q"));
}

// ---------------------------------------------------------------------------
// Buffer access

TYPED_TEST(AtlStrings, GetBufferAndReleaseBuffer)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    struct Case
    {
        const char* initial;
        const char* written; // with its terminator
        int release;         // argument of ReleaseBuffer
        const char* expected;
    };
    // With -1 the three stored units of "abc" stay the length, so the written "hello" is cut to
    // "hel". An explicit length keeps that many units, and 0 keeps none.
    const Case cases[] = {
        {"abc", "hello", -1, "hel"}, // a non-zero stored length is kept, not measured
        {"abc", "vwxyz", -1, "vwx"}, {"abc", "hello", 5, "hello"}, {"vwx", "12345", 5, "12345"},
        {"abc", "hello", 2, "he"},   {"", "hello", 0, ""},
    };
    for (const Case& c : cases) {
        S s = Str<S>(c.initial);
        Unit* p = s.GetBuffer(100);
        EXPECT_GE(s.GetAllocLength(), 100);
        EXPECT_EQ(s.GetLength(), static_cast<int>(std::strlen(c.initial)));
        const auto written = Units<S>(c.written);
        // Copies the text and its terminator into the reserved room.
        std::memcpy(p, written.c_str(), (written.size() + 1) * sizeof(Unit));
        s.ReleaseBuffer(c.release);
        EXPECT_EQ(Text(s), Units<S>(c.expected)) << "initial " << c.initial << " release " << c.release;
        // ReleaseBuffer writes a terminator after the chosen length.
        EXPECT_EQ(s.GetString()[s.GetLength()], 0);
    }
}

TYPED_TEST(AtlStrings, GetBufferUnsharesAndKeepsARoomyBuffer)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    S a = Str<S>("abc");
    const S b(a);
    // Asking for 2 while shared copies to a new buffer sized to the text, 3 units, since the
    // buffer never gets smaller than its text.
    Unit* p = a.GetBuffer(2);
    EXPECT_NE(p, b.GetString());
    EXPECT_EQ(a.GetAllocLength(), 3);
    EXPECT_EQ(a.GetLength(), 3);
    EXPECT_EQ(Refs(b), 1);
    // Now unique and large enough, so later calls return the same pointer.
    EXPECT_EQ(a.GetBuffer(3), p);
    EXPECT_EQ(a.GetBuffer(), p);

    // Growing while shared: a buffer of the asked size holding the text.
    const S c = Str<S>("abc");
    S d(c);
    // Growing a shared string allocates exactly the requested 10 units and copies the three units
    // of text.
    Unit* q = d.GetBuffer(10);
    EXPECT_NE(q, c.GetString());
    EXPECT_EQ(d.GetAllocLength(), 10);
    EXPECT_EQ(d.GetLength(), 3);
    EXPECT_EQ(std::basic_string<Unit>(q), Units<S>("abc"));
    EXPECT_EQ(Refs(c), 1);
    EXPECT_EQ(d.GetBuffer(4), q);
    EXPECT_EQ(d.GetBuffer(), q);

    S empty;
    // A request of 0 on the empty string returns the shared text without allocating.
    EXPECT_EQ(empty.GetBuffer(0), StringUnit<S>::NilString());
    empty.ReleaseBuffer();
    EXPECT_TRUE(IsSharedEmpty(empty));
}

TYPED_TEST(AtlStrings, GetBufferSetLengthFixesTheLength)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    S s = Str<S>("abcdef");
    // Grows to 8 and sets the length to 8; the caller writes the two new units.
    Unit* p = s.GetBufferSetLength(8);
    EXPECT_EQ(s.GetLength(), 8);
    p[6] = Unit('g');
    p[7] = Unit('h');
    EXPECT_EQ(Text(s), Units<S>("abcdefgh"));

    S t = Str<S>("ab");
    Unit* q = t.GetBufferSetLength(4);
    q[2] = Unit('c');
    q[3] = Unit('d');
    EXPECT_EQ(Text(t), Units<S>("abcd"));
    // A terminator sits right after the new length.
    EXPECT_EQ(q[4], 0);
}

TYPED_TEST(AtlStrings, FreeExtraShrinksToTheText)
{
    using S = TypeParam;
    S s = Str<S>("abc");
    s.GetBuffer(40);
    // Shrinks the 40-unit buffer to the three units of text.
    s.FreeExtra();
    EXPECT_EQ(s.GetAllocLength(), 3);
    EXPECT_EQ(Text(s), Units<S>("abc"));

    S e = Str<S>("abc");
    e.GetBuffer(40);
    e.ReleaseBuffer(0);
    e.FreeExtra();
    // With no text FreeExtra falls back to the shared empty header.
    EXPECT_TRUE(IsSharedEmpty(e));

    // A locked buffer is freed, not kept, and its lock goes with it.
    S locked = Str<S>("xyz");
    locked.GetBuffer(20);
    locked.LockBuffer();
    locked.FreeExtra();
    // The buffer comes back unlocked with count 1.
    EXPECT_EQ(Refs(locked), 1);
    EXPECT_EQ(Text(locked), Units<S>("xyz"));
}

// ---------------------------------------------------------------------------
// Sub-strings

TYPED_TEST(AtlStrings, SubStrings)
{
    using S = TypeParam;
    const S s = Str<S>("abc");
    struct Case
    {
        const char* name;
        S result;
        const char* expected;
        bool sharesSource;
    };
    // Results equal to the whole source share its buffer and empty results use the shared header.
    // A negative start clamps to 0 without shortening the count, so Mid(-2,2) and Mid(-1,2) both
    // give "ab".
    const Case cases[] = {
        {"Left(-3)", s.Left(-3), "", false},      {"Left(0)", s.Left(0), "", false},
        {"Left(2)", s.Left(2), "ab", false},      {"Left(100)", s.Left(100), "abc", true},
        {"Right(-1)", s.Right(-1), "", false},    {"Right(1)", s.Right(1), "c", false},
        {"Right(2)", s.Right(2), "bc", false},    {"Right(3)", s.Right(3), "abc", true},
        {"Mid(5,2)", s.Mid(5, 2), "", false},     {"Mid(1,100)", s.Mid(1, 100), "bc", false},
        {"Mid(-2,2)", s.Mid(-2, 2), "ab", false}, {"Mid(-1,2)", s.Mid(-1, 2), "ab", false},
        {"Mid(1,-1)", s.Mid(1, -1), "", false},   {"Mid(1,0)", s.Mid(1, 0), "", false},
        {"Mid(0,3)", s.Mid(0, 3), "abc", true},   {"Mid(3,1)", s.Mid(3, 1), "", false},
        {"Mid(1)", s.Mid(1), "bc", false},        {"Mid(0)", s.Mid(0), "abc", true},
        {"Mid(4)", s.Mid(4), "", false},          {"Mid(7)", s.Mid(7), "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.result), Units<S>(c.expected)) << c.name;
        // Sharing is checked by pointer equality with the source's text.
        EXPECT_EQ(c.result.GetString() == s.GetString(), c.sharesSource) << c.name;
        if (c.result.IsEmpty()) {
            EXPECT_TRUE(IsSharedEmpty(c.result)) << c.name;
        }
    }
}

TYPED_TEST(AtlStrings, WholeSubStringsShareTheSource)
{
    using S = TypeParam;
    const S s = Str<S>("abc");
    const S left = s.Left(100);
    const S right = s.Right(3);
    const S mid = s.Mid(0, 3);
    EXPECT_EQ(left.GetString(), s.GetString());
    EXPECT_EQ(right.GetString(), s.GetString());
    EXPECT_EQ(mid.GetString(), s.GetString());
    // The source plus the three whole substrings.
    EXPECT_EQ(Refs(s), 4);
}

// ---------------------------------------------------------------------------
// Search

TYPED_TEST(AtlStrings, Find)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    const S s = Str<S>("abcabc");
    struct Case
    {
        const char* name;
        int result;
        int expected;
    };
    // A start at or past the length finds nothing, text searches are case-sensitive, and an empty
    // set finds nothing.
    const Case cases[] = {
        {"unit", s.Find(Unit('c')), 2},
        {"unit b", s.Find(Unit('b')), 1},
        {"unit from 2", s.Find(Unit('b'), 2), 4},
        {"unit from 3", s.Find(Unit('c'), 3), 5},
        {"unit from length", s.Find(Unit('a'), 6), -1},
        {"unit beyond", s.Find(Unit('a'), 60), -1},
        {"absent unit", s.Find(Unit('z')), -1},
        {"text", s.Find(Units<S>("bc").c_str()), 1},
        {"text from 2", s.Find(Units<S>("bc").c_str(), 2), 4},
        {"text from length", s.Find(Units<S>("bc").c_str(), 6), -1},
        {"text beyond", s.Find(Units<S>("bc").c_str(), 7), -1},
        {"string", s.Find(Str<S>("cab")), 2},
        {"string from", s.Find(Str<S>("abc"), 1), 3},
        {"case differs", s.Find(Units<S>("ABC").c_str()), -1},
        {"one of", s.FindOneOf(Units<S>("xc").c_str()), 2},
        {"one of string", s.FindOneOf(Str<S>("zyc")), 2},
        {"one of empty set", s.FindOneOf(Units<S>("").c_str()), -1},
        {"one of none", s.FindOneOf(Units<S>("xyz").c_str()), -1},
        {"reverse", s.ReverseFind(Unit('a')), 3},
        {"reverse absent", s.ReverseFind(Unit('q')), -1},
        {"reverse absent z", s.ReverseFind(Unit('z')), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;

    EXPECT_EQ(S().Find(Unit('a')), -1);
    EXPECT_EQ(S().ReverseFind(Unit('a')), -1);
    // Empty text is not found in an empty string either.
    EXPECT_EQ(S().Find(Units<S>("").c_str()), -1);
}

TYPED_TEST(AtlStrings, FindText)
{
    using S = TypeParam;
    const S s = Str<S>("hello world");
    struct Case
    {
        const char* sub;
        int start;
        int expected;
    };
    // "d" from 10 finds index 10, the last unit, while "h" from 11, the length, finds nothing.
    const Case cases[] = {
        {"o", 0, 4}, {"o", 5, 7}, {"world", 0, 6}, {"worlds", 0, -1}, {"h", 11, -1}, {"d", 10, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.Find(Units<S>(c.sub).c_str(), c.start), c.expected) << c.sub << " from " << c.start;
    EXPECT_EQ(s.Find(Units<S>("world").c_str()), 6);
    EXPECT_EQ(s.Find(Str<S>("lo")), 3);
    EXPECT_EQ(s.Find(Str<S>("l"), 4), 9);
}

TYPED_TEST(AtlStrings, FindOneOf)
{
    using S = TypeParam;
    const S s = Str<S>("key=value;x");
    EXPECT_EQ(s.FindOneOf(Units<S>("=;").c_str()), 3);
    EXPECT_EQ(s.FindOneOf(Str<S>(";")), 9);
    EXPECT_EQ(s.FindOneOf(Units<S>("#").c_str()), -1);
    // An empty set matches no unit.
    EXPECT_EQ(s.FindOneOf(Units<S>("").c_str()), -1);
}

TYPED_TEST(AtlStrings, FindUnitScansTheStoredLengthPastZeroUnits)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    const S s = Str<S>("a\0b", 3);
    // Unit searches run over the stored length, past the zero at index 1, unlike MakeReverse and
    // copies of locked buffers.
    EXPECT_EQ(s.Find(Unit('b')), 2);
    EXPECT_EQ(s.Find(Unit('b'), 1), 2);
    EXPECT_EQ(s.ReverseFind(Unit('b')), 2);
    EXPECT_EQ(s.ReverseFind(Unit('a')), 0);
}

// ---------------------------------------------------------------------------
// Trimming

TYPED_TEST(AtlStrings, TrimWhiteSpace)
{
    using S = TypeParam;
    struct Case
    {
        const char* input;
        const char* left;
        const char* right;
        const char* both;
    };
    // White space is the ASCII set: space, tab, line feed, carriage return, vertical tab and form
    // feed.
    const Case cases[] = {
        {"abc  ", "abc  ", "abc", "abc"},
        {"\t\n x", "x", "\t\n x", "x"},
        {" \t\r\n\v\f ", "", "", ""},
        {" \t\r\n\v\f", "", "", ""},
        {"  a b  ", "a b  ", "  a b", "a b"},
        {"abc", "abc", "abc", "abc"},
        {"", "", "", ""},
        // Units above 0x7F are never white space, whatever the locale.
        {"\240a\240", "\240a\240", "\240a\240", "\240a\240"}, // 0xA0, no-break space
        {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},
        {"\x85x", "\x85x", "\x85x", "\x85x"},
    };
    for (const Case& c : cases) {
        S left = Str<S>(c.input), right = Str<S>(c.input), both = Str<S>(c.input);
        left.TrimLeft();
        right.TrimRight();
        both.Trim();
        EXPECT_EQ(Text(left), Units<S>(c.left)) << c.input;
        EXPECT_EQ(Text(right), Units<S>(c.right)) << c.input;
        EXPECT_EQ(Text(both), Units<S>(c.both)) << c.input;
        EXPECT_EQ(left.GetLength(), static_cast<int>(std::strlen(c.left)));
        EXPECT_EQ(right.GetLength(), static_cast<int>(std::strlen(c.right)));
        EXPECT_EQ(both.GetLength(), static_cast<int>(std::strlen(c.both)));
    }
}

TYPED_TEST(AtlStrings, TrimOneUnit)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    S s = Str<S>("xxabxx");
    // Only the run of that unit at the chosen end is removed.
    s.TrimLeft(Unit('x'));
    EXPECT_EQ(Text(s), Units<S>("abxx"));
    s.TrimRight(Unit('x'));
    EXPECT_EQ(Text(s), Units<S>("ab"));

    S t = Str<S>("xxabcxx");
    t.TrimLeft(Unit('x'));
    EXPECT_EQ(Text(t), Units<S>("abcxx"));
    t.TrimRight(Unit('x'));
    EXPECT_EQ(Text(t), Units<S>("abc"));
    // A unit that is not present changes nothing.
    t.TrimRight(Unit('q'));
    EXPECT_EQ(Text(t), Units<S>("abc"));
}

TYPED_TEST(AtlStrings, TrimBySet)
{
    using S = TypeParam;
    S s = Str<S>("word.;.;");
    // Every trailing unit found in the set goes, in any order, so ".;.;" is removed whole.
    s.TrimRight(Units<S>(".;").c_str());
    EXPECT_EQ(Text(s), Units<S>("word"));

    S t = Str<S>(";.word.");
    t.TrimLeft(Str<S>(".;"));
    EXPECT_EQ(Text(t), Units<S>("word."));
    t.TrimRight(Units<S>(".").c_str());
    EXPECT_EQ(Text(t), Units<S>("word"));

    S left = Str<S>(";;.word.");
    left.TrimLeft(Str<S>(".;"));
    EXPECT_EQ(Text(left), Units<S>("word."));

    S all = Str<S>("....");
    all.TrimLeft(Units<S>(".").c_str());
    // Trimming everything leaves an empty string.
    EXPECT_TRUE(all.IsEmpty());
    S allRight = Str<S>("....");
    allRight.TrimRight(Units<S>(".").c_str());
    EXPECT_TRUE(allRight.IsEmpty());
}

// ---------------------------------------------------------------------------
// Remove, Replace, MakeReverse

TYPED_TEST(AtlStrings, RemoveAndReplaceUnits)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    S s = Str<S>("banana");
    // Returns the number of units removed.
    EXPECT_EQ(s.Remove(Unit('a')), 3);
    EXPECT_EQ(Text(s), Units<S>("bnn"));

    S commas = Str<S>("a,b,,c");
    EXPECT_EQ(commas.Remove(Unit(',')), 3);
    EXPECT_EQ(Text(commas), Units<S>("abc"));
    // The stored length shrinks along with the text.
    EXPECT_EQ(commas.GetLength(), 3);

    S t = Str<S>("banana");
    // Returns the number of units replaced.
    EXPECT_EQ(t.Replace(Unit('a'), Unit('o')), 3);
    EXPECT_EQ(Text(t), Units<S>("bonono"));

    S r = Str<S>("a.b.c");
    EXPECT_EQ(r.Replace(Unit('.'), Unit('/')), 2);
    EXPECT_EQ(Text(r), Units<S>("a/b/c"));
}

TYPED_TEST(AtlStrings, ReplaceSameUnitDoesNothingAndDoesNotUnshare)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    const S source = Str<S>("aaa");
    S s(source);
    // Replacing a unit with itself counts 0 and leaves the buffer shared.
    EXPECT_EQ(s.Replace(Unit('a'), Unit('a')), 0);
    EXPECT_EQ(Refs(source), 2);
    EXPECT_EQ(s.GetString(), source.GetString());
}

TYPED_TEST(AtlStrings, ReplaceText)
{
    using S = TypeParam;
    struct Case
    {
        const char* input;
        const char* oldText;
        const char* newText;
        const char* expected;
        int count;
    };
    // Matches are found left to right without overlap, and inserted text is not searched again, so
    // "aaaa" gives two matches of "aa" and "aaa" gives three of "a". Empty old text replaces
    // nothing, and matching is case-sensitive.
    const Case cases[] = {
        {"a-b-c", "-", "--", "a--b--c", 2},
        {"aaaa", "aa", "b", "bb", 2},
        {"aaa", "a", "aa", "aaaaaa", 3},
        {"abcabc", "abc", "", "", 2},
        {"abc", "abc", "", "", 1},
        {"abc", "x", "y", "abc", 0},
        {"abc", "", "y", "abc", 0},
        {"%s and %s", "%s", "%S", "%S and %S", 2},
        {"ABC", "abc", "x", "ABC", 0},
        {"one two one", "one", "1", "1 two 1", 2},
        {"one two", "two", "three", "one three", 1},
    };
    for (const Case& c : cases) {
        S s = Str<S>(c.input);
        const S shared(s);
        EXPECT_EQ(s.Replace(Units<S>(c.oldText).c_str(), Units<S>(c.newText).c_str()), c.count) << c.input;
        EXPECT_EQ(Text(s), Units<S>(c.expected)) << c.input;
        // Other sharers keep the old text.
        EXPECT_EQ(Text(shared), Units<S>(c.input)) << c.input;
        if (c.count > 0) {
            // A real replacement unshares s, leaving shared as the sole owner.
            EXPECT_EQ(Refs(shared), 1) << c.input;
        }
    }
}

TYPED_TEST(AtlStrings, MakeReverseStopsAtTheFirstZeroUnit)
{
    using S = TypeParam;
    S s = Str<S>("abc");
    s.MakeReverse();
    EXPECT_EQ(Text(s), Units<S>("cba"));
    S t = Str<S>("ab\0cd", 5);
    // The reversal stops at the zero unit: only "ab" is reversed and "\0cd" stays in place.
    t.MakeReverse();
    EXPECT_EQ(Text(t), Units<S>("ba\0cd", 5));
}

// ---------------------------------------------------------------------------
// Concatenation

TYPED_TEST(AtlStrings, AppendForms)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    S s;
    s += Str<S>("a");
    s += Units<S>("b").c_str();
    s += Unit('c');
    s.Append(Str<S>("d"));
    s.Append(Units<S>("e").c_str());
    // The counted Append copies the zero unit and "g".
    s.Append(Units<S>("f\0g", 3).data(), 3);
    // A null pointer appends nothing.
    s += static_cast<const Unit*>(nullptr);
    EXPECT_EQ(Text(s), Units<S>("abcdef\0g", 8));
}

TYPED_TEST(AtlStrings, AppendGrowsToExactlyTheNewLength)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    S s = Str<S>("ab");
    s += Units<S>("cd").c_str();
    EXPECT_EQ(Text(s), Units<S>("abcd"));
    // The append grows the buffer to exactly the new length, here 4.
    EXPECT_EQ(s.GetAllocLength(), 4);
    s += Unit('e');
    s += Str<S>("f");
    s.Append(Units<S>("gh").c_str());
    s.Append(Units<S>("ijXX").c_str(), 2);
    s.Append(Str<S>("k"));
    s += static_cast<const Unit*>(nullptr);
    EXPECT_EQ(Text(s), Units<S>("abcdefghijk"));
    // Eleven units and no spare after six more appends.
    EXPECT_EQ(s.GetAllocLength(), 11);
}

TYPED_TEST(AtlStrings, AppendUsesReservedRoomInPlace)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    S s = Str<S>("ab");
    s += Units<S>("cd").c_str();
    EXPECT_EQ(s.GetAllocLength(), 4);
    // Reserves room for ten units without changing the four-unit text.
    s.GetBuffer(10);
    const Unit* buffer = s.GetString();
    // Eight units fit, so the append writes in place.
    s += Units<S>("efgh").c_str();
    EXPECT_EQ(s.GetString(), buffer);
    EXPECT_EQ(Text(s), Units<S>("abcdefgh"));

    // A locked buffer with room stays locked.
    s.LockBuffer();
    // The append fits the room, so the buffer keeps its lock.
    s += Units<S>("i").c_str();
    EXPECT_EQ(Refs(s), -1);
    EXPECT_EQ(s.GetString(), buffer);

    S t = Str<S>("ab");
    Unit* p = t.GetBuffer(10);
    // GetBuffer without ReleaseBuffer leaves the length at 2, and the append writes after it in
    // place.
    t += Units<S>("cd").c_str();
    EXPECT_EQ(t.GetString(), p);
    EXPECT_EQ(Text(t), Units<S>("abcd"));
}

TYPED_TEST(AtlStrings, AppendToASharedStringLeavesTheOthers)
{
    using S = TypeParam;
    S a = Str<S>("ab");
    a.GetBuffer(10);
    S b(a);
    // a has room, but b shares its buffer, so b must get its own copy rather than write into a's
    // spare room.
    b += Units<S>("cd").c_str();
    EXPECT_EQ(Text(a), Units<S>("ab"));
    EXPECT_EQ(Text(b), Units<S>("abcd"));
}

TYPED_TEST(AtlStrings, AppendToSelfAndUnshare)
{
    using S = TypeParam;
    S s = Str<S>("ab");
    const S other(s);
    // s appends its own text while sharing with other, so the text has to be read before s gets
    // its own buffer.
    s += s;
    EXPECT_EQ(Text(s), Units<S>("abab"));
    EXPECT_EQ(Text(other), Units<S>("ab"));
    EXPECT_EQ(Refs(other), 1);
    // The appended units come from s's own buffer, which the append may replace.
    s.Append(s.GetString(), 2);
    EXPECT_EQ(Text(s), Units<S>("ababab"));

    S t = Str<S>("abc");
    // t is the sole owner of a three-unit buffer that must grow to six while its own text is the
    // source.
    t += t;
    EXPECT_EQ(Text(t), Units<S>("abcabc"));
    t.Append(t.GetString(), 2);
    EXPECT_EQ(Text(t), Units<S>("abcabcab"));
}

TYPED_TEST(AtlStrings, AppendCountedTextCopiesZeroUnits)
{
    using S = TypeParam;
    S s = Str<S>("a");
    s.Append(Units<S>("\0b", 2).data(), 2);
    EXPECT_EQ(Text(s), Units<S>("a\0b", 3));
}

TYPED_TEST(AtlStrings, ConcatenationOperators)
{
    using S = TypeParam;
    using Unit = typename StringUnit<S>::Type;
    const S s = Str<S>("mid");
    struct Case
    {
        S result;
        const char* expected;
    };
    const Case cases[] = {
        {s + s, "midmid"},
        {s + Str<S>("!"), "mid!"},
        {s + Units<S>("R").c_str(), "midR"},
        {s + Units<S>("dle").c_str(), "middle"},
        {Units<S>("L").c_str() + s, "Lmid"},
        {Units<S>("a ").c_str() + s, "a mid"},
        {s + Unit('!'), "mid!"},
        {Unit('!') + s, "!mid"},
        {s + Unit('.'), "mid."},
        {Unit('.') + s, ".mid"},
        {s + static_cast<const Unit*>(nullptr), "mid"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.result), Units<S>(c.expected)) << c.expected;
        // Every result owns a new buffer, even a string added to itself.
        EXPECT_EQ(Refs(c.result), 1) << c.expected;
    }
    // An empty result from two empty operands gets no allocation.
    EXPECT_TRUE(IsSharedEmpty(S() + Units<S>("").c_str()));
    EXPECT_TRUE((S() + S()).IsEmpty());
    EXPECT_TRUE(IsSharedEmpty(S() + S()));
}

TYPED_TEST(AtlStrings, AnAppendTooLongForThirtyTwoBitsThrowsAndKeepsTheString)
{
    using S = TypeParam;
    S s = Str<S>("ab");
    const S other(s);
    // 2 + INT32_MAX overflows a 32-bit length, so the append must throw std::bad_alloc before
    // reading any unit, since the text holds only one.
    EXPECT_THROW(s.Append(Units<S>("x").c_str(), INT32_MAX), std::bad_alloc);
    EXPECT_EQ(Text(s), Units<S>("ab"));
    EXPECT_EQ(s.GetString(), other.GetString());
    // The throw comes before any unsharing, so s still shares with other.
    EXPECT_EQ(Refs(other), 2);

    S alone = Str<S>("ab");
    // The same holds for a string that owns its buffer alone.
    EXPECT_THROW(alone.Append(Units<S>("x").c_str(), INT32_MAX), std::bad_alloc);
    EXPECT_EQ(Text(alone), Units<S>("ab"));
}
