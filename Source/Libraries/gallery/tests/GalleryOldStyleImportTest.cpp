// The import of an earlier version's gallery folders: items converted into
// the collection's folder and described from their index, sub-folders made
// folders, and what is skipped or stops the import.
#include "gallery/install/GalleryOldStyleImport.h"
#include "GalleryTestSupport.h"
#include "ShellCommands.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/ZipHelper.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "gallery/model/Gallery.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Writes the earlier tree with a script of its own, as the earlier version
// left it: indexes in the folders, item files in one base folder.
constexpr const char* kEarlierTree = R"(set -e
cd "$1"
mkdir -p earlier/Animals/Birds "earlier/   " earlier/Empty base/sub
cat > earlier/galleryindex.xml <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<content><items>
<record name="Sun flower" file="sun.pwg"/>
<record name="Refused" file="fail.pwg"/>
<record name="No file"/>
<record name="Not there" file="missing.pwg"/>
<record name="Climbing out" file="../outside.pwg"/>
<record name="Absolute" file="/etc/hostname"/>
<record file="sub/deep.pwg" name="&#xDC;ber &amp; more"/>
</items></content>
XML
cat > earlier/Animals/galleryindex.xml <<'XML'
<content><items><record name="Cat" file="cat.pwg"/></items></content>
XML
: > earlier/Empty/galleryindex.xml
printf 'older item' > base/sun.pwg
printf 'older item' > base/fail.pwg
printf 'older item' > base/cat.pwg
printf 'older item' > base/sub/deep.pwg
printf 'older item' > outside.pwg
)";

bool MakeEarlierTree(const ScratchFolder& folder)
{
    return folder.Write("tree.sh", kEarlierTree) &&
           std::system(("sh '" + folder.File("tree.sh") + "' '" + folder.Path() + "'").c_str()) == 0;
}

// Counts progress reports; fails from the given one on.
class CProgress : public IGalleryManifestOpenObserver
{
public:
    explicit CProgress(int failFrom = 0) : m_failFrom(failFrom) {}
    HRESULT NotifyOpenProgress(float fraction) override
    {
        EXPECT_EQ(fraction, 0.0f);
        ++m_calls;
        return m_failFrom > 0 && m_calls >= m_failFrom ? E_FAIL : S_OK;
    }
    int m_calls = 0;
    int m_failFrom;
};

class GalleryOldStyleImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.IsReady());
        ASSERT_TRUE(MakeEarlierTree(m_scratch));
        std::filesystem::create_directories(m_scratch.U8("collection"));
        ASSERT_EQ(m_tree.Manifest()->SetXmlPath(U16Of(m_scratch.U8("collection/imsmanifest.xml"))), S_OK);
        m_target = m_tree.AddFolder(m_tree.AddOrganization(u"Organization"), nullptr, u"Target");
        ASSERT_EQ(m_target->GetMetadata()->SetVersion(u"3"), S_OK);
    }
    void TearDown() override { CGallery::ConverterPath = COrvelFilePath(); }

    // A converter that gives every item one prepared gallery item, and
    // refuses the sources named "fail".
    void UseStubConverter()
    {
        const COrvelDirectoryPath package(U16Of(m_scratch.U8("package")));
        ASSERT_TRUE(CDirectoryManipulator::CreateDirectory(package));
        ASSERT_EQ(CGalleryItemFileHelper::WriteMetadataXml(package.CreateFilePath(u"metadata.xml"), u"image/png",
                                                           u"Title of the template"),
                  S_OK);
        ASSERT_TRUE(m_scratch.Write("package/page0.svg", "<svg/>"));
        ASSERT_EQ(CZipHelper::ZipFolderToFile(package, COrvelFilePath(U16Of(m_scratch.U8("template.galleryitem")))), S_OK);
        ASSERT_TRUE(WriteProgram(m_scratch, "converter",
                                 "#!/bin/sh\ncase \"$1\" in *fail*) exit 1;; esac\n"
                                 "cp \"$(dirname \"$0\")/template.galleryitem\" \"$2\"\n"));
        CGallery::ConverterPath = COrvelFilePath(U16Of(m_scratch.U8("converter")));
    }
    HRESULT Import(IGalleryManifestOpenObserver* observer = nullptr)
    {
        return CGalleryOldStyleImport::OpenOldStyleManifest(
            m_target, COrvelFilePath(U16Of(m_scratch.U8("earlier/galleryindex.xml"))),
            COrvelDirectoryPath(U16Of(m_scratch.U8("base"))), observer);
    }
    static std::string Title(const CGalleryObject* object) { return U8Of(CAtlString(object->GetTitle())); }

    ScratchFolder m_scratch;
    CGalleryCollectionBuilder m_tree;
    CGalleryActivity* m_target = nullptr;
};

} // namespace

