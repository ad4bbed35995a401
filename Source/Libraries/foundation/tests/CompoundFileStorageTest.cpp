/*
 * Checks the read-only compound-file storage behind the StgOpenStorage family by writing doc.cfb
 * into a scratch folder with the test-support writer, opening it through the storage calls and
 * comparing streams read back whole. The tests cover telling compound files from other files,
 * case-blind lookup of nested storages and streams, refusal of writes, and the error codes for
 * missing, foreign and damaged files. They also cover copying the tree into a temporary docfile
 * that does accept writes, and reading a file made by the gsf tool instead of the test writer.
 */
#include "foundation/CompoundFileStorage.h"
#include "foundation/MemoryStorage.h"
#include "foundation/Storage.h"
#include "foundation/TestSupport/CompoundFileWriter.h"
#include "foundation/TestSupport/TestStream.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Direct single-writer mode, shared with everyone, read only; every fixture open of a file uses
// this mode.
constexpr DWORD kReadMode = STGM_DIRECT_SWMR | STGM_SHARE_DENY_NONE | STGM_READ;
// The same mode with read-write access, which opening doc.cfb must refuse with STG_E_ACCESSDENIED.
constexpr DWORD kWriteMode = STGM_DIRECT_SWMR | STGM_SHARE_DENY_WRITE | STGM_READWRITE;

// Fills size bytes with (i*31 + i/251) & 0xFF, so bytes differ from place to place and a chunk
// read from the wrong offset will not match: byte 1 is 31, byte 251 is (7781 + 1) & 0xFF = 102.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);
    return bytes;
}

std::string StreamOf(IStorage* storage, const char16_t* name)
{
    IStream* stream = nullptr;
    if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
        return "<none>";
    std::string bytes = ReadWholeStream(stream);
    stream->Release();
    return bytes;
}

class CompoundFileStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // MAIN holds four bytes with zeros among them, so it is built with an explicit length to
        // keep all four; the slash-ended EMPTY entry is later opened as a storage of its own.
        ASSERT_TRUE(WriteCompoundFile(m_folder.U8("doc.cfb"), {{"MAIN", std::string("\x00\x00\x04\x00", 4)},
                                                               {"P7/SMALL", "abc"},
                                                               {"P7/LARGE", Pattern(9000)},
                                                               {"P7/Inner/DEEP", "deep"},
                                                               {"EMPTY/", ""}}));
    }

    // Opens a file in the folder read-only and checks the HRESULT against expected, so failure
    // cases can use it too; the failing tests expect the pointer back as null, and on success the
    // caller must release it.
    IStorage* Open(const std::string& name, HRESULT expected = S_OK)
    {
        IStorage* storage = nullptr;
        EXPECT_EQ(StgOpenStorage(m_folder.U16(name).c_str(), nullptr, kReadMode, nullptr, 0, &storage), expected);
        return storage;
    }

    ScratchFolder m_folder;
};

TEST_F(CompoundFileStorageTest, TellsCompoundFilesFromOthers)
{
    // Empty, plain-text and three-byte files must all answer S_FALSE, while a name that does not
    // exist answers STG_E_FILENOTFOUND instead.
    ASSERT_TRUE(m_folder.Write("empty", ""));
    ASSERT_TRUE(m_folder.Write("text", "just a line of text\n"));
    ASSERT_TRUE(m_folder.Write("short", "\xD0\xCF\x11"));
    EXPECT_EQ(StgIsStorageFile(m_folder.U16("doc.cfb").c_str()), S_OK);
    EXPECT_EQ(StgIsStorageFile(m_folder.U16("empty").c_str()), S_FALSE);
    EXPECT_EQ(StgIsStorageFile(m_folder.U16("text").c_str()), S_FALSE);
    EXPECT_EQ(StgIsStorageFile(m_folder.U16("short").c_str()), S_FALSE);
    EXPECT_EQ(StgIsStorageFile(m_folder.U16("missing").c_str()), STG_E_FILENOTFOUND);
}

