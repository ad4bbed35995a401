// What every gallery record answers: the order of records, the removal of
// duplicates, the actions allowed on each kind, titles, ancestry, emptiness,
// the path of an item file and the sanity checks.
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"
#include "gallery/display/GalleryDisplayResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// A record of one kind without a record of its own (search results and the
// like), with or without metadata.
CGalleryObject* Header(eGalleryObjectType type, bool withMetadata)
{
    CGalleryMetadata* metadata = nullptr;
    if (withMetadata) {
        EXPECT_EQ(CGalleryMetadata::CreateInstance(&metadata), S_OK);
    }
    CGalleryObject* object = nullptr;
    // Gtest's fatal assertions need a void function, so this helper uses EXPECT and, when creation
    // fails, returns whatever pointer CreateInstance left, normally null.
    EXPECT_EQ(CGalleryObject::CreateInstance(type, metadata, &object), S_OK);
    return object;
}

// Owns the header records one test makes and deletes each when the test's scope ends, so a case
// table can create headers inline, as the action table does, without its own cleanup.
struct Headers
{
    ~Headers()
    {
        // Taken by reference because DeleteInstance is given the address of the stored pointer,
        // not a copy.
        for (CGalleryObject*& object : objects)
            CGalleryObject::DeleteInstance(&object);
    }
    CGalleryObject* Add(eGalleryObjectType type, bool withMetadata)
    {
        // The pointer handed back stays owned by the vector; callers must not delete it
        // themselves.
        objects.push_back(Header(type, withMetadata));
        return objects.back();
    }
    std::vector<CGalleryObject*> objects;
};

class GalleryObjects : public testing::Test
{
protected:
    // Gives ResetCurrentLanguage to a ProcessStateGuard so that the process-wide language
    // DisplayTitles changes with SetCurrentLanguage is put back for the tests that follow.
    ProcessStateGuard m_language{CGalleryLanguage::ResetCurrentLanguage};
};

} // namespace

TEST_F(GalleryObjects, CompareObjects)
{
    CGalleryCollectionBuilder tree;
    CGalleryActivity* folder = tree.AddFolder(tree.AddOrganization(u"O"), nullptr, u"F");
    CGalleryFile* apple = tree.AddFile(folder, u"apple", u"1");
    CGalleryFile* banana = tree.AddFile(folder, u"Banana", u"2");
    CGalleryFile* sorted = tree.AddFile(folder, u"zzz", u"3");
    // A sort override outranks the title: "zzz" sorts as "aardvark" and so comes before "apple".
    ASSERT_EQ(sorted->GetMetadata()->SetSortOverride(u"aardvark"), S_OK);
    CGalleryFile* older = tree.AddFile(folder, u"same", u"4");
    CGalleryFile* newer = tree.AddFile(folder, u"same", u"5");
    // Same title, so the creation time decides: 100 before 200.
    older->GetMetadata()->SetCreationDateTime(100);
    newer->GetMetadata()->SetCreationDateTime(200);
    CGalleryFile* idA = tree.AddFile(folder, u"twin", u"6");
    CGalleryFile* idB = tree.AddFile(folder, u"twin", u"7");
    // Same title and default creation time, so only the identifiers can decide. In code-unit order
    // "B" (0x42) would come before "a" (0x61), but collation puts "a" first, so idB sorts before
    // idA.
    ASSERT_EQ(idA->GetMetadata()->SetIdentifier(u"B"), S_OK);
    ASSERT_EQ(idB->GetMetadata()->SetIdentifier(u"a"), S_OK); // by collation: "a" before "B"
    CGalleryFile* equal1 = tree.AddFile(folder, u"equal", u"8");
    CGalleryFile* equal2 = tree.AddFile(folder, u"equal", u"9");
    // With title, time and identifier all equal, the addresses are the last key that can separate
    // the two records.
    ASSERT_EQ(equal2->GetMetadata()->SetIdentifier(equal1->GetIdentifier()), S_OK);
    Headers headers;
    CGalleryObject* bare = headers.Add(eGalleryObjectSearchResults, false);
    CGalleryObject* bare2 = headers.Add(eGalleryObjectOnlineResources, false);
    // The search results header has metadata, yet it still sorts after a real item just as a bare
    // one does.
    CGalleryObject* notOrdered = headers.Add(eGalleryObjectSearchResults, true); // its metadata does not count

    // The lower address of the otherwise equal pair is expected to sort first.
    const CGalleryObject* lowerAddress = std::min<const CGalleryObject*>(equal1, equal2);
    const CGalleryObject* higherAddress = std::max<const CGalleryObject*>(equal1, equal2);
    struct CompareCase
    {
        const char* name;
        const CGalleryObject* a;
        const CGalleryObject* b;
        int result;
    };
    // The rows follow the order of the keys: null, then presence of metadata, then sort override
    // or title, creation time, identifier and finally address.
    const CompareCase cases[] = {
        {"two nulls", nullptr, nullptr, 0},
        {"null last", nullptr, apple, 1},
        {"null last, other side", apple, nullptr, -1},
        {"without metadata last", bare, apple, 1},
        {"without metadata last, other side", apple, bare, -1},
        {"two without metadata", bare, bare2, 0},
        {"metadata of another kind does not count", notOrdered, apple, 1},
        {"titles without regard to case", apple, banana, -1},
        {"titles, other side", banana, apple, 1},
        {"sort override before title", sorted, apple, -1},
        {"creation time", older, newer, -1},
        {"creation time, other side", newer, older, 1},
        {"identifiers", idB, idA, -1},
        {"addresses last", lowerAddress, higherAddress, -1},
        {"addresses, other side", higherAddress, lowerAddress, 1},
        {"the same record", apple, apple, 0},
    };
    // Each case's name is streamed into the failure message, so a failing row names itself.
    for (const CompareCase& c : cases)
        EXPECT_EQ(CGalleryObject::CompareObjects(c.a, c.b), c.result) << c.name;
}

