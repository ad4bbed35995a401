/*
 * Tests the mapping from errno values to HRESULT codes and the rule that keeps the first failure
 * among several results. Also tests WholeFile's whole-file read and replace, both in one call and
 * through a Replacement object that is written piece by piece and then committed. Each fixture
 * test works in its own ScratchFolder. The disk-full test mounts a SmallDisk inside it or, if that
 * is unavailable, caps the process file size, so the large write is expected to fail either way.
 */
#include "foundation/WholeFile.h"

#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/SmallDisk.h"
#include "foundation/ResultCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HResultFromErrno, EachFileSystemErrorHasOneCode)
{
    // Several errno values fold into one code: no space, quota and file-too-big give disk full;
    // permission and read-only give access denied; a missing entry or a non-folder in the path
    // gives not found; EIO and EINVAL fall to E_FAIL; 0 gives S_OK.
    const struct
    {
        int error;
        HRESULT expected;
    } cases[] = {
        {0, S_OK},
        {ENOSPC, E_DISK_FULL},
        {EDQUOT, E_DISK_FULL},
        {EFBIG, E_DISK_FULL},
        {EACCES, E_ACCESSDENIED},
        {EPERM, E_ACCESSDENIED},
        {EROFS, E_ACCESSDENIED},
        {ENOENT, E_FILE_NOT_FOUND},
        {ENOTDIR, E_FILE_NOT_FOUND},
        {ENOMEM, E_OUTOFMEMORY},
        {EIO, E_FAIL},
        {EINVAL, E_FAIL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HResultFromErrno(c.error), c.expected) << "errno " << c.error;
    // Pins the exact 32-bit patterns of the two custom codes, so any change to their definitions
    // breaks this test.
    EXPECT_EQ(static_cast<uint32_t>(E_DISK_FULL), 0x80070070u);
    EXPECT_EQ(static_cast<uint32_t>(E_FILE_NOT_FOUND), 0x80070002u);
}

TEST(KeepFirstFailure, LaterResultsNeverHideTheFirstFailure)
{
    // S_FALSE is a success code, so it does not replace S_OK. Once E_DISK_FULL is stored, neither
    // a later success nor another failure replaces it.
    HRESULT hr = S_OK;
    KeepFirstFailure(hr, S_FALSE);
    EXPECT_EQ(hr, S_OK);
    KeepFirstFailure(hr, E_DISK_FULL);
    KeepFirstFailure(hr, S_OK);
    KeepFirstFailure(hr, E_FAIL);
    EXPECT_EQ(hr, E_DISK_FULL);
}

class WholeFileTest : public ::testing::Test
{
protected:
    ScratchFolder scratch;
};

TEST_F(WholeFileTest, ReplaceThenReadGivesTheBytesBack)
{
    // The length-taking constructor keeps the embedded NUL. All 7 bytes must come back, so neither
    // write nor read may stop at a zero byte.
    const std::string bytes("one\0two", 7);
    ASSERT_EQ(WholeFile::Replace(scratch.U8("a.bin"), bytes.data(), bytes.size()), S_OK);
    std::vector<BYTE> read;
    ASSERT_EQ(WholeFile::Read(scratch.U8("a.bin"), read), S_OK);
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
}

TEST_F(WholeFileTest, MissingFileOrFolderIsNotFound)
{
    // The output starts non-empty to show that a failing Read clears it.
    std::vector<BYTE> read{1, 2};
    EXPECT_EQ(WholeFile::Read(scratch.U8("missing.bin"), read), E_FILE_NOT_FOUND);
    EXPECT_TRUE(read.empty());
    // Replace does not create missing folders: after the failure, folder "no" is still absent.
    EXPECT_EQ(WholeFile::Replace(scratch.U8("no/such/a.bin"), "x", 1), E_FILE_NOT_FOUND);
    EXPECT_FALSE(scratch.Exists("no"));
}

// A full disk answers the disk-full code, whole or piece by piece, and the
// file keeps what it had.
TEST_F(WholeFileTest, FullDiskIsReportedAsDiskFullAndKeepsTheOldFile)
{
    SmallDisk disk(scratch.U8("disk"), "64k");
    const std::string target = scratch.U8("disk/a.bin");
    ASSERT_EQ(WholeFile::Replace(target, "old", 3), S_OK);
    const std::string big(256 * 1024, 'x');
    HRESULT whole = S_OK;
    HRESULT pieces = S_OK;
    {
        // With the small disk mounted, a 1<<40-byte limit is far above 256 KiB, so the full disk
        // is what fails. Otherwise the 16 KiB cap makes writes fail as file-too-big, which also
        // maps to disk full. The guard lives in this block so the limit is lifted before the old
        // content is read back.
        FileSizeLimitGuard limit(disk.Mounted() ? 1ull << 40 : 16 * 1024);
        whole = WholeFile::Replace(target, big.data(), big.size());
        WholeFile::Replacement replacement(target);
        ASSERT_TRUE(replacement.IsOpen());
        // 256 KiB is exactly eight 32 KiB pieces. The loop stops at the first failing write, and
        // Commit runs only if every piece succeeded, so pieces holds the first failure.
        for (size_t done = 0; done < big.size() && SUCCEEDED(pieces); done += 32 * 1024)
            pieces = replacement.Write(big.data() + done, 32 * 1024);
        if (SUCCEEDED(pieces))
            pieces = replacement.Commit();
    }
    EXPECT_EQ(whole, E_DISK_FULL);
    EXPECT_EQ(pieces, E_DISK_FULL);
    // Neither failed attempt changed the target's earlier content.
    EXPECT_EQ(scratch.Read("disk/a.bin"), "old");
}

TEST_F(WholeFileTest, ReplacementThatCannotStartSaysWhy)
{
    // The folder does not exist, so the Replacement cannot open. OpenResult keeps the reason, and
    // Write and Commit both return it.
    WholeFile::Replacement replacement(scratch.U8("no/such/a.bin"));
    EXPECT_FALSE(replacement.IsOpen());
    EXPECT_EQ(replacement.OpenResult(), E_FILE_NOT_FOUND);
    EXPECT_EQ(replacement.Write("x", 1), E_FILE_NOT_FOUND);
    EXPECT_EQ(replacement.Commit(), E_FILE_NOT_FOUND);
}

} // namespace