TEST_F(CompoundFileStorageTest, ReadsStreamsAndStoragesByNameWithoutCase)
{
    IStorage* root = Open("doc.cfb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(StreamOf(root, u"MAIN"), std::string("\x00\x00\x04\x00", 4));
    IStorage* page = nullptr;
    // Lower-case p7 finds the storage written as P7, and small finds SMALL, so names are matched
    // without regard to case.
    ASSERT_EQ(root->OpenStorage(u"p7", nullptr, STGM_READ, nullptr, 0, &page), S_OK);
    EXPECT_EQ(StreamOf(page, u"small"), "abc");
    // Past the small-stream size, so read from the big sectors.
    EXPECT_EQ(StreamOf(page, u"LARGE"), Pattern(9000));
    IStorage* inner = nullptr;
    ASSERT_EQ(page->OpenStorage(u"Inner", nullptr, STGM_READ, nullptr, 0, &inner), S_OK);
    EXPECT_EQ(StreamOf(inner, u"DEEP"), "deep");
    inner->Release();
    // A stream is no storage, a storage no stream.
    EXPECT_EQ(page->OpenStorage(u"SMALL", nullptr, STGM_READ, nullptr, 0, &inner), STG_E_FILENOTFOUND);
    EXPECT_EQ(inner, nullptr);
    IStream* stream = nullptr;
    EXPECT_EQ(root->OpenStream(u"P7", nullptr, STGM_READ, 0, &stream), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->OpenStream(u"MISSING", nullptr, STGM_READ, 0, &stream), STG_E_FILENOTFOUND);
    EXPECT_EQ(stream, nullptr);
    // The storage keeps the file open after the root is gone.
    root->Release();
    EXPECT_EQ(StreamOf(page, u"SMALL"), "abc");
    page->Release();
}

TEST_F(CompoundFileStorageTest, RefusesToWrite)
{
    IStorage* storage = reinterpret_cast<IStorage*>(1);
    // Opening for writing is refused at the top; after a read-only open, creating a stream and
    // opening one read-write are refused the same way.
    EXPECT_EQ(StgOpenStorage(m_folder.U16("doc.cfb").c_str(), nullptr, kWriteMode, nullptr, 0, &storage),
              STG_E_ACCESSDENIED);
    IStorage* root = Open("doc.cfb");
    ASSERT_NE(root, nullptr);
    IStream* stream = nullptr;
    EXPECT_EQ(root->CreateStream(u"NEW", STGM_CREATE | STGM_READWRITE, 0, 0, &stream), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->OpenStream(u"MAIN", nullptr, STGM_READWRITE, 0, &stream), STG_E_ACCESSDENIED);
    root->Release();
}

TEST_F(CompoundFileStorageTest, AnswersOtherFilesWithTheirCodes)
{
    ASSERT_TRUE(m_folder.Write("text", "just a line of text\n"));
    const std::string whole = m_folder.Read("doc.cfb");
    // The header and the start of the sector table, and nothing more.
    ASSERT_TRUE(m_folder.Write("cut", whole.substr(0, 600)));
    std::string wrongSectorSize = whole;
    // Only the byte at offset 0x1E changes, to 40; the rest is the valid doc.cfb, so the refusal
    // comes from that header byte alone.
    wrongSectorSize[0x1E] = 40;
    ASSERT_TRUE(m_folder.Write("bad_header", wrongSectorSize));
    EXPECT_EQ(Open("missing", STG_E_FILENOTFOUND), nullptr);
    // A file that exists but is no compound file answers STG_E_FILEALREADYEXISTS, not a corruption
    // code; cut or altered compound files answer STG_E_DOCFILECORRUPT.
    EXPECT_EQ(Open("text", STG_E_FILEALREADYEXISTS), nullptr);
    EXPECT_EQ(Open("cut", STG_E_DOCFILECORRUPT), nullptr);
    EXPECT_EQ(Open("bad_header", STG_E_DOCFILECORRUPT), nullptr);
}

TEST_F(CompoundFileStorageTest, CopiesTheWholeTreeIntoATemporaryStorage)
{
    IStorage* temporary = nullptr;
    // A null name makes a temporary docfile deleted on release, and unlike the storage opened from
    // doc.cfb it accepts writes.
    ASSERT_EQ(StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                               0, &temporary),
              S_OK);
    IStorage* root = Open("doc.cfb");
    ASSERT_NE(root, nullptr);
    // CopyTo with no exclusions copies the streams and storages, the empty EMPTY storage included,
    // and the root is released before the copy is read.
    ASSERT_EQ(root->CopyTo(0, nullptr, nullptr, temporary), S_OK);
    root->Release();

    EXPECT_EQ(StreamOf(temporary, u"MAIN"), std::string("\x00\x00\x04\x00", 4));
    IStorage* page = nullptr;
    ASSERT_EQ(temporary->OpenStorage(u"P7", nullptr, STGM_READWRITE, nullptr, 0, &page), S_OK);
    EXPECT_EQ(StreamOf(page, u"LARGE"), Pattern(9000));
    IStorage* empty = nullptr;
    EXPECT_EQ(temporary->OpenStorage(u"EMPTY", nullptr, STGM_READWRITE, nullptr, 0, &empty), S_OK);
    if (empty != nullptr)
        empty->Release();

    // The temporary storage's streams are read, written and moved in.
    IStream* created = nullptr;
    ASSERT_EQ(page->CreateStream(u"NEW", STGM_CREATE | STGM_READWRITE, 0, 0, &created), S_OK);
    ULONG written = 0;
    EXPECT_EQ(created->Write("0123456789", 10, &written), S_OK);
    // Positions traced: writing 10 bytes leaves 10; seeking to 4 and reading 4 gives "4567" and
    // leaves 8; adding 100 moves to 108, past the end, where a read succeeds with S_FALSE and 0
    // bytes; adding -1000 would land at -892 and is refused.
    LARGE_INTEGER move;
    move.QuadPart = 4;
    ULARGE_INTEGER at;
    EXPECT_EQ(created->Seek(move, STREAM_SEEK_SET, &at), S_OK);
    char four[4];
    ULONG got = 0;
    EXPECT_EQ(created->Read(four, 4, &got), S_OK);
    EXPECT_EQ(std::string(four, 4), "4567");
    move.QuadPart = 100;
    EXPECT_EQ(created->Seek(move, STREAM_SEEK_CUR, &at), S_OK);
    EXPECT_EQ(created->Read(four, 4, &got), S_FALSE);
    EXPECT_EQ(got, 0u);
    move.QuadPart = -1000;
    EXPECT_EQ(created->Seek(move, STREAM_SEEK_CUR, &at), STG_E_INVALIDFUNCTION);
    created->Release();
    // Without STGM_CREATE, a name differing only in case from the existing NEW is refused, and NEW
    // keeps its ten bytes.
    EXPECT_EQ(page->CreateStream(u"new", STGM_READWRITE, 0, 0, &created), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(StreamOf(page, u"NEW"), "0123456789");
    page->Release();
    temporary->Release();
}

TEST_F(CompoundFileStorageTest, MakesNoNamedCompoundFile)
{
    IStorage* storage = nullptr;
    // A named file answers E_NOTIMPL, leaves the out pointer null and creates nothing on disk;
    // only the nameless temporary form works.
    EXPECT_EQ(StgCreateDocfile(m_folder.U16("new.cfb").c_str(), STGM_CREATE | STGM_READWRITE, 0, &storage),
              E_NOTIMPL);
    EXPECT_EQ(storage, nullptr);
    EXPECT_FALSE(m_folder.Exists("new.cfb"));
}

// A file packed by libgsf's command-line tool, another writer than the one
// the other tests use.
TEST_F(CompoundFileStorageTest, ReadsAFilePackedByTheGsfTool)
{
    // A missing tool fails the test through this assertion rather than skipping it.
    ASSERT_EQ(std::system("command -v gsf >/dev/null 2>&1"), 0) << "gsf (libgsf-bin) is not installed";
    std::filesystem::create_directories(m_folder.U8("tree/P2"));
    ASSERT_TRUE(m_folder.Write("tree/ONE", "first"));
    ASSERT_TRUE(m_folder.Write("tree/P2/TWO", Pattern(5000)));
    // The tool runs inside the tree folder so its arguments are the relative names ONE and P2,
    // which the test then finds as a stream and a storage at the root of packed.cfb; the folder
    // path is wrapped in single quotes for the shell.
    const std::string command = "cd '" + m_folder.U8("tree") + "' && gsf createole ../packed.cfb ONE P2 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    IStorage* root = Open("packed.cfb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(StreamOf(root, u"ONE"), "first");
    IStorage* page = nullptr;
    ASSERT_EQ(root->OpenStorage(u"P2", nullptr, STGM_READ, nullptr, 0, &page), S_OK);
    EXPECT_EQ(StreamOf(page, u"TWO"), Pattern(5000));
    page->Release();
    root->Release();
}

TEST(StorageNames, CompareWithoutCase)
{
    // Case is folded beyond ASCII, é against É; names of different length differ even when one
    // begins with the other, and a null name equals no real one.
    EXPECT_TRUE(StorageNamesEqual(u"PageInfo", u"PAGEINFO"));
    EXPECT_TRUE(StorageNamesEqual(u"\u00e9t\u00e9", u"\u00c9T\u00c9"));
    EXPECT_FALSE(StorageNamesEqual(u"PAGEINFO", u"PAGEINFO2"));
    EXPECT_FALSE(StorageNamesEqual(u"P1", nullptr));
}

} // namespace