// Ten thousand records of few distinct titles, times and identifiers, so
// that every rule of the order decides somewhere: the gallery's sort puts
// them where std::sort does, and so do already sorted and reversed input.
TEST_F(GalleryObjects, TheSortAgreesWithStdSort)
{
    CGalleryCollectionBuilder tree;
    CGalleryActivity* folder = tree.AddFolder(tree.AddOrganization(u"O"), nullptr, u"F");
    // A fixed seed keeps the ten thousand records, and so any failure, the same on every run.
    std::mt19937 random(10000);
    // The titles differ only by case or by an accented letter, and one is empty, so many titles
    // tie and the later keys have to decide.
    const char16_t* titles[] = {u"alpha", u"Alpha", u"\u00E4lpha", u"beta", u"gamma", u""};
    std::vector<CGalleryObject*> objects;
    for (int i = 0; i < 10000; ++i) {
        CGalleryFile* file = tree.AddFile(folder, titles[random() % std::size(titles)], u"x");
        // Only three possible times (0 to 2), so time ties are common as well.
        file->GetMetadata()->SetCreationDateTime(random() % 3);
        // One-letter identifiers "a" to "d", again so that ties reach the address key.
        const std::u16string identifier(1, char16_t(u'a' + random() % 4));
        ASSERT_EQ(file->GetMetadata()->SetIdentifier(identifier.c_str()), S_OK);
        // About one record in ten gets the override "beta", which must sort alongside the records
        // whose real title is "beta".
        if (random() % 10 == 0) {
            ASSERT_EQ(file->GetMetadata()->SetSortOverride(u"beta"), S_OK);
        }
        objects.push_back(file);
    }
    // Turns the three-way result into the strict weak order std::sort needs. Because addresses
    // break every remaining tie, no two distinct records compare equal, so the order is unique and
    // an exact match with the unstable std::sort is a fair test.
    const auto less = [](const CGalleryObject* a, const CGalleryObject* b) {
        return CGalleryObject::CompareObjects(a, b) < 0;
    };
    std::vector<CGalleryObject*> expected = objects;
    std::sort(expected.begin(), expected.end(), less);
    // With no cancel flag the gallery's sort runs to the end and reports true.
    EXPECT_TRUE(CGalleryObject::Sort(objects.data(), objects.size(), nullptr));
    EXPECT_EQ(objects, expected);
    // Sorting input that is already sorted must leave it unchanged.
    EXPECT_TRUE(CGalleryObject::Sort(objects.data(), objects.size(), nullptr));
    EXPECT_EQ(objects, expected);
    // Reversed input is the second ordering the test checks.
    std::reverse(objects.begin(), objects.end());
    EXPECT_TRUE(CGalleryObject::Sort(objects.data(), objects.size(), nullptr));
    EXPECT_EQ(objects, expected);

    // With the flag already set before the call, Sort reports false instead of true.
    bool cancel = true;
    std::shuffle(objects.begin(), objects.end(), random);
    EXPECT_FALSE(CGalleryObject::Sort(objects.data(), objects.size(), &cancel));
}

