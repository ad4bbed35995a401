/*
 * Checks the streams CStreamFactory makes through their IStream methods: the read-only file
 * stream, the writable file stream, the writable buffer stream and a memory source, plus the
 * SeekTarget arithmetic. File tests first write their input into a ScratchFolder and open it with
 * OpenRead. Checks on the value Release returns show the remaining reference counts. CCappedTarget
 * stands in for a copy target that runs out of room, so CopyTo's errors and byte counts can be
 * checked for both file and memory sources.
 */
#include "foundation/ComPtr.h"
#include "foundation/ReadableStreamOnFile.h"
#include "foundation/ResultCodes.h"
#include "foundation/StreamFactory.h"
#include "foundation/TestSupport/TestStream.h"
#include "foundation/WriteableBufferStream.h"

#include "TestSupport/ScratchFolder.h"
#include "foundation/TestSupport/ScratchPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <cstdio>
#include <string>

namespace {

// Move and Count build the LARGE_INTEGER and ULARGE_INTEGER arguments the IStream methods take
// from plain numbers.
LARGE_INTEGER Move(LONGLONG value)
{
    LARGE_INTEGER move;
    move.QuadPart = value;
    return move;
}

ULARGE_INTEGER Count(ULONGLONG value)
{
    ULARGE_INTEGER count;
    count.QuadPart = value;
    return count;
}

// Bytes that show where a piece of them came from: the alphabet, repeated.
std::string Alphabet(size_t count)
{
    // The byte at offset i is 'a' + i % 26, so a copy taken from the wrong offset shows up as
    // wrong letters; offset 27, for example, holds 'b'.
    std::string bytes(count, 'x');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

// Opens a read stream on a file in the folder, starting at byte start. A failed open is recorded
// as a test failure and returns null, which callers check with ASSERT_NE.
IStream* OpenRead(const ScratchFolder& folder, const std::string& name, ULONGLONG start = 0)
{
    IStream* stream = nullptr;
    EXPECT_EQ(CStreamFactory::CreateReadableStreamOnFile(&stream, PathIn(folder, name), start), S_OK);
    return stream;
}

} // namespace

// Ten bytes read four at a time give 4, 4, then 2. A read at the end gives S_FALSE and zero bytes,
// and a null buffer or null count gives E_FAIL. got starts at 99, so a count the stream never set
// is caught.
TEST(ReadableStreamOnFile, ReadsInPiecesAndSaysWhenTheFileEnds)
{
    ScratchFolder folder;
    folder.Write("ten", "0123456789");
    IStream* stream = OpenRead(folder, "ten");
    ASSERT_NE(stream, nullptr);
    char buffer[4];
    const ULONG expected[] = {4, 4, 2};
    std::string collected;
    for (ULONG want : expected) {
        ULONG got = 99;
        EXPECT_EQ(stream->Read(buffer, 4, &got), S_OK);
        EXPECT_EQ(got, want);
        collected.append(buffer, got);
    }
    ULONG got = 99;
    EXPECT_EQ(stream->Read(buffer, 4, &got), S_FALSE);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(collected, "0123456789");
    EXPECT_EQ(stream->Read(nullptr, 4, &got), E_FAIL);
    EXPECT_EQ(stream->Read(buffer, 4, nullptr), E_FAIL);
    EXPECT_EQ(stream->Release(), 0u);
}

// The file is 10 bytes long. Seeking -3 from the end gives 7; after reading one byte, +1 from the
// current position gives 9. Seeking to exactly 10 is allowed. Seeking to 11, before the start, or
// with an unknown origin fails, and after the failed seek a read reports end of file.
TEST(ReadableStreamOnFile, SeeksWithinTheFileAndParksPastTheEndOnFailure)
{
    ScratchFolder folder;
    folder.Write("ten", "0123456789");
    IStream* stream = OpenRead(folder, "ten");
    ASSERT_NE(stream, nullptr);
    ULARGE_INTEGER at = Count(0);
    EXPECT_EQ(stream->Seek(Move(-3), STREAM_SEEK_END, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 7u);
    char c = 0;
    ULONG got = 0;
    EXPECT_EQ(stream->Read(&c, 1, &got), S_OK);
    EXPECT_EQ(c, '7');
    EXPECT_EQ(stream->Seek(Move(1), STREAM_SEEK_CUR, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 9u);
    EXPECT_EQ(stream->Seek(Move(10), STREAM_SEEK_SET, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 10u);
    EXPECT_EQ(stream->Seek(Move(11), STREAM_SEEK_SET, &at), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Read(&c, 1, &got), S_FALSE);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(stream->Seek(Move(-1), STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Seek(Move(0), 3, nullptr), STG_E_INVALIDFUNCTION);
    stream->Release();
}

// Once the file is removed under the open stream, reads report end of file and seeks fail with
// E_UNEXPECTED.
TEST(ReadableStreamOnFile, SeesAFileThatDisappearsAsEnded)
{
    ScratchFolder folder;
    folder.Write("gone", "abc");
    IStream* stream = OpenRead(folder, "gone");
    ASSERT_NE(stream, nullptr);
    std::remove(folder.U8("gone").c_str());
    char c = 0;
    ULONG got = 5;
    EXPECT_EQ(stream->Read(&c, 1, &got), S_FALSE);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(stream->Seek(Move(1), STREAM_SEEK_SET, nullptr), E_UNEXPECTED);
    stream->Release();
}

// Opening at 2 makes the first read give 'c'. The clone starts where the original now stands, at
// 3, so it reads 'd'.
TEST(ReadableStreamOnFile, StartsAtTheGivenPositionAndClonesFromTheCurrentOne)
{
    ScratchFolder folder;
    folder.Write("f", "abcdef");
    IStream* stream = OpenRead(folder, "f", 2);
    ASSERT_NE(stream, nullptr);
    char c = 0;
    ULONG got = 0;
    EXPECT_TRUE(SUCCEEDED(stream->Read(&c, 1, &got)));
    EXPECT_EQ(c, 'c');
    IStream* clone = nullptr;
    EXPECT_EQ(stream->Clone(&clone), S_OK);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(SUCCEEDED(clone->Read(&c, 1, &got)));
    EXPECT_EQ(c, 'd');
    clone->Release();
    stream->Release();
}

// The detach empties the target. The second copy still puts all 45000 bytes into it, which shows
// the first CopyTo left the source position at 0.
TEST(ReadableStreamOnFile, CopiesToAnotherStreamWithoutMoving)
{
    ScratchFolder folder;
    const std::string big = Alphabet(45000);
    folder.Write("big", big);
    IStream* stream = OpenRead(folder, "big");
    ASSERT_NE(stream, nullptr);
    auto* target = new CWriteableBufferStream();
    ULARGE_INTEGER written = Count(0);
    EXPECT_EQ(stream->CopyTo(target, Count(big.size()), nullptr, &written), S_OK);
    EXPECT_EQ(written.QuadPart, big.size());
    EXPECT_EQ(std::string(target->DetachBufferAsString()), big);
    // More than is left copies what there is, then fails.
    EXPECT_EQ(stream->CopyTo(target, Count(big.size() + 1), nullptr, &written), E_FAIL);
    EXPECT_EQ(target->GetSize(), big.size());
    target->Release();
    stream->Release();
}

// A copy's target that takes at most room bytes; past that, it fails every
// write with failure, or, when failure is S_OK, takes part of a write and
// still answers success (a short write).
class CCappedTarget : public CTestStream
{
public:
    // room is the number of bytes the target will take. failure is the code returned for a write
    // that would go past room.
    CCappedTarget(size_t room, HRESULT failure) : m_room(room), m_failure(failure) {}

    const std::string& Taken() const { return m_taken; }

    // take is the smaller of cb and the room left. With room 70000, 40000 bytes already taken and
    // a write of 40000, take is 30000. A failing code refuses the whole write, while S_OK takes
    // the 30000 and reports them. Taken bytes never exceed room, so the subtraction cannot wrap.
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        const size_t take = std::min<size_t>(cb, m_room - m_taken.size());
        if (take < cb && FAILED(m_failure))
            return m_failure;
        m_taken.append(static_cast<const char*>(pv), take);
        if (pcbWritten != nullptr)
            *pcbWritten = static_cast<ULONG>(take);
        return S_OK;
    }

private:
    // Private, so the object cannot be deleted directly; it is freed through Release, as the test
    // does.
    ~CCappedTarget() override = default;

    size_t m_room;
    HRESULT m_failure;
    std::string m_taken;
};

// A copy into a target that fails, or that takes less than it is given,
// reports the failure and counts only the bytes that arrived, whether the
// source is a file or bytes in memory.
TEST(StreamCopyTo, AFailedOrShortWriteOfTheTargetIsReported)
{
    // 100000 bytes are copied into a target with room for 70000 or 0. The target's own failure
    // code is passed through. A short write answered with S_OK is reported as STG_E_MEDIUMFULL.
    // written starts at 12345, so a count that was never set is caught, and the prefix check shows
    // the bytes arrived in order.
    ScratchFolder folder;
    const std::string big = Alphabet(100000);
    folder.Write("big", big);
    const struct
    {
        size_t room;
        HRESULT failure;
        HRESULT expected;
    } cases[] = {
        {70000, STG_E_WRITEFAULT, STG_E_WRITEFAULT},
        {70000, S_OK, STG_E_MEDIUMFULL},
        {0, STG_E_MEDIUMFULL, STG_E_MEDIUMFULL},
        {0, S_OK, STG_E_MEDIUMFULL},
    };
    for (const auto& c : cases) {
        for (const bool inMemory : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "room " << c.room << (inMemory ? " from memory" : " from a file"));
            CComPtr<IStream> source;
            if (inMemory) {
                ICompressedStream* memory = nullptr;
                ASSERT_EQ(CStreamFactory::CreateReadableCompressedStreamOnMemory(&memory, big.data(), big.size()),
                          S_OK);
                source.Attach(memory);
            } else {
                source.Attach(OpenRead(folder, "big"));
            }
            ASSERT_TRUE(source != nullptr);
            auto* target = new CCappedTarget(c.room, c.failure);
            ULARGE_INTEGER written = Count(12345);
            EXPECT_EQ(source->CopyTo(target, Count(big.size()), nullptr, &written), c.expected);
            EXPECT_EQ(written.QuadPart, target->Taken().size()) << "only what arrived is counted";
            EXPECT_EQ(target->Taken(), big.substr(0, target->Taken().size()));
            // A short-writing target is filled exactly to its room before the copy stops.
            if (c.failure == S_OK) {
                EXPECT_EQ(target->Taken().size(), c.room);
            }
            target->Release();
        }
    }
}

// Stat reports a stream of 5 bytes with a null class id. Under STATFLAG_DEFAULT it returns an
// empty name that the caller frees with CoTaskMemFree; under STATFLAG_NONAME the name is null.
TEST(ReadableStreamOnFile, StatGivesTheSizeAndAnEmptyName)
{
    ScratchFolder folder;
    folder.Write("f", "12345");
    IStream* stream = OpenRead(folder, "f");
    ASSERT_NE(stream, nullptr);
    STATSTG stat;
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.type, STGTY_STREAM);
    EXPECT_EQ(stat.cbSize.QuadPart, 5u);
    ASSERT_NE(stat.pwcsName, nullptr);
    EXPECT_EQ(stat.pwcsName[0], 0);
    EXPECT_TRUE(IsEqualGUID(stat.clsid, GUID_NULL));
    CoTaskMemFree(stat.pwcsName);
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.pwcsName, nullptr);
    stream->Release();
}

// The read-only stream answers E_NOTIMPL to every write, size, commit and locking method.
TEST(ReadableStreamOnFile, RefusesWhatItDoesNotImplement)
{
    ScratchFolder folder;
    folder.Write("f", "1");
    IStream* stream = OpenRead(folder, "f");
    ASSERT_NE(stream, nullptr);
    ULONG n = 0;
    EXPECT_EQ(stream->Write("a", 1, &n), E_NOTIMPL);
    EXPECT_EQ(stream->SetSize(Count(1)), E_NOTIMPL);
    EXPECT_EQ(stream->Commit(0), E_NOTIMPL);
    EXPECT_EQ(stream->Revert(), E_NOTIMPL);
    EXPECT_EQ(stream->LockRegion(Count(0), Count(1), 0), E_NOTIMPL);
    EXPECT_EQ(stream->UnlockRegion(Count(0), Count(1), 0), E_NOTIMPL);
    stream->Release();
}

// On failure the out pointer is set to null even when it held a value. 1 marks an output the
// factory did not touch. The cases are a missing file, an empty path, and a path in a folder that
// does not exist.
TEST(StreamFactory, GivesNoStreamForAFileItCannotOpen)
{
    ScratchFolder folder;
    IStream* stream = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(CStreamFactory::CreateReadableStreamOnFile(&stream, PathIn(folder, "missing")), E_FAIL);
    EXPECT_EQ(stream, nullptr);
    stream = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(CStreamFactory::CreateWritableFileStream(&stream, COrvelFilePath()), E_FAIL);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(CStreamFactory::CreateWritableFileStream(&stream, PathIn(folder, "no/such/folder")), E_FAIL);
    EXPECT_EQ(stream, nullptr);
}

// Each successful QueryInterface adds a reference, so after two of them the count is 3 and the
// releases give 2, then 1. An unknown identifier gives E_NOINTERFACE and sets out to null.
TEST(StreamQueryInterface, AnswersOnlyForTheTwoStreamIdentifiers)
{
    IStreamOnBuffer* stream = nullptr;
    ASSERT_EQ(CStreamFactory::CreateWritableBufferStream(&stream), S_OK);
    void* out = nullptr;
    EXPECT_EQ(stream->QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, static_cast<IStream*>(stream));
    EXPECT_EQ(stream->QueryInterface(IID_IStream, &out), S_OK);
    EXPECT_EQ(stream->Release(), 2u);
    EXPECT_EQ(stream->Release(), 1u);
    const IID other = {0x12345678, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    out = stream;
    EXPECT_EQ(stream->QueryInterface(other, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(stream->Release(), 0u);
}

// Compares the two identifiers byte for byte with fixed tables, so any change to their definitions
// shows up here.
TEST(StreamIdentifiers, AreThisSystemsOwnValues)
{
    const BYTE stream[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    const BYTE unknown[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x46};
    EXPECT_EQ(std::memcmp(&IID_IStream, stream, 16), 0);
    EXPECT_EQ(std::memcmp(&IID_IUnknown, unknown, 16), 0);
}

// Creating the stream empties an existing file. What was written can be read back after a seek.
// Stat is not implemented, and the bytes are in the file after the last Release.
TEST(WritableFileStream, CreatesOrEmptiesTheFileAndWritesThroughIt)
{
    ScratchFolder folder;
    folder.Write("out", "old content");
    IStream* stream = nullptr;
    ASSERT_EQ(CStreamFactory::CreateWritableFileStream(&stream, PathIn(folder, "out")), S_OK);
    EXPECT_EQ(folder.Read("out"), "");
    ULONG written = 0;
    EXPECT_EQ(stream->Write("hello", 5, &written), S_OK);
    EXPECT_EQ(written, 5u);
    ULARGE_INTEGER at;
    EXPECT_EQ(stream->Seek(Move(1), STREAM_SEEK_SET, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 1u);
    char back[4] = {};
    ULONG got = 0;
    EXPECT_EQ(stream->Read(back, 3, &got), S_OK);
    EXPECT_EQ(std::string(back, got), "ell");
    STATSTG stat;
    EXPECT_EQ(stream->Stat(&stat, 0), E_NOTIMPL);
    EXPECT_EQ(stream->Release(), 0u);
    EXPECT_EQ(folder.Read("out"), "hello");
}

// Every write to /dev/full fails for lack of space. Up to four 64 KiB writes are made, stopping at
// the first failure.
TEST(WritableFileStream, ReportsAFullDisk)
{
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "/dev/full is not available";
    IStream* stream = nullptr;
    ASSERT_EQ(CStreamFactory::CreateWritableFileStream(&stream, COrvelFilePath(CAtlString(u"/dev/full"))), S_OK);
    const std::string chunk(1 << 16, 'x');
    HRESULT hr = S_OK;
    for (int i = 0; i < 4 && SUCCEEDED(hr); ++i)
        hr = stream->Write(chunk.data(), static_cast<ULONG>(chunk.size()), nullptr);
    EXPECT_EQ(hr, E_FAIL);
    // The error stays: nothing later is reported as written.
    EXPECT_EQ(stream->Write("a", 1, nullptr), E_FAIL);
    stream->Release();
}

// A fresh buffer detaches as empty. 3000 pieces make it grow many times. DetachBufferPointer hands
// the block to the caller, who frees it with delete[], and leaves the stream empty and still
// writable. Reading and seeking are not implemented.
TEST(WriteableBufferStream, GrowsAndHandsOverItsBuffer)
{
    auto* stream = new CWriteableBufferStream();
    EXPECT_EQ(std::string(stream->DetachBufferAsString()), "");
    EXPECT_EQ(stream->GetSize(), 0u);
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string piece = std::to_string(i) + ";";
        ULONG written = 0;
        ASSERT_EQ(stream->Write(piece.data(), static_cast<ULONG>(piece.size()), &written), S_OK);
        ASSERT_EQ(written, piece.size());
        expected += piece;
    }
    EXPECT_EQ(stream->GetSize(), expected.size());
    BYTE* buffer = stream->DetachBufferPointer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), expected.size()), expected);
    delete[] buffer;
    EXPECT_EQ(stream->GetSize(), 0u);
    EXPECT_EQ(stream->DetachBufferPointer(), nullptr);
    EXPECT_TRUE(SUCCEEDED(stream->Write("tail", 4, nullptr)));
    EXPECT_EQ(std::string(stream->DetachBufferAsString()), "tail");
    char c;
    ULONG n;
    EXPECT_EQ(stream->Read(&c, 1, &n), E_NOTIMPL);
    EXPECT_EQ(stream->Seek(Move(0), 0, nullptr), E_NOTIMPL);
    stream->Release();
}

// Growing a block with CoTaskMemRealloc from 8 to 16 bytes gives a non-null block, which is then
// freed.
TEST(TaskMemory, AllocatesAndGrows)
{
    void* block = CoTaskMemAlloc(8);
    block = CoTaskMemRealloc(block, 16);
    EXPECT_NE(block, nullptr);
    CoTaskMemFree(block);
}

// target is move plus the origin's base: 0, the position, or the size. An unknown origin returns
// false. A known origin returns true even when the target is negative, for example -4 from
// position 3 gives -1. A sum that would exceed LONGLONG's maximum, or a position past it, gives -1
// rather than wrapping.
TEST(SeekTarget, AddsTheMoveToTheOriginAndRefusesWhatOverflows)
{
    constexpr LONGLONG kMax = std::numeric_limits<LONGLONG>::max();
    struct Case
    {
        LONGLONG move;
        DWORD origin;
        ULONGLONG position;
        ULONGLONG size;
        bool known;
        LONGLONG target;
    } const cases[] = {
        {5, STREAM_SEEK_SET, 3, 10, true, 5},
        {-2, STREAM_SEEK_CUR, 3, 10, true, 1},
        {-3, STREAM_SEEK_END, 3, 10, true, 7},
        {-4, STREAM_SEEK_CUR, 3, 10, true, -1},
        {0, 3, 3, 10, false, 0},
        // Sums past what a signed position holds land before the start.
        {kMax, STREAM_SEEK_CUR, 3, 10, true, -1},
        {1, STREAM_SEEK_END, 0, static_cast<ULONGLONG>(kMax), true, -1},
        {0, STREAM_SEEK_CUR, static_cast<ULONGLONG>(kMax) + 1, 0, true, -1},
    };
    for (const Case& c : cases) {
        LONGLONG target = 0;
        EXPECT_EQ(SeekTarget(Move(c.move), c.origin, c.position, c.size, target), c.known) << c.move;
        if (c.known)
            EXPECT_EQ(target, c.target) << c.move << " from " << c.origin;
    }
}
