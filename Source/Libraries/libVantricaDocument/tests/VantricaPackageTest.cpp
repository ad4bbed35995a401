// The ".vantrica" package on its own, without a document: a working folder
// of plain files, built into a package and checked with unzip and by
// extracting it again; what an unpacked folder lists; full and read-only
// disks and saves killed part way; the write lock against another process.
#include "libVantricaDocument/VantricaPackage.h"

#include "PackageFixtures.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/SmallDisk.h"
#include "foundation/ResultCodes.h"
#include "libVantricaDocument/PageListInterfaces.h"
#include "libVantricaDocument/TestSupport/StrokePages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace {

// Turns each path name into UTF-8, in order, so gtest can compare and print the lists as
// std::string vectors. An empty list gives an empty vector.
std::vector<std::string> Text(const std::vector<CAtlString>& names)
{
    std::vector<std::string> text;
    for (const CAtlString& name : names)
        text.push_back(FilePathText::ToUtf8(name));
    return text;
}

// Each test gets a fresh scratch folder and a package whose working folder is scratch/work. The
// write limit is reset to 0 on both ends, so a limit that one test sets never reaches the next.
class VantricaPackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body runs when the scratch folder could not
        // be made.
        ASSERT_TRUE(scratch.IsReady());
        SetPackageWriteLimitForTesting(0);
    }
    void TearDown() override { SetPackageWriteLimitForTesting(0); }

    // A working folder as a document leaves it before a save: the manifest
    // lists two pages and a stored attachment; a picture, a movie folder and
    // an attachment beside the pages.
    void FillWorkingFolder()
    {
        // The pages resource names page0 and page1. The attachments resource names notes.txt with
        // the description "Notes", which ExtractedPackageListsItsPagesAndAttachments reads back.
        ASSERT_TRUE(Put("imsmanifest.xml",
                        "<manifest><resources><resource identifier=\"pages\"><file href=\"page0.svg\"/>"
                        "<file href=\"page1.svg\"/></resource><resource identifier=\"attachments\">"
                        "<file href=\"attachments/notes.txt\" orvelvantrica:description=\"Notes\"/></resource>"
                        "</resources></manifest>"));
        ASSERT_TRUE(Put("metadata.xml", "<lom/>"));
        ASSERT_TRUE(Put("page0.svg", "<svg><title>First</title></svg>"));
        ASSERT_TRUE(Put("page1.svg", "<svg><title>Second</title></svg>"));
        ASSERT_TRUE(Put("images/photo.png", std::string(300, 'p')));
        ASSERT_TRUE(Put("attachments/notes.txt", "attached notes"));
        // The movie folder holds two files, so a saved folder adds at least two members after the
        // six listed files.
        ASSERT_TRUE(Put("flash/quiz/quiz.swf", std::string("FWS\x09", 4) + std::string(64, '\0')));
        ASSERT_TRUE(Put("flash/quiz/settings.txt", "x=1"));
    }
    // The filled working folder saved as the target: the package a test
    // starts from.
    void SaveFilledFolder(const std::string& target)
    {
        // Failed ASSERTs inside a helper only return from that helper. This wrapper carries a
        // fatal failure up to the caller, which must wrap the call in turn.
        ASSERT_NO_FATAL_FAILURE(FillWorkingFolder());
        ASSERT_EQ(SaveTo(target), S_OK);
    }
    bool Put(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(scratch.U8("work/" + name)).parent_path());
        return scratch.Write("work/" + name, bytes);
    }
    // Only builds the path and creates nothing, so it also names files that do not exist, such as
    // page2.svg in the missing-file test.
    COrvelFilePath In(const std::string& name) const { return PathOf(scratch.U8("work/" + name)); }
    // The member files of FillWorkingFolder, in the order a document lists
    // them, and its movie folder.
    void ListFiles(CAtlArray<COrvelFilePath>& files) const
    {
        // MembersFollowTheListThenTheFolders expects the first six members in exactly this order,
        // photo first. Reordering this list changes what that test expects.
        for (const char* name :
             {"images/photo.png", "imsmanifest.xml", "metadata.xml", "page0.svg", "page1.svg", "attachments/notes.txt"})
            files.Add(In(name));
    }
    void ListFolders(CAtlArray<COrvelDirectoryPath>& folders) const
    {
        folders.Add(FolderPath(scratch.U8("work/flash/quiz")));
    }
    // Saves the files (the listed ones when none are given) and the folders.
    HRESULT SaveTo(const std::string& target, const CAtlArray<COrvelFilePath>* files = nullptr)
    {
        CAtlArray<COrvelFilePath> listed;
        ListFiles(listed);
        CAtlArray<COrvelDirectoryPath> folders;
        ListFolders(folders);
        // When files is given it replaces the listed files, but the movie folder is always saved
        // and the progress is always empty.
        return package.Save(PathOf(target), files != nullptr ? *files : listed, folders, tagPACKAGE_PROGRESS());
    }
    // The page files of a package, extracted into a folder of its own.
    std::vector<std::string> PagesOf(const std::string& target, const std::string& folder)
    {
        // Each call extracts into its own folder, so in the killed-save test one run never sees
        // pages from an earlier run. EXPECT is used here because gtest's ASSERT macros need a
        // function that returns void.
        std::filesystem::create_directories(folder);
        CVantricaPackage opened(FolderPath(folder));
        EXPECT_EQ(opened.Extract(PathOf(target)), S_OK);
        tagPACKAGE_CONTENTS contents;
        opened.ReadContents(contents);
        return Text(contents.pages);
    }

    ScratchFolder scratch;
    // Members are built in declaration order, so scratch exists before its path is used here.
    CVantricaPackage package{FolderPath(scratch.U8("work"))};
};