TEST_F(GalleryObjects, SortRemoveDuplicates)
{
    CAtlArray<CGalleryObject*> objects;
    // A list of nulls only: the nulls are dropped and the call reports S_FALSE for the empty
    // result.
    objects.Add(nullptr);
    objects.Add(nullptr);
    EXPECT_EQ(CGalleryObject::SortRemoveDuplicates(objects, nullptr), S_FALSE);
    EXPECT_EQ(objects.GetCount(), 0u);
    bool cancel = true;
    // The cancel flag is honoured even when the list is empty.
    EXPECT_EQ(CGalleryObject::SortRemoveDuplicates(objects, &cancel), E_ABORT);

    CGalleryCollectionBuilder tree;
    CGalleryActivity* folder = tree.AddFolder(tree.AddOrganization(u"O"), nullptr, u"F");
    CGalleryFile* b1 = tree.AddFile(folder, u"b", u"1");
    CGalleryFile* a = tree.AddFile(folder, u"a", u"2");
    CGalleryFile* b2 = tree.AddFile(folder, u"b", u"3");
    CGalleryFile* c = tree.AddFile(folder, u"c", u"4");
    // b1 and b2 share a title and an identifier, so they count as duplicates even though they are
    // different records.
    ASSERT_EQ(b1->GetMetadata()->SetIdentifier(u"same"), S_OK);
    ASSERT_EQ(b2->GetMetadata()->SetIdentifier(u"same"), S_OK);
    // Six entries: a null, a listed twice and the twins b1 and b2; the call leaves three.
    for (CGalleryObject* object : std::initializer_list<CGalleryObject*>{b2, nullptr, c, a, b1, a})
        objects.Add(object);
    EXPECT_EQ(CGalleryObject::SortRemoveDuplicates(objects, nullptr), S_OK);
    ASSERT_EQ(objects.GetCount(), 3u);
    EXPECT_EQ(objects[0], a);
    // The twins sort by address, and the lower one is the one kept.
    EXPECT_EQ(objects[1], std::min<CGalleryObject*>(b1, b2)); // the first of the sorted twins stays
    EXPECT_EQ(objects[2], c);

    objects.RemoveAll();
    objects.Add(a);
    // A single entry gives S_OK, not S_FALSE: S_FALSE was seen only for an empty result.
    EXPECT_EQ(CGalleryObject::SortRemoveDuplicates(objects, nullptr), S_OK);
    objects.Add(c);
    EXPECT_EQ(CGalleryObject::SortRemoveDuplicates(objects, &cancel), E_ABORT);
    // A cancelled call loses no object and lists none twice.
    objects.Add(b1);
    objects.Add(b2);
    // The check after the cancelled call compares the lists as sets of pointers, sorted by
    // address, because a cancelled call may leave them in any order.
    EXPECT_EQ(CGalleryObject::SortRemoveDuplicates(objects, &cancel), E_ABORT);
    std::vector<CGalleryObject*> left(objects.GetData(), objects.GetData() + objects.GetCount());
    std::sort(left.begin(), left.end());
    std::vector<CGalleryObject*> all{a, c, b1, b2};
    std::sort(all.begin(), all.end());
    EXPECT_EQ(left, all);
}