TEST_F(GalleryOldStyleImport, ItemsAndFoldersAsTheIndexesSay)
{
    UseStubConverter();
    CProgress progress;
    ASSERT_EQ(Import(&progress), S_OK);
    EXPECT_EQ(progress.m_calls, 2); // the two folders with an index that is not empty

    // The top folder: the two items that could be found and converted, in
    // index order.
    ASSERT_EQ(m_target->GetFiles()->GetCount(), 2u);
    const CGalleryFile* sun = m_target->GetFiles()->GetAt(0);
    const CGalleryFile* deep = m_target->GetFiles()->GetAt(1);
    EXPECT_EQ(Title(sun), "Sun flower");
    EXPECT_EQ(Title(deep), "\xC3\x9C" "ber & more");
    EXPECT_EQ(sun->GetMetadata()->GetTitle()->GetCount(), 1u); // the template's title is gone
    EXPECT_EQ(std::u16string(sun->GetHref()), u"sun.galleryitem");
    EXPECT_EQ(std::u16string(deep->GetHref()), u"deep.galleryitem");
    EXPECT_EQ(sun->GetParent(), m_target);
    EXPECT_EQ(U8Of(CAtlString(sun->GetIdentifier())), U8Of(CAtlString(m_target->GetIdentifier())) + "/sun.galleryitem");
    EXPECT_EQ(std::u16string(sun->GetMetadata()->GetVersion()), u"3"); // the folder's
    EXPECT_EQ(std::u16string(sun->GetMetadata()->GetFormat()), u"image/png");
    // Converted into the collection's folder, the skipped ones not at all.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_scratch.U8("collection")))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"cat.galleryitem", "deep.galleryitem", "sun.galleryitem"}));
    // The item files carry their new descriptions.
    CGalleryMetadata* written = nullptr;
    ASSERT_EQ(CGalleryMetadata::CreateInstance(&written), S_OK);
    ASSERT_EQ(written->Load(sun->GetHrefFilePath()), S_OK);
    EXPECT_EQ(std::u16string(written->GetIdentifier()), std::u16string(sun->GetIdentifier()));
    EXPECT_EQ(U8Of(written->GetTitle()->GetStringAt(0)), "Sun flower");
    CGalleryMetadata::DeleteInstance(&written);

    // The sub-folders, in name order: the blank name becomes "Untitled".
    ASSERT_EQ(m_target->GetActivities()->GetCount(), 3u);
    const CGalleryActivity* untitled = m_target->GetActivities()->GetAt(0);
    const CGalleryActivity* animals = m_target->GetActivities()->GetAt(1);
    const CGalleryActivity* empty = m_target->GetActivities()->GetAt(2);
    EXPECT_EQ(Title(untitled), "Untitled");
    EXPECT_EQ(Title(animals), "Animals");
    EXPECT_EQ(Title(empty), "Empty");
    EXPECT_EQ(animals->GetParent(), m_target);
    EXPECT_EQ(animals->GetOrganization(), m_target->GetOrganization());
    const std::string parent = U8Of(CAtlString(m_target->GetIdentifier())) + "/";
    EXPECT_EQ(U8Of(CAtlString(animals->GetIdentifier())).substr(0, parent.size()), parent);
    EXPECT_NE(std::u16string(animals->GetIdentifier()), std::u16string(empty->GetIdentifier()));
    // Every folder of one import has the import's version.
    EXPECT_FALSE(CGallery::IsEmptyString(animals->GetMetadata()->GetVersion()));
    EXPECT_EQ(std::u16string(animals->GetMetadata()->GetVersion()),
              std::u16string(empty->GetMetadata()->GetVersion()));
    // Items of a sub-folder's index come from the same base.
    ASSERT_EQ(animals->GetFiles()->GetCount(), 1u);
    const CGalleryFile* cat = animals->GetFiles()->GetAt(0);
    EXPECT_EQ(Title(cat), "Cat");
    EXPECT_EQ(std::u16string(cat->GetMetadata()->GetVersion()), std::u16string(animals->GetMetadata()->GetVersion()));
    ASSERT_EQ(animals->GetActivities()->GetCount(), 1u);
    const CGalleryActivity* birds = animals->GetActivities()->GetAt(0);
    EXPECT_EQ(Title(birds), "Birds");
    EXPECT_EQ(empty->GetFiles()->GetCount(), 0u);

    // Creation times: consecutive, in reading order.
    const std::vector<const CGalleryObject*> order = {sun, deep, untitled, animals, cat, birds, empty};
    const uint32_t first = sun->GetMetadata()->GetCreationDateTime();
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i]->GetMetadata()->GetCreationDateTime(), first + i) << i;
}

