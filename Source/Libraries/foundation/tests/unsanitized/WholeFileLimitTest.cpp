// A file far larger than the memory a process may take is refused before
// it is read. The address space is limited in a child process, which the
// sanitizers' shadow memory does not allow: these tests run only in builds
// without them.
#include "foundation/WholeFile.h"

#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/CompressedFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

TEST(WholeFileLimit, HugeFileIsRefusedAtOnceHoldingNothing)
{
    ScratchFolder folder;
    // 8 GiB without a block on disk.
    {
        std::ofstream sparse(folder.U8("sparse"));
    }
    std::filesystem::resize_file(folder.U8("sparse"), 8ull << 30);
    const int status = RunWithAddressSpaceLimit(256ull << 20, [&folder] {
        std::vector<BYTE> held;
        return WholeFile::ReadAtMost(folder.U8("sparse"), held, kMaxDecompressedFileSize) || !held.empty() ? 1 : 0;
    });
    ASSERT_NE(status, -1) << "the address space cannot be limited in this build";
    EXPECT_EQ(status, 0) << "1: not refused, 124: out of memory";
}

} // namespace