// ------------------------------------------------------------ building

TEST_F(VantricaPackageTest, MembersFollowTheListThenTheFolders)
{
    const std::string target = scratch.U8("lesson.vantrica");
    ASSERT_NO_FATAL_FAILURE(SaveFilledFolder(target));
    const std::vector<Member> members = Members(target);
    const std::vector<std::string> names = Names(members);
    // Six listed files plus the movie folder's two files make at least eight members.
    ASSERT_GE(names.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6),
              (std::vector<std::string>{"images/photo.png", "imsmanifest.xml", "metadata.xml", "page0.svg", "page1.svg",
                                        "attachments/notes.txt"}));
    // Every member after the sixth must come from the folder, which is saved after the list.
    const std::vector<std::string> folders(names.begin() + 6, names.end());
    for (const std::string& name : folders)
        EXPECT_EQ(name.rfind("flash/", 0), 0u) << name;
    EXPECT_NE(std::find(folders.begin(), folders.end(), "flash/quiz/quiz.swf"), folders.end());
    ExpectDeflatedUtf8Archive(target, members);
    const std::string unpacked = scratch.U8("unpacked");
    // The standard unzip tool must be able to read the package, and xmllint then checks that the
    // manifest is still well-formed after the round trip.
    ASSERT_EQ(RunQuietly("unzip -q " + Quote(target) + " -d " + Quote(unpacked)), 0);
    EXPECT_EQ(ReadAll(unpacked + "/attachments/notes.txt"), "attached notes");
    EXPECT_EQ(ReadAll(unpacked + "/flash/quiz/settings.txt"), "x=1");
    EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(unpacked + "/imsmanifest.xml")), 0);
}

TEST_F(VantricaPackageTest, FilesOutsideTheWorkingFolderAreLeftOut)
{
    FillWorkingFolder();
    ASSERT_TRUE(scratch.Write("outside.png", "outside"));
    CAtlArray<COrvelFilePath> files;
    ListFiles(files);
    files.InsertAt(0, PathOf(scratch.U8("outside.png")));
    // This path starts inside work but resolves to the file outside it. Neither it nor the plain
    // outside path may become a member.
    files.Add(PathOf(scratch.U8("work/../outside.png")));
    std::vector<BYTE> bytes;
    // Build produces bytes in memory rather than a file, so they are written out before the
    // members are read.
    ASSERT_EQ(package.Build(files, CAtlArray<COrvelDirectoryPath>(), tagPACKAGE_PROGRESS(), bytes), S_OK);
    ASSERT_TRUE(scratch.Write("built.vantrica", bytes.data(), bytes.size()));
    const std::vector<std::string> names = Names(Members(scratch.U8("built.vantrica")));
    // The six listed files only; no folders were passed.
    EXPECT_EQ(names.size(), 6u);
    for (const std::string& name : names) {
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
        EXPECT_EQ(name.find("outside"), std::string::npos) << name;
    }
}