TEST_F(GalleryObjects, ActionsOfEveryKind)
{
    CGalleryCollectionBuilder tree;
    CGalleryOrganization* myContent = tree.AddOrganization(u"My Content");
    CGalleryActivity* myContentTop = tree.AddFolder(myContent, nullptr, u"My Content");
    CGalleryActivity* myContentSub = tree.AddFolder(myContent, myContentTop, u"sub");
    CGalleryFile* myContentFile = tree.AddFile(myContentSub, u"mine", u"m.galleryitem");
    CGalleryOrganization* writable = tree.AddOrganization(u"Team");
    CGalleryActivity* writableFolder = tree.AddFolder(writable, nullptr, u"w");
    CGalleryFile* writableFile = tree.AddFile(writableFolder, u"w", u"w.galleryitem");
    CGalleryActivity* orphanFolder = nullptr;
    CGalleryFile* orphanFile = nullptr;
    ASSERT_EQ(CGalleryActivity::CreateInstance(&orphanFolder), S_OK);
    ASSERT_EQ(CGalleryFile::CreateInstance(&orphanFile), S_OK);
    // Marking this organization and top folder as My Content is what separates their action masks
    // from those of the Team records in the same collection.
    CGallery::SetMyContent(tree.Manifest(), myContent, myContentTop);

    CGalleryCollectionBuilder readOnlyTree;
    // The second argument makes the organization read-only.
    CGalleryOrganization* readOnly = readOnlyTree.AddOrganization(u"Stock", true);
    CGalleryActivity* readOnlyFolder = readOnlyTree.AddFolder(readOnly, nullptr, u"r");
    CGalleryFile* readOnlyFile = readOnlyTree.AddFile(readOnlyFolder, u"r", u"r.galleryitem");
    Headers headers;

    struct ActionCase
    {
        const char* name;
        std::function<void()> arrange;
        const CGalleryObject* object;
        uint32_t actions;
    };
    const auto nothing = [] {};
    // Whole action masks are compared as numbers, one row per kind and situation.
    const ActionCase cases[] = {
        {"writable collection", nothing, tree.Manifest(), 0x5048},
        {"collection with a read-only organization", nothing, readOnlyTree.Manifest(), 0x1040},
        {"My Content organization", nothing, myContent, 0x3444},
        {"read-only organization", nothing, readOnly, 0x1040},
        {"writable organization", nothing, writable, 0x754E},
        {"My Content top folder", nothing, myContentTop, 0x3644},
        {"a folder inside My Content", nothing, myContentSub, 0x774E},
        {"writable folder", nothing, writableFolder, 0x774E},
        {"folder without organization", nothing, orphanFolder, 0x774E},
        {"read-only folder", nothing, readOnlyFolder, 0x1240},
        {"My Content item", nothing, myContentFile, 0x712B},
        {"writable item", nothing, writableFile, 0x732B},
        {"read-only item", nothing, readOnlyFile, 0x1209},
        {"item without folder", nothing, orphanFile, 0x732B},
        {"search results", nothing, headers.Add(eGalleryObjectSearchResults, false), 0x1240},
        {"online resources", nothing, headers.Add(eGalleryObjectOnlineResources, false), 0},
        {"repository", nothing, headers.Add(eGalleryObjectRepository, false), 0},
        {"bare header", nothing, headers.Add(eGalleryObjectNone, false), 0},
        {"My Content made read-only: its items", [myContent] { myContent->SetReadOnly(true); }, myContentFile, 0x1009},
        {"My Content made read-only: its top folder still", nothing, myContentTop, 0x3644},
        {"My Content made read-only: a folder in it", nothing, myContentSub, 0x1240},
    };
    // Rows run in array order and arrange changes stay in effect: once My Content is made
    // read-only, that change also holds for the last two rows.
    for (const ActionCase& c : cases) {
        c.arrange();
        EXPECT_EQ(uint32_t(c.object->GetActions()), c.actions) << c.name;
    }
    // The orphans belong to no tree, so the test deletes them itself.
    CGalleryActivity::DeleteInstance(&orphanFolder);
    CGalleryFile::DeleteInstance(&orphanFile);
}

