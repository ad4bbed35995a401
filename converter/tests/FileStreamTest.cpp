// The older format's two file streams on real files.
#include "converter/ReadFileStream.h"
#include "converter/WriteFileStream.h"

#include "TestSupport/ScratchFolder.h"
#include "foundation/ResultCodes.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZRK;

namespace {

class FileStreamTest : public testing::Test
{
protected:
    ScratchFolder m_folder;
};

TEST_F(FileStreamTest, WritesAFileThatReadsBack)
{
    // Both streams are created with new and freed through Release. Release returning 0 here ends
    // the writer, and the file is read back only after that, so the expected text assumes the data
    // is on disk by then.
    auto* writer = new CWriteFileStream(m_folder.U16("out.bin").c_str());
    ASSERT_TRUE(writer->IsOpened());
    ULONG written = 0;
    EXPECT_EQ(writer->Write("hello", 5, &written), S_OK);
    EXPECT_EQ(written, 5u);
    // A null count pointer is accepted; the second write simply appends after the first five
    // bytes.
    EXPECT_EQ(writer->Write(" you", 4, nullptr), S_OK);
    EXPECT_EQ(writer->Release(), 0u);
    EXPECT_EQ(m_folder.Read("out.bin"), "hello you");

    auto* reader = new CReadFileStream(m_folder.U16("out.bin").c_str());
    ASSERT_TRUE(reader->IsOpened());
    char bytes[16] = {};
    ULONG read = 0;
    EXPECT_EQ(reader->Read(bytes, 5, &read), S_OK);
    EXPECT_EQ(read, 5u);
    // Nine bytes were written and five already read, so asking for 10 yields only the 4 left. A
    // short read reports S_FALSE with the count set, not an error.
    EXPECT_EQ(reader->Read(bytes + 5, 10, &read), S_FALSE);
    EXPECT_EQ(read, 4u);
    // The buffer is zero-filled and larger than the nine bytes read, so the std::string stops
    // right after "you".
    EXPECT_EQ(std::string(bytes), "hello you");
    // At the end of the file a read still returns S_FALSE, even without a count pointer.
    EXPECT_EQ(reader->Read(bytes, 1, nullptr), S_FALSE);
    reader->Release();
}

TEST_F(FileStreamTest, WritingEmptiesAnExistingFile)
{
    // The old content is 25 bytes and the new one 3, so reading back exactly "new" shows the
    // writer truncates rather than overwriting in place.
    ASSERT_TRUE(m_folder.Write("old.bin", "a much longer old content"));
    auto* writer = new CWriteFileStream(m_folder.U16("old.bin").c_str());
    EXPECT_EQ(writer->Write("new", 3, nullptr), S_OK);
    writer->Release();
    EXPECT_EQ(m_folder.Read("old.bin"), "new");
}

TEST_F(FileStreamTest, AMissingFileReadsNothing)
{
    // A failed open doesn't stop construction: the object exists, reports IsOpened false, and must
    // still be released.
    auto* reader = new CReadFileStream(m_folder.U16("missing.bin").c_str());
    EXPECT_FALSE(reader->IsOpened());
    char byte = 'x';
    ULONG read = 99;
    // The count is preset to 99 so the test can see the failed read reset it to 0; the reader must
    // not create the missing file either.
    EXPECT_EQ(reader->Read(&byte, 1, &read), S_FALSE);
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(m_folder.Exists("missing.bin"));
    reader->Release();
}

TEST_F(FileStreamTest, AWriteThatCannotReachTheFileFails)
{
    auto* writer = new CWriteFileStream(m_folder.U16("no-such-folder/out.bin").c_str());
    EXPECT_FALSE(writer->IsOpened());
    ULONG written = 99;
    // Unlike the reader's S_FALSE, a write on an unopened stream fails with STG_E_WRITEFAULT and
    // zeroes the count.
    EXPECT_EQ(writer->Write("x", 1, &written), STG_E_WRITEFAULT);
    EXPECT_EQ(written, 0u);
    writer->Release();
}

TEST_F(FileStreamTest, AFileBeingReadIsNotSharedWithAWriter)
{
    ASSERT_TRUE(m_folder.Write("shared.bin", "data"));
    auto* reader = new CReadFileStream(m_folder.U16("shared.bin").c_str());
    ASSERT_TRUE(reader->IsOpened());
    // While the reader holds the file, opening it for writing fails, and the final read shows the
    // failed writer did not truncate it.
    auto* writer = new CWriteFileStream(m_folder.U16("shared.bin").c_str());
    EXPECT_FALSE(writer->IsOpened());
    writer->Release();
    reader->Release();
    EXPECT_EQ(m_folder.Read("shared.bin"), "data");
}

TEST_F(FileStreamTest, OtherOperationsDoNothing)
{
    ASSERT_TRUE(m_folder.Write("in.bin", "abc"));
    auto* reader = new CReadFileStream(m_folder.U16("in.bin").c_str());
    // The count starts at 1: AddRef gives 2 and Release brings it back to 1, so the reader stays
    // alive for the rest of the test.
    EXPECT_EQ(reader->AddRef(), 2u);
    EXPECT_EQ(reader->Release(), 1u);

    // The out pointer is preset to non-null so the test can see QueryInterface clear it.
    void* other = reader;
    EXPECT_EQ(reader->QueryInterface(IID_IStream, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    LARGE_INTEGER move;
    move.QuadPart = 2;
    EXPECT_EQ(reader->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(reader->Write("zz", 2, nullptr), S_OK);
    // Preset to the reader itself, so a null afterwards proves Clone wrote to it.
    IStream* clone = reader;
    EXPECT_EQ(reader->Clone(&clone), S_OK);
    EXPECT_EQ(clone, nullptr);
    // Nothing moved or changed: the next read starts at the beginning.
    char bytes[3] = {};
    EXPECT_EQ(reader->Read(bytes, 3, nullptr), S_OK);
    EXPECT_EQ(std::string(bytes, 3), "abc");
    reader->Release();

    auto* writer = new CWriteFileStream(m_folder.U16("w.bin").c_str());
    // Preset to 7 and still 7 afterwards: the writer's Read leaves the count untouched, unlike the
    // reader's failure path, which zeroes it.
    ULONG read = 7;
    EXPECT_EQ(writer->Read(bytes, 3, &read), S_OK);
    EXPECT_EQ(read, 7u);
    writer->Release();
}

} // namespace