TEST_F(VantricaPackageTest, AMissingFileOrAFolderOutsideFailsAndLeavesTheTarget)
{
    FillWorkingFolder();
    const std::string target = scratch.U8("lesson.vantrica");
    ASSERT_TRUE(scratch.Write("lesson.vantrica", "the old package"));
    CAtlArray<COrvelFilePath> files;
    ListFiles(files);
    // page2.svg was never written, so the save fails on a missing file.
    files.Add(In("page2.svg"));
    EXPECT_TRUE(FAILED(SaveTo(target, &files)));
    CAtlArray<COrvelFilePath> listed;
    ListFiles(listed);
    CAtlArray<COrvelDirectoryPath> outside;
    std::filesystem::create_directories(scratch.U8("elsewhere"));
    outside.Add(FolderPath(scratch.U8("elsewhere")));
    // A folder outside the working folder gives E_FAIL specifically, while the missing file above
    // only has to fail.
    EXPECT_EQ(package.Save(PathOf(target), listed, outside, tagPACKAGE_PROGRESS()), E_FAIL);
    // Neither failed save may touch the package already at the target.
    EXPECT_EQ(ReadAll(target), "the old package");
}

TEST_F(VantricaPackageTest, ProgressCountsPagesThenAttachments)
{
    CRecordingProgress progress;
    FillWorkingFolder();
    tagPACKAGE_PROGRESS counts;
    counts.notify = &progress;
    counts.pages = 2;
    counts.attachments = 1;
    CAtlArray<COrvelFilePath> files;
    ListFiles(files);
    CAtlArray<COrvelDirectoryPath> folders;
    ListFolders(folders);
    std::vector<BYTE> bytes;
    // Page reports must stay below the page count of 2 and never go back. The last attachment
    // report must equal the attachment count of 1.
    ASSERT_EQ(package.Build(files, folders, counts, bytes), S_OK);
    // Seven members carry three steps: pages 0 and 1, then attachment 0.
    ASSERT_FALSE(progress.pages.empty());
    EXPECT_TRUE(std::is_sorted(progress.pages.begin(), progress.pages.end()));
    EXPECT_LT(progress.pages.back(), 2u);
    ASSERT_FALSE(progress.attachments.empty());
    EXPECT_EQ(progress.attachments.back(), 1u);
}

// ------------------------------------------------------------ opening

TEST_F(VantricaPackageTest, ExtractedPackageListsItsPagesAndAttachments)
{
    const std::string target = scratch.U8("lesson.vantrica");
    ASSERT_NO_FATAL_FAILURE(SaveFilledFolder(target));
    std::filesystem::create_directories(scratch.U8("other"));
    // The package opens into a different working folder, so the checks below show that extraction
    // writes into the folder given to the constructor.
    CVantricaPackage opened(FolderPath(scratch.U8("other")));
    ASSERT_EQ(opened.Extract(PathOf(target)), S_OK);
    EXPECT_EQ(ReadAll(scratch.U8("other/page1.svg")), "<svg><title>Second</title></svg>");
    EXPECT_EQ(ReadAll(scratch.U8("other/flash/quiz/settings.txt")), "x=1");
    tagPACKAGE_CONTENTS contents;
    opened.ReadContents(contents);
    EXPECT_TRUE(contents.manifestRead);
    EXPECT_EQ(Text(contents.pages), (std::vector<std::string>{"page0.svg", "page1.svg"}));
    ASSERT_EQ(contents.attachments.GetCount(), 1u);
    EXPECT_EQ(FilePathText::ToUtf8(contents.attachments[0].href), "attachments/notes.txt");
    EXPECT_EQ(FilePathText::ToUtf8(contents.attachments[0].description), "Notes");
}