TEST_F(GalleryObjects, GetActionOfEveryKindAndOfAFolderWithoutItsFile)
{
    ScratchFolder scratch;
    // A manifest file on disk lets the folder's drop check pass until the file is removed further
    // down.
    ASSERT_TRUE(scratch.Write("imsmanifest.xml", "<manifest/>"));
    CGalleryCollectionBuilder tree;
    ASSERT_EQ(tree.Manifest()->SetXmlPath(scratch.U16("imsmanifest.xml").c_str()), S_OK);
    CGalleryOrganization* organization = tree.AddOrganization(u"O");
    CGalleryActivity* folder = tree.AddFolder(organization, nullptr, u"F");
    CGalleryFile* file = tree.AddFile(folder, u"f", u"f.galleryitem");
    Headers headers;
    std::vector<const CGalleryObject*> everyKind = {tree.Manifest(), organization, folder, file};
    for (eGalleryObjectType type : {eGalleryObjectNone, eGalleryObjectSearchResults, eGalleryObjectEarlierContent,
                                    eGalleryObjectRepository, eGalleryObjectOnlineResources})
        everyKind.push_back(headers.Add(type, false));
    // Asking for no action at all succeeds for every kind, headers included.
    for (const CGalleryObject* object : everyKind)
        EXPECT_TRUE(object->GetAction(0)) << object->GetType();

    // A combined mask is allowed when the folder allows both of its actions.
    EXPECT_TRUE(folder->GetAction(eGalleryActionAcceptsDrop | eGalleryActionEdit));
    EXPECT_TRUE(file->GetAction(eGalleryActionDrag));
    EXPECT_FALSE(file->GetAction(eGalleryActionAcceptsDrop));
    // Search results allow their set, but the window asks only collection
    // records.
    EXPECT_FALSE(headers.objects[1]->GetAction(0x0040));

    // Without the manifest file the folder no longer accepts drops, while the item's drag still
    // works.
    ASSERT_TRUE(std::filesystem::remove(scratch.U8("imsmanifest.xml")));
    EXPECT_FALSE(folder->GetAction(eGalleryActionAcceptsDrop));
    EXPECT_TRUE(folder->GetAction(0));
    EXPECT_TRUE(file->GetAction(eGalleryActionDrag)); // items do not ask for the file

    // Kinds 10 and 11: the placeholders of a collection out of reach.
    tree.Manifest()->SetType(eGalleryObjectDisconnectedManifest);
    // Placeholder kinds allow no actions at all: GetActions gives 0 and only the empty request
    // succeeds.
    folder->SetType(eGalleryObjectDisconnectedActivity);
    EXPECT_TRUE(folder->GetAction(0));
    EXPECT_FALSE(folder->GetAction(eGalleryActionAcceptsDrop));
    EXPECT_FALSE(tree.Manifest()->GetAction(0x0040));
    EXPECT_EQ(uint32_t(tree.Manifest()->GetActions()), 0u);
    EXPECT_EQ(uint32_t(folder->GetActions()), 0u);
    tree.Manifest()->SetType(eGalleryObjectManifest);
    folder->SetType(eGalleryObjectActivity);

    // Bare headers of kinds with records of their own cannot be made.
    CGalleryObject* header = nullptr;
    // Every kind that has a record class of its own is refused as a bare header with E_INVALIDARG.
    for (eGalleryObjectType type :
         {eGalleryObjectFile, eGalleryObjectActivity, eGalleryObjectOrganization, eGalleryObjectManifest,
          eGalleryObjectDisconnectedManifest, eGalleryObjectDisconnectedActivity})
        EXPECT_EQ(CGalleryObject::CreateInstance(type, nullptr, &header), E_INVALIDARG) << type;
    EXPECT_EQ(CGalleryObject::CreateInstance(&header), S_OK);
    // A second call on a pointer that is already set is refused; the header is still checked and
    // deleted below.
    EXPECT_EQ(CGalleryObject::CreateInstance(&header), E_INVALIDARG);
    EXPECT_EQ(header->GetType(), eGalleryObjectNone);
    // EXPECT_EQ compares the returned pointer with CGallery::EmptyString itself.
    EXPECT_EQ(header->GetIdentifier(), CGallery::EmptyString);
    EXPECT_EQ(header->GetTitle(), CGallery::EmptyString);
    EXPECT_EQ(header->GetManifest(), nullptr);
    CGalleryObject::DeleteInstance(&header);
}

