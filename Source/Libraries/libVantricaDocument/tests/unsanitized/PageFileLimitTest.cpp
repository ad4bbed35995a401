// A page file far larger than the memory a process may take is refused
// before it is read. The address space is limited in a child process, which
// the sanitizers' shadow memory does not allow: these tests run only in
// builds without them.
#include "libVantricaDocument/TemplateInfo.h"

#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(PageFileLimit, HugePageIsRefusedWithoutBeingHeld)
{
    ScratchFolder folder;
    const COrvelFilePath path(CAtlString(folder.U16("page0.svg").c_str()));
    ASSERT_TRUE(folder.Write("page0.svg", "<svg/>"));
    // 8 GiB without a block on disk.
    std::filesystem::resize_file(folder.U8("page0.svg"), 8ull << 30);
    const int status = RunWithAddressSpaceLimit(2 * kMaxPageFileSize, [&path] {
        CTemplateInfo huge(nullptr);
        return huge.ReadPageFromSVGFile(path) == E_OUTOFMEMORY ? 0 : 1;
    });
    ASSERT_NE(status, -1) << "the address space cannot be limited in this build";
    EXPECT_EQ(status, 0) << "1: not refused, 124: out of memory";
}

} // namespace