TEST_F(VantricaPackageTest, SettingsThatArriveInsideAPackageAreRemoved)
{
    FillWorkingFolder();
    // settings.xml goes into the package, and another one is already waiting in the target folder.
    // After extraction neither remains, while the pages still arrive.
    ASSERT_TRUE(Put("settings.xml", "<AutoExport time=\"OnPageChange\" type=\"HTML\" path=\"/tmp/anywhere\"/>"));
    CAtlArray<COrvelFilePath> files;
    ListFiles(files);
    files.Add(In("settings.xml"));
    const std::string target = scratch.U8("case.vantrica");
    ASSERT_EQ(SaveTo(target, &files), S_OK);
    std::filesystem::create_directories(scratch.U8("other"));
    ASSERT_TRUE(scratch.Write("other/settings.xml", "<AutoExport/>"));
    CVantricaPackage opened(FolderPath(scratch.U8("other")));
    ASSERT_EQ(opened.Extract(PathOf(target)), S_OK);
    EXPECT_FALSE(std::filesystem::exists(scratch.U8("other/settings.xml")));
    EXPECT_TRUE(std::filesystem::exists(scratch.U8("other/page0.svg")));
}

// name becomes the suffix of the test name through the lambda at the instantiation. bytes are
// written as the package unless climbing is set.
struct ExtractCase
{
    const char* name;
    std::string bytes;
    // A good package with one more member that climbs out of the folder.
    bool climbing;
};

class VantricaPackageRefusalTest : public VantricaPackageTest, public ::testing::WithParamInterface<ExtractCase>
{};

TEST_P(VantricaPackageRefusalTest, RefusesBeforeWritingAnything)
{
    const ExtractCase& c = GetParam();
    const std::string path = scratch.U8("case.vantrica");
    if (c.climbing) {
        // A member that climbs out of the folder, beside good ones.
        FillWorkingFolder();
        // Builds a good package, unpacks it, and zips it again from inside tree. evil.txt is then
        // added from the folder above by a relative path that begins with "..".
        ASSERT_EQ(SaveTo(scratch.U8("good.vantrica")), S_OK);
        ASSERT_EQ(RunQuietly("unzip -q " + Quote(scratch.U8("good.vantrica")) + " -d " + Quote(scratch.U8("tree"))), 0);
        ASSERT_TRUE(scratch.Write("evil.txt", "evil"));
        ASSERT_EQ(RunQuietly("cd " + Quote(scratch.U8("tree")) +
                             " && zip -qr ../case.vantrica . && zip -q ../case.vantrica ../evil.txt"),
                  0);
        // evil.txt is removed, so the check below shows that extraction did not recreate it.
        std::filesystem::remove(scratch.U8("evil.txt"));
    } else {
        ASSERT_TRUE(scratch.Write("case.vantrica", c.bytes));
    }
    std::filesystem::create_directories(scratch.U8("into/work"));
    CVantricaPackage opened(FolderPath(scratch.U8("into/work")));
    // All four cases give E_INVALIDARG. The work folder must stay empty, even for the good members
    // of the climbing package, so the refusal comes before any write.
    EXPECT_EQ(opened.Extract(PathOf(path)), E_INVALIDARG);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.U8("into/work"))) << "nothing may be extracted";
    // into/evil.txt is where a member named ../evil.txt would land from into/work.
    EXPECT_FALSE(std::filesystem::exists(scratch.U8("into/evil.txt")));
    EXPECT_FALSE(std::filesystem::exists(scratch.U8("evil.txt")));
}

