/*
 * Tests GUID formatting, comparison and reading from a stream, and the reference counting of the
 * COM pointer assignment helpers. ChunkStream is a stream whose each Read is capped by the next
 * size in its chunk list. A read that returns fewer bytes than asked answers S_FALSE, and the
 * stream can be told to fail outright. This lets the tests check that ReadClassStm keeps reading
 * until sixteen bytes have arrived, and how it reports short or failing streams.
 */
#include "foundation/Guid.h"
#include "foundation/ResultCodes.h"
#include "foundation/Unknown.h"
#include "CountedUnknown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A stream that hands out its bytes in the chunk sizes it is given.
class ChunkStream
{
public:
    ChunkStream(std::vector<BYTE> bytes, std::vector<ULONG> chunks)
        : m_bytes(std::move(bytes)), m_chunks(std::move(chunks))
    {}

    HRESULT Read(void* buffer, ULONG count, ULONG* read)
    {
        ++calls;
        if (failWith != S_OK)
            return failWith;
        // Once the chunk list is used up, each call hands out all that remains, up to count.
        ULONG n = std::min<ULONG>(count, static_cast<ULONG>(m_bytes.size() - m_position));
        if (m_next < m_chunks.size())
            n = std::min(n, m_chunks[m_next++]);
        std::copy_n(m_bytes.begin() + m_position, n, static_cast<BYTE*>(buffer));
        m_position += n;
        *read = n;
        // Fewer bytes than asked gives S_FALSE. The tests below expect ReadClassStm to call again
        // after it while bytes still arrive.
        return n < count ? S_FALSE : S_OK;
    }

    HRESULT failWith = S_OK;
    int calls = 0;

private:
    std::vector<BYTE> m_bytes;
    std::vector<ULONG> m_chunks;
    size_t m_position = 0;
    size_t m_next = 0;
};

std::vector<BYTE> Sixteen()
{
    std::vector<BYTE> bytes;
    for (int i = 0; i < 16; ++i)
        bytes.push_back(static_cast<BYTE>(0xA0 + i));
    return bytes;
}

} // namespace

TEST(Guid, StringFromCLSIDGivesTheBracedRegistryForm)
{
    // The identifier whose bytes are eight zeros, C0, six zeros and 46.
    const CLSID stream = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    LPOLESTR text = nullptr;
    // StringFromCLSID allocates the text, and the test releases it with delete[].
    EXPECT_EQ(StringFromCLSID(stream, &text), S_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"{00000000-0000-0000-C000-000000000046}");
    delete[] text;

    const CLSID mixed = {0xF7AE129F, 0x7EFA, 0x030A, {0x10, 0x17, 0x10, 0x30, 0x93, 0x88, 0xEF, 0xAA}};
    EXPECT_TRUE(SUCCEEDED(StringFromCLSID(mixed, &text)));
    // Data1 to Data3 are printed in hexadecimal with leading zeros kept (030A). The eight Data4
    // bytes follow in order as groups of two and six, all inside braces: 38 characters.
    EXPECT_EQ(std::u16string(text), u"{F7AE129F-7EFA-030A-1017-10309388EFAA}");
    EXPECT_EQ(std::u16string(text).size(), 38u);
    delete[] text;

    // A null output pointer gives E_INVALIDARG.
    EXPECT_EQ(StringFromCLSID(mixed, nullptr), E_INVALIDARG);
}

TEST(Guid, EqualityComparesAllSixteenBytes)
{
    const GUID a = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    GUID b = a;
    EXPECT_TRUE(IsEqualGUID(a, b));
    EXPECT_TRUE(InlineIsEqualGUID(a, b));
    EXPECT_TRUE(a == b);
    // Changing only the last byte is enough to break equality.
    b.Data4[7] = 12;
    EXPECT_FALSE(IsEqualGUID(a, b));
    EXPECT_TRUE(a != b);
}

TEST(Guid, ReadClassStmAssemblesPiecesInOrder)
{
    // The first Read is cut to 10 of the 16 bytes, so ReadClassStm needs a second call for the
    // remaining 6.
    ChunkStream stream(Sixteen(), {10, 6});
    CLSID clsid{};
    EXPECT_EQ(ReadClassStm(&stream, &clsid), S_OK);
    EXPECT_EQ(stream.calls, 2);
    const auto* bytes = reinterpret_cast<const BYTE*>(&clsid);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bytes[i], 0xA0 + i) << i;
}

TEST(Guid, ReadClassStmReportsShortStreamsAndFailures)
{
    std::vector<BYTE> ten = Sixteen();
    ten.resize(10);
    ChunkStream shortStream(ten, {});
    CLSID clsid{};
    // With only ten bytes available the result is S_FALSE rather than a failure. A stream error is
    // passed on unchanged, and a null stream or null output gives E_INVALIDARG.
    EXPECT_EQ(ReadClassStm(&shortStream, &clsid), S_FALSE);

    ChunkStream failing(Sixteen(), {});
    failing.failWith = STG_E_ACCESSDENIED;
    EXPECT_EQ(ReadClassStm(&failing, &clsid), STG_E_ACCESSDENIED);

    EXPECT_EQ(ReadClassStm(static_cast<ChunkStream*>(nullptr), &clsid), E_INVALIDARG);
    EXPECT_EQ(ReadClassStm(&failing, static_cast<CLSID*>(nullptr)), E_INVALIDARG);
}

TEST(Unknown, ComPtrAssignCountsReferences)
{
    // Each object starts with one reference.
    CCountedUnknown a(1), b(1);
    IUnknown* slot = nullptr;
    EXPECT_EQ(AtlComPtrAssign(&slot, &a), &a);
    EXPECT_EQ(a.refs, 2u);
    EXPECT_EQ(AtlComPtrAssign(&slot, &a), &a); // same pointer again stays counted once
    EXPECT_EQ(a.refs, 2u);
    AtlComPtrAssign(&slot, &b);
    EXPECT_EQ(a.refs, 1u);
    EXPECT_EQ(b.refs, 2u);
    // Assigning nullptr releases the held object and clears the slot.
    EXPECT_EQ(AtlComPtrAssign(&slot, nullptr), nullptr);
    EXPECT_EQ(b.refs, 1u);
    EXPECT_EQ(slot, nullptr);
}

TEST(Unknown, ComQIPtrAssignQueriesTheInterface)
{
    CCountedUnknown a(1), b(1);
    IUnknown* slot = nullptr;
    EXPECT_EQ(AtlComQIPtrAssign(&slot, &a, CCountedUnknown::kKnownIID), &a);
    EXPECT_EQ(a.refs, 2u);
    const GUID other = {0x22, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    // A query for an interface the object does not have returns nullptr, releases what the slot
    // held and leaves it empty.
    EXPECT_EQ(AtlComQIPtrAssign(&slot, &b, other), nullptr);
    EXPECT_EQ(a.refs, 1u);
    EXPECT_EQ(b.refs, 1u);
    EXPECT_EQ(slot, nullptr);
}