TEST_F(GalleryObjects, DisplayTitles)
{
    // The display texts come from the resources the program installed.
    class GermanResources : public CGalleryDisplayResources
    {
    public:
        // Only the My Content text is replaced; every other string falls back to the base
        // resources.
        CAtlString GetString(eGalleryString value) override
        {
            return value == eGalleryStringMyContent ? CAtlString(u"Meine Inhalte")
                                                    : CGalleryDisplayResources::GetString(value);
        }
    } german;
    // Clears the global DisplayResources when the test ends, because german is a local that goes
    // out of scope with it.
    ProcessStateGuard resources([] { CGallery::DisplayResources = nullptr; });

    CGalleryCollectionBuilder tree;
    // The collection's display title is taken from the folder that holds its XML file, "Team
    // Folder".
    ASSERT_EQ(tree.Manifest()->SetXmlPath(u"/content/Team Folder/imsmanifest.xml"), S_OK);
    CGalleryOrganization* untitled = tree.AddOrganization(nullptr);
    CGalleryOrganization* titled = tree.AddOrganization(u"Stock");
    // Once SetMyContent marks this folder, its own title is ignored in favour of the resource
    // text.
    CGalleryActivity* myContent = tree.AddFolder(titled, nullptr, u"Whatever it is called");
    CGalleryActivity* untitledFolder = tree.AddFolder(titled, nullptr, nullptr);
    CGalleryActivity* disconnected = tree.AddFolder(titled, nullptr, nullptr);
    // A placeholder folder shows an empty title, not "Untitled".
    disconnected->SetType(eGalleryObjectDisconnectedActivity);
    // An untitled item also shows an empty title, unlike an untitled folder or organization.
    CGalleryFile* untitledFile = tree.AddFile(untitledFolder, nullptr, u"u.galleryitem");
    CGalleryFile* file = tree.AddFile(untitledFolder, u"Sunflower", u"s.galleryitem");
    // The German title shows only after the language becomes "de-AT", which then resolves to the
    // "de" entry.
    ASSERT_EQ(file->GetMetadata()->GetTitle()->Add(u"de", u"Sonnenblume"), S_OK);
    CGallery::SetMyContent(tree.Manifest(), titled, myContent);
    Headers headers;

    // Before the German resources are installed, the default resources give "My Content".
    EXPECT_EQ(myContent->GetDisplayTitle(), CAtlString(u"My Content"));
    CGallery::DisplayResources = &german;
    EXPECT_EQ(myContent->GetDisplayTitle(), CAtlString(u"Meine Inhalte"));
    EXPECT_EQ(untitled->GetDisplayTitle(), CAtlString(u"Untitled"));
    EXPECT_EQ(titled->GetDisplayTitle(), CAtlString(u"Stock"));
    EXPECT_EQ(untitledFolder->GetDisplayTitle(), CAtlString(u"Untitled"));
    EXPECT_TRUE(disconnected->GetDisplayTitle().IsEmpty());
    EXPECT_TRUE(untitledFile->GetDisplayTitle().IsEmpty());
    EXPECT_EQ(file->GetDisplayTitle(), CAtlString(u"Sunflower"));
    ASSERT_EQ(CGallery::SetCurrentLanguage(u"de-AT", false), S_OK);
    EXPECT_EQ(file->GetDisplayTitle(), CAtlString(u"Sonnenblume"));
    EXPECT_EQ(tree.Manifest()->GetDisplayTitle(), CAtlString(u"Team Folder"));
    // A header's metadata does not give it a display title.
    EXPECT_TRUE(headers.Add(eGalleryObjectSearchResults, true)->GetDisplayTitle().IsEmpty());
}