// Each instance is named after its case, for example
// Cases/VantricaPackageRefusalTest.RefusesBeforeWritingAnything/ZeroBytes.
INSTANTIATE_TEST_SUITE_P(Cases, VantricaPackageRefusalTest,
                         ::testing::Values(ExtractCase{"ZeroBytes", "", false},
                                           ExtractCase{"NotAZip", "This is not an archive at all.", false},
                                           ExtractCase{"ZipMagicOnly", "PK\x03\x04 and nothing of an archive", false},
                                           ExtractCase{"MemberClimbingOut", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VantricaPackageTest, AMissingPackageIsRefused)
{
    // A package file that does not exist is refused with the same code as a damaged one.
    EXPECT_EQ(package.Extract(PathOf(scratch.U8("missing.vantrica"))), E_INVALIDARG);
}

struct ContentsCase
{
    const char* name;
    // pages is the list that ReadContents is expected to produce.
    const char* manifest; // null: none
    bool manifestRead;
    std::vector<std::string> pages;
};

class VantricaPackageContentsTest : public VantricaPackageTest, public ::testing::WithParamInterface<ContentsCase>
{};

TEST_P(VantricaPackageContentsTest, PagesComeFromTheManifestOrByNumber)
{
    const ContentsCase& c = GetParam();
    // page1, page2 and page10 follow the numbered pattern. pageX.svg and notes.svg never appear in
    // the numbered list, and the writing order differs from the expected order.
    for (const char* page : {"page10.svg", "page2.svg", "page1.svg", "pageX.svg", "notes.svg"})
        ASSERT_TRUE(Put(page, "<svg/>"));
    if (c.manifest != nullptr) {
        ASSERT_TRUE(Put("imsmanifest.xml", c.manifest));
    }
    tagPACKAGE_CONTENTS contents;
    // The stale entry must be gone afterwards, which shows ReadContents replaces the list rather
    // than appending to it.
    contents.pages.push_back(u"stale.svg");
    package.ReadContents(contents);
    EXPECT_EQ(contents.manifestRead, c.manifestRead);
    EXPECT_EQ(Text(contents.pages), c.pages);
    // No case's manifest has an attachments resource.
    EXPECT_EQ(contents.attachments.GetCount(), 0u);
}

// Numeric order: page10 comes after page2, where plain text order would put it before.
const std::vector<std::string> kByNumber{"page1.svg", "page2.svg", "page10.svg"};

// A damaged manifest is not read, and one without pages is read, yet both fall back to numbers. In
// manifest order, page10 is kept once and page1 is left out because the manifest does not name it.
// When no named file is taken, neither the escaping path, the manifest itself nor notes.svg, the
// list falls back to numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, VantricaPackageContentsTest,
    ::testing::Values(
        ContentsCase{"NoManifest", nullptr, false, kByNumber},
        ContentsCase{"DamagedManifest", "<manifest><resources", false, kByNumber},
        ContentsCase{"ManifestWithoutPages", "<manifest><resources/></manifest>", true, kByNumber},
        ContentsCase{"ManifestOrderEachOnce",
                     "<manifest><resources><resource identifier=\"pages\"><file href=\"page10.svg\"/>"
                     "<file href=\"page2.svg\"/><file href=\"page10.svg\"/></resource></resources></manifest>",
                     true,
                     {"page10.svg", "page2.svg"}},
        ContentsCase{"ManifestNamingOtherFiles",
                     "<manifest><resources><resource identifier=\"pages\"><file href=\"../../escape.svg\"/>"
                     "<file href=\"imsmanifest.xml\"/><file href=\"notes.svg\"/></resource></resources></manifest>",
                     true, kByNumber}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ failures while saving

TEST_F(VantricaPackageTest, FullDiskLeavesTheOldPackage)
{
    // When the small disk cannot be mounted, the write limit below stands in for it.
    SmallDisk disk(scratch.U8("disk"), "256k");
    const std::string target = scratch.U8("disk/lesson.vantrica");
    ASSERT_NO_FATAL_FAILURE(SaveFilledFolder(target));
    const std::string before = ReadAll(target);
    // Noise, which does not compress, overflows the disk.
    std::string noise(320 * 320 * 4, '\0');
    std::mt19937 random(7);
    for (char& byte : noise)
        byte = static_cast<char>(random());
    ASSERT_TRUE(Put("images/noise.png", noise));
    CAtlArray<COrvelFilePath> files;
    ListFiles(files);
    files.InsertAt(0, In("images/noise.png"));
    if (!disk.Mounted())
        SetPackageWriteLimitForTesting(before.size());
    const HRESULT hr = SaveTo(target, &files);
    EXPECT_EQ(hr, E_DISK_FULL);
    // The comparison uses ==, so a mismatch does not print both whole packages.
    EXPECT_TRUE(ReadAll(target) == before) << "the old package changed";
    std::vector<std::string> left;
    // Only the target may remain in the folder after the failure.
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(target).parent_path()))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, (std::vector<std::string>{"lesson.vantrica"})) << "the temporary file is removed";
}