TEST_F(GalleryOldStyleImport, AnUnreadableIndexOrAFailingObserverStops)
{
    UseStubConverter();
    // Animals' index does not parse: the import stops there, keeping what
    // came before.
    ASSERT_TRUE(m_scratch.Write("earlier/Animals/galleryindex.xml", "<content><items>"));
    EXPECT_EQ(Import(), E_INVALIDARG);
    EXPECT_EQ(m_target->GetFiles()->GetCount(), 2u);
    ASSERT_EQ(m_target->GetActivities()->GetCount(), 2u); // "Untitled", and Animals as far as it came
    EXPECT_EQ(m_target->GetActivities()->GetAt(1)->GetFiles()->GetCount(), 0u);

    // A cancelled start-up: the observer's failure at the second folder.
    CGalleryCollectionBuilder other;
    ASSERT_EQ(other.Manifest()->SetXmlPath(U16Of(m_scratch.U8("collection/imsmanifest.xml"))), S_OK);
    m_target = other.AddFolder(other.AddOrganization(u"Organization"), nullptr, u"Target");
    ASSERT_TRUE(m_scratch.Write("earlier/Animals/galleryindex.xml", "<content/>"));
    CProgress cancelling(2);
    EXPECT_EQ(Import(&cancelling), E_FAIL);
    EXPECT_EQ(cancelling.m_calls, 2);
}

TEST_F(GalleryOldStyleImport, WithoutAConverterNothingIsImportedButFolders)
{
    CGallery::ConverterPath = COrvelFilePath(U16Of(m_scratch.U8("no converter")));
    ASSERT_EQ(Import(), S_OK);
    EXPECT_EQ(m_target->GetFiles()->GetCount(), 0u);
    EXPECT_EQ(m_target->GetActivities()->GetCount(), 3u);
    EXPECT_EQ(CGalleryOldStyleImport::OpenOldStyleManifest(nullptr, COrvelFilePath(), COrvelDirectoryPath(), nullptr),
              E_INVALIDARG);
}

TEST(GalleryOldStyleImportPaths, OnlyFilesInsideTheItemBase)
{
    const std::vector<std::pair<const char16_t*, bool>> cases = {
        {u"sun.pwg", true},         {u"sub/deep.pwg", true},     {u"sub\\deep.pwg", true},
        {u"..a.pwg", true},         {u"a../b.pwg", true},        {u"", false},
        {u"/etc/passwd", false},    {u"\\share\\x.pwg", false},  {u"../outside.pwg", false},
        {u"sub/../../x.pwg", false}, {u"sub\\..\\x.pwg", false}, {u"..", false},
        {u"sub/..", false},
    };
    for (const auto& [path, inside] : cases)
        EXPECT_EQ(CGalleryOldStyleImport::IsItemPathInside(CAtlString(path)), inside) << U8Of(CAtlString(path));
}

// With the real converter, when the test is run with it: older item files
// become gallery items, one it cannot read is skipped.
TEST_F(GalleryConvertFileWithTheConverter, ImportsAnEarlierTree)
{
    ASSERT_TRUE(MakeEarlierTree(m_folder));
    const std::string item = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><galleryitem><svg><image x=\"40\" y=\"50\" "
                             "width=\"120\" height=\"90\" xlink:href=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAA"
                             "AAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==\"/></svg>"
                             "</galleryitem>";
    ASSERT_TRUE(m_folder.Write("base/sun.pwg", item));
    ASSERT_TRUE(m_folder.Write("base/cat.pwg", item));
    ASSERT_TRUE(m_folder.Write("base/sub/deep.pwg", "not an item")); // refused by the converter
    std::filesystem::create_directories(m_folder.U8("collection"));
    CGalleryCollectionBuilder tree;
    ASSERT_EQ(tree.Manifest()->SetXmlPath(U16Of(m_folder.U8("collection/imsmanifest.xml"))), S_OK);
    CGalleryActivity* target = tree.AddFolder(tree.AddOrganization(u"Organization"), nullptr, u"Target");
    ASSERT_EQ(CGalleryOldStyleImport::OpenOldStyleManifest(
                  target, COrvelFilePath(U16Of(m_folder.U8("earlier/galleryindex.xml"))),
                  COrvelDirectoryPath(U16Of(m_folder.U8("base"))), nullptr),
              S_OK);
    ASSERT_EQ(target->GetFiles()->GetCount(), 1u); // fail.pwg and deep.pwg do not convert
    const CGalleryFile* sun = target->GetFiles()->GetAt(0);
    EXPECT_EQ(U8Of(CAtlString(sun->GetTitle())), "Sun flower");
    EXPECT_EQ(m_folder.Read("collection/sun.galleryitem").substr(0, 2), "PK");
    CGalleryMetadata* written = nullptr;
    ASSERT_EQ(CGalleryMetadata::CreateInstance(&written), S_OK);
    ASSERT_EQ(written->Load(sun->GetHrefFilePath()), S_OK);
    EXPECT_EQ(std::u16string(written->GetIdentifier()), std::u16string(sun->GetIdentifier()));
    CGalleryMetadata::DeleteInstance(&written);
    ASSERT_EQ(target->GetActivities()->GetCount(), 3u);
    EXPECT_EQ(target->GetActivities()->GetAt(1)->GetFiles()->GetCount(), 1u); // the cat
    EXPECT_FALSE(m_folder.Exists("collection/deep.galleryitem"));
}