TEST_F(GalleryObjects, AncestryAndEmptiness)
{
    CGalleryCollectionBuilder tree;
    CGalleryOrganization* organization = tree.AddOrganization(u"O");
    CGalleryActivity* top = tree.AddFolder(organization, nullptr, u"top");
    CGalleryActivity* middle = tree.AddFolder(organization, top, u"middle");
    CGalleryActivity* deep = tree.AddFolder(organization, middle, u"deep");
    CGalleryActivity* sibling = tree.AddFolder(organization, top, u"sibling");
    // A folder is empty until an item appears anywhere below it.
    EXPECT_TRUE(top->IsEmpty());
    CGalleryFile* file = tree.AddFile(deep, u"f", u"f.galleryitem");
    // The single item under deep makes each of its ancestors non-empty, while sibling stays empty.
    for (const CGalleryActivity* folder : {top, middle, deep})
        EXPECT_FALSE(folder->IsEmpty()) << CAtlStringA(folder->GetTitle()).GetString();
    EXPECT_TRUE(sibling->IsEmpty());

    // Copies the CAtlArray into a vector so EXPECT_EQ can compare it and print it.
    const auto ancestry = [](const CGalleryObject* object) {
        CAtlArray<CGalleryObject*> out;
        CGalleryObject::GetAncestry(object, out);
        return std::vector<CGalleryObject*>(out.GetData(), out.GetData() + out.GetCount());
    };
    // The chain runs from the nearest parent up to the manifest and does not include the object
    // itself.
    EXPECT_EQ(ancestry(file), (std::vector<CGalleryObject*>{deep, middle, top, organization, tree.Manifest()}));
    EXPECT_EQ(ancestry(top), (std::vector<CGalleryObject*>{organization, tree.Manifest()}));
    EXPECT_EQ(ancestry(organization), (std::vector<CGalleryObject*>{tree.Manifest()}));
    EXPECT_TRUE(ancestry(tree.Manifest()).empty());
    EXPECT_TRUE(ancestry(nullptr).empty());
    // A folder that lost its organization stops at its topmost folder.
    CGalleryActivity::RecursiveSetOrganization(top, nullptr);
    // Without an organization the chain ends at the topmost folder and no manifest can be reached.
    EXPECT_EQ(ancestry(deep), (std::vector<CGalleryObject*>{middle, top}));
    EXPECT_EQ(deep->GetManifest(), nullptr);
    // Putting the organization back restores the whole chain up to the manifest.
    CGalleryActivity::RecursiveSetOrganization(top, organization);
    EXPECT_EQ(deep->GetOrganization(), organization);
    EXPECT_EQ(file->GetManifest(), tree.Manifest());
}

TEST_F(GalleryObjects, TheHrefIsTheOneGateToAnItemFile)
{
    CGalleryCollectionBuilder tree;
    ASSERT_EQ(tree.Manifest()->SetXmlPath(u"/content/Team/imsmanifest.xml"), S_OK);
    CGalleryActivity* folder = tree.AddFolder(tree.AddOrganization(u"O"), nullptr, u"F");
    // The temp-directory path that GetHrefFilePath returns for every href it refuses.
    const CAtlString notFound = COrvelDirectoryPath::GetVantricaTempDirectoryPath()
                                    .CreateFilePath(u"filenotfound.galleryitem")
                                    .GetFilePathString();
    struct HrefCase
    {
        const char16_t* href;
        const char16_t* path; // null: the "not found" path
    };
    const HrefCase cases[] = {
        {u"sun.galleryitem", u"/content/Team/sun.galleryitem"},
        {u"sub/sun.galleryitem", u"/content/Team/sub/sun.galleryitem"},
        {u"a\\b.galleryitem", u"/content/Team/a/b.galleryitem"}, // paths take either separator
        {u"..x.galleryitem", u"/content/Team/..x.galleryitem"},
        {u"", nullptr},
        {u".", nullptr}, // the collection's folder itself
        {u"./", nullptr},
        {u".\\./", nullptr},
        {u"../sun.galleryitem", nullptr},
        {u"sub/../../sun.galleryitem", nullptr},
        {u"sub/..", nullptr},
        {u"..\\sun.galleryitem", nullptr},
        {u"sub\\..\\..\\sun.galleryitem", nullptr},
        {u"/etc/passwd", nullptr},
        {u"\\server\\share\\x.galleryitem", nullptr},
        {u"C:\\x.galleryitem", nullptr},
    };
    for (const HrefCase& c : cases) {
        // Each href becomes a new item in the same folder and is resolved against the directory of
        // the manifest's XML path.
        CGalleryFile* file = tree.AddFile(folder, u"f", c.href);
        const CAtlString path = file->GetHrefFilePath().GetFilePathString();
        EXPECT_EQ(path, c.path != nullptr ? CAtlString(c.path) : notFound) << CAtlStringA(c.href).GetString();
        // The check editors ask before taking a new href agrees with it.
        EXPECT_EQ(CGalleryFile::IsContainedHref(c.href), c.path != nullptr) << CAtlStringA(c.href).GetString();
    }
    // Without a folder or a collection there is no file.
    CGalleryFile* orphan = nullptr;
    ASSERT_EQ(CGalleryFile::CreateInstance(&orphan), S_OK);
    // An item with no folder has no collection directory to resolve against, so even a plain href
    // gives the not-found path.
    ASSERT_EQ(orphan->SetHref(u"sun.galleryitem"), S_OK);
    EXPECT_EQ(orphan->GetHrefFilePath().GetFilePathString(), notFound);
    // A null href reads back as an empty string, not as null.
    ASSERT_EQ(orphan->SetHref(nullptr), S_OK);
    EXPECT_EQ(std::u16string(orphan->GetHref()), u"");
    CGalleryFile::DeleteInstance(&orphan);
}