TEST_F(VantricaPackageTest, ReadOnlyFolderLeavesTheOldPackage)
{
    SmallDisk disk(scratch.U8("ro"), "1m");
    const std::string target = scratch.U8("ro/lesson.vantrica");
    ASSERT_NO_FATAL_FAILURE(SaveFilledFolder(target));
    const std::string before = ReadAll(target);
    ASSERT_TRUE(Put("page2.svg", "<svg/>"));
    CAtlArray<COrvelFilePath> files;
    ListFiles(files);
    files.Add(In("page2.svg"));
    // Either the disk is remounted read-only, or the folder gets mode 0555, which lets no one
    // create files in it.
    if (disk.Mounted())
        ASSERT_TRUE(disk.MakeReadOnly());
    else
        ASSERT_EQ(::chmod(scratch.U8("ro").c_str(), 0555), 0);
    const HRESULT hr = SaveTo(target, &files);
    if (!disk.Mounted())
        (void)::chmod(scratch.U8("ro").c_str(), 0755);
    EXPECT_EQ(hr, E_ACCESSDENIED);
    EXPECT_TRUE(ReadAll(target) == before) << "the old package changed";
}

TEST_F(VantricaPackageTest, KilledSaveLeavesTheOldOrTheNewPackage)
{
    const std::string target = scratch.U8("killed.vantrica");
    ASSERT_NO_FATAL_FAILURE(SaveFilledFolder(target));

    // A large new package: many pages in a working folder of its own.
    std::filesystem::create_directories(scratch.U8("large"));
    // The large package has no manifest, so on reopening its 30 pages are counted by number and
    // never mixed up with the old package's two.
    const CVantricaPackage large(FolderPath(scratch.U8("large")));
    const std::string page = PageOfManyStrokes(400);
    constexpr UINT kLargePages = 30;
    CAtlArray<COrvelFilePath> largeFiles;
    for (UINT i = 0; i < kLargePages; i++) {
        const std::string name = "large/page" + std::to_string(i) + ".svg";
        ASSERT_TRUE(scratch.Write(name, page));
        largeFiles.Add(PathOf(scratch.U8(name)));
    }
    const auto saveLarge = [&](const std::string& to) {
        return large.Save(PathOf(to), largeFiles, CAtlArray<COrvelDirectoryPath>(), tagPACKAGE_PROGRESS());
    };
    // How long a child takes for the whole save (forking makes it slower
    // than the same save here).
    long long micros = 0;
    {
        const auto start = std::chrono::steady_clock::now();
        // The timing save runs in a forked child because the kills below also hit forked children.
        // _exit leaves the child without running the parent's exit handlers or gtest's teardown.
        const pid_t child = fork();
        if (child == 0)
            _exit(SUCCEEDED(saveLarge(scratch.U8("timing.vantrica"))) ? 0 : 1);
        ASSERT_GT(child, 0);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        micros =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    }

    // Kills land anywhere from the start to a little past the measured
    // length. The load of the machine changes how long a save takes, so
    // the range follows what the runs see: it shrinks after a save that
    // finished and grows after one that was cut short, and runs go on (to
    // a bound) until both outcomes were seen.
    std::mt19937 random(20261214);
    int sawOld = 0;
    int sawNew = 0;
    // The loop runs at least 60 times, and then goes on until both old and new have been seen, up
    // to 240 runs.
    for (int run = 0; run < 240 && (run < 60 || sawOld == 0 || sawNew == 0); run++) {
        // Every other run starts again from the old package.
        if (run % 2 == 0) {
            ASSERT_EQ(SaveTo(target), S_OK);
        }
        // Kill times fall between 0 and micros * 1.25 + 1. For micros = 80000 that is up to 100001
        // µs, and the +1 keeps the range from being empty if micros reaches 0.
        std::uniform_int_distribution<long long> when(0, micros + micros / 4 + 1);
        const pid_t child = fork();
        if (child == 0)
            _exit(SUCCEEDED(saveLarge(target)) ? 0 : 1);
        ASSERT_GT(child, 0);
        usleep(static_cast<useconds_t>(when(random)));
        // SIGKILL cannot be caught, so the save cannot clean up. A child that has already exited
        // is not reaped until waitpid, so its pid cannot be reused by then.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A save that ended on its own must have succeeded.
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "run " << run;
            // With micros = 80000, a finished save shrinks it to 70000, while a cut save grows it
            // to 90001.
            micros -= micros / 8;
        } else {
            micros += micros / 8 + 1;
        }

        const size_t pages = PagesOf(target, scratch.U8("opened" + std::to_string(run))).size();
        // Any count other than 2 or 30 means the target holds neither the old nor the new package.
        EXPECT_TRUE(pages == 2 || pages == kLargePages) << "run " << run << ": " << pages << " pages";
        (pages == 2 ? sawOld : sawNew)++;
    }
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