TEST_F(GalleryObjects, SanityChecksShallowAndDeep)
{
    CGalleryCollectionBuilder tree;
    CGalleryOrganization* organization = tree.AddOrganization(u"O");
    CGalleryActivity* top = tree.AddFolder(organization, nullptr, u"top");
    CGalleryActivity* sub = tree.AddFolder(organization, top, u"sub");
    CGalleryFile* file = tree.AddFile(sub, u"f", u"f.galleryitem");
    // A well-formed tree passes the deep check at every level.
    EXPECT_TRUE(CGalleryManifest::PerformSanityChecks(tree.Manifest(), true));
    EXPECT_TRUE(CGalleryOrganization::PerformSanityChecks(organization, true));
    EXPECT_TRUE(CGalleryActivity::PerformSanityChecks(top, true));
    EXPECT_TRUE(CGalleryFile::PerformSanityChecks(file, true));
    // Null fails even the shallow check.
    EXPECT_FALSE(CGalleryFile::PerformSanityChecks(nullptr, false));
    // A folder passed as if it were an item fails even the shallow check.
    EXPECT_FALSE(CGalleryFile::PerformSanityChecks(reinterpret_cast<const CGalleryFile*>(top), false));

    // A sub-folder of another organization fails the deep check only.
    CGalleryOrganization* other = tree.AddOrganization(u"other");
    // sub now names another organization than its parent top: the shallow check of sub alone
    // passes, the deep check fails, and so does the manifest's deep check, which reaches sub.
    sub->SetOrganization(other);
    EXPECT_TRUE(CGalleryActivity::PerformSanityChecks(sub, false));
    EXPECT_FALSE(CGalleryActivity::PerformSanityChecks(sub, true));
    EXPECT_FALSE(CGalleryManifest::PerformSanityChecks(tree.Manifest(), true));
    sub->SetOrganization(organization);
    // A broken metadata record (time 0xFFFFFFFF) fails every deep check up.
    file->GetMetadata()->SetCreationDateTime(0xFFFFFFFFu);
    EXPECT_FALSE(CGalleryFile::PerformSanityChecks(file, true));
    EXPECT_FALSE(CGalleryActivity::PerformSanityChecks(top, true));
    // The shallow check of top does not reach the item's metadata, so it still passes.
    EXPECT_TRUE(CGalleryActivity::PerformSanityChecks(top, false));
    // A placeholder collection always passes.
    tree.Manifest()->SetType(eGalleryObjectDisconnectedManifest);
    // A placeholder collection passes even with the broken item still inside it.
    EXPECT_TRUE(CGalleryManifest::PerformSanityChecks(tree.Manifest(), true));
    tree.Manifest()->SetType(eGalleryObjectManifest);
    file->GetMetadata()->SetCreationDateTime(0);
}