// ------------------------------------------------------------ the write lock

TEST_F(VantricaPackageTest, TheWriteLockIsHeldUntilReleased)
{
    ASSERT_TRUE(scratch.Write("empty.vantrica", ""));
    ASSERT_TRUE(scratch.Write("full.vantrica", "PK"));
    EXPECT_FALSE(package.HoldsWriteLock());
    // Without a lock, the locked file also does not count as empty.
    EXPECT_FALSE(package.IsLockedFileEmpty());
    ASSERT_TRUE(package.CreateWriteLock(PathOf(scratch.U8("empty.vantrica"))));
    EXPECT_TRUE(package.HoldsWriteLock());
    EXPECT_TRUE(package.IsLockedFileEmpty());
    // A second lock replaces the first.
    ASSERT_TRUE(package.CreateWriteLock(PathOf(scratch.U8("full.vantrica"))));
    EXPECT_FALSE(package.IsLockedFileEmpty());
    package.ReleaseWriteLock();
    EXPECT_FALSE(package.HoldsWriteLock());
    // After release, a file that does not exist cannot be locked.
    EXPECT_FALSE(package.CreateWriteLock(PathOf(scratch.U8("missing.vantrica"))));
}

TEST_F(VantricaPackageTest, AnotherProgramsLockIsSeen)
{
    const std::string target = scratch.U8("held.vantrica");
    ASSERT_TRUE(scratch.Write("held.vantrica", "PK"));
    EXPECT_FALSE(CVantricaPackage::IsInUseByAnotherProgram(PathOf(target)));
    // With no one holding it, the file is writeable.
    EXPECT_EQ(IsFileWriteable(PathOf(target).GetFilePathString()), S_OK);
    {
        // A separate process holds the lock for this scope and gives it up when locker is
        // destroyed, after which both checks below see the file free again.
        const CLockingProcess locker(PathOf(target));
        ASSERT_TRUE(locker.Holds());
        EXPECT_TRUE(CVantricaPackage::IsInUseByAnotherProgram(PathOf(target)));
        EXPECT_EQ(IsFileWriteable(PathOf(target).GetFilePathString()), E_FAIL);
        EXPECT_FALSE(package.CreateWriteLock(PathOf(target)));
    }
    EXPECT_FALSE(CVantricaPackage::IsInUseByAnotherProgram(PathOf(target)));
    EXPECT_TRUE(package.CreateWriteLock(PathOf(target)));
}

} // namespace
