// The lists of gallery records: how the file list grows, insertion and
// removal at and past the end, lookups by identifier and address, and
// enumerators over null and empty lists.
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "TestSupport/ProcessGuards.h"
#include "foundation/SystemCalls.h"
#include "foundation/WinTextConversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Files made for a list and released with the test.
class FileRecords
{
public:
    // Deletes every file this helper made, whether or not a test still holds it in a list.
    ~FileRecords()
    {
        for (CGalleryFile*& file : m_files)
            CGalleryFile::DeleteInstance(&file);
    }
    // Each file gets its title text as its English title and as its identifier, so a lookup by
    // identifier finds it by that same text.
    CGalleryFile* Make(const char16_t* title)
    {
        CGalleryFile* file = nullptr;
        EXPECT_EQ(CGalleryFile::CreateInstance(&file), S_OK);
        EXPECT_EQ(file->GetMetadata()->GetTitle()->ReplaceString(u"en", CAtlString(title)), S_OK);
        EXPECT_EQ(file->GetMetadata()->SetIdentifier(title), S_OK);
        m_files.push_back(file);
        return file;
    }

private:
    std::vector<CGalleryFile*> m_files;
};

// Walks the list's enumerator and returns the elements as void pointers, so lists of any record
// type compare against one vector type.
template <typename TCollection>
std::vector<void*> Elements(const TCollection* collection)
{
    std::vector<void*> elements;
    auto enumerator = collection->GetEnumerator();
    while (enumerator.MoveNext())
        elements.push_back(enumerator.GetCurrent());
    return elements;
}

} // namespace

TEST(GalleryCollections, TheFileListGrowsInSteps)
{
    CGalleryFileCollection* files = nullptr;
    ASSERT_EQ(CGalleryFileCollection::CreateInstance(&files), S_OK);
    FileRecords records;
    CGalleryFile* file = records.Make(u"a");
    struct Step
    {
        uint32_t count;
        uint32_t capacity;
    };
    // Each step adds the same file until the count is reached, then checks the capacity: 16 for
    // the first elements, 64 from 17, 256 from 65, 4096 from 257 and 16384 from 4097. Past 16384
    // the list grows by 4096, so 16385 elements take 20480.
    const Step steps[] = {{1, 16}, {16, 16}, {17, 64}, {64, 64}, {65, 256}, {257, 4096}, {4097, 16384}, {16385, 20480}};
    for (const Step& step : steps) {
        while (files->GetCount() < step.count)
            ASSERT_EQ(files->Add(file), S_OK);
        EXPECT_EQ(files->GetCapacity(), step.capacity) << step.count;
    }
    // Removing every element frees the array.
    while (files->GetCount() > 0)
        ASSERT_EQ(files->RemoveAt(files->GetCount() - 1), S_OK);
    // Once the last element is removed, the array pointer is null and the capacity is zero.
    EXPECT_EQ(files->m_ppItems, nullptr);
    EXPECT_EQ(files->GetCapacity(), 0u);
    CGalleryFileCollection::DeleteInstance(&files);
}

TEST(GalleryCollections, AListReadWholeGrowsByTheLargeStep)
{
    // A list whose capacity is its count, as one read from a record image.
    CGalleryFileCollection* files = nullptr;
    ASSERT_EQ(CGalleryFileCollection::CreateInstance(&files), S_OK);
    FileRecords records;
    // The array is filled directly, with count and capacity both 5, bypassing Add; the next Add
    // then grows the capacity by 4096 to 4101 instead of following the steps above.
    ASSERT_EQ(CGallery::Allocate(5, &files->m_ppItems), S_OK);
    for (uint32_t i = 0; i < 5; ++i)
        files->m_ppItems[i] = records.Make(u"x");
    files->m_nCount = files->m_nCapacity = 5;
    ASSERT_EQ(files->Add(records.Make(u"y")), S_OK);
    EXPECT_EQ(files->GetCapacity(), 4101u);
    EXPECT_EQ(files->GetCount(), 6u);
    CGalleryFileCollection::DeleteInstance(&files);
}

TEST(GalleryCollections, InsertAtTheEndsAndBeyond)
{
    // The guard is given a function that clears the thread's last error, since this test sets it
    // to 5.
    ProcessStateGuard lastError([] { SetLastError(0); });
    CGalleryCollectionBuilder tree;
    CGalleryOrganization* organization = tree.AddOrganization(u"O");
    CGalleryActivity* first = tree.AddFolder(organization, nullptr, u"first");
    CGalleryActivity* second = tree.AddFolder(organization, nullptr, u"second");
    CGalleryActivityCollection* folders = organization->GetActivities();
    CGalleryActivity* extra = nullptr;
    CGalleryActivity* appended = nullptr;
    ASSERT_EQ(CGalleryActivity::CreateInstance(&extra), S_OK);
    ASSERT_EQ(CGalleryActivity::CreateInstance(&appended), S_OK);

    // Inserting past the count fails: with the last error at 0 the result is E_FAIL, and with the
    // last error at 5 it is HRESULT_FROM_WIN32(5). Neither call changes the list.
    EXPECT_EQ(folders->Insert(3, extra), E_FAIL); // above the count
    SetLastError(5);
    EXPECT_EQ(folders->Insert(7, extra), HRESULT_FROM_WIN32(5));
    EXPECT_EQ(Elements(folders), (std::vector<void*>{first, second}));
    // Inserting at the count appends, and MaxIndex also appends, so extra and appended end up at
    // indices 2 and 3.
    ASSERT_EQ(folders->Insert(2, extra), S_OK); // at the count
    ASSERT_EQ(folders->Insert(CGallery::MaxIndex, appended), S_OK);
    EXPECT_EQ(Elements(folders), (std::vector<void*>{first, second, extra, appended}));
    // A null element is refused with E_INVALIDARG.
    EXPECT_EQ(folders->Insert(0, nullptr), E_INVALIDARG);

    // SetAt past the end or with a null element returns null; RemoveAt past the end, MaxIndex
    // included, returns S_FALSE.
    EXPECT_EQ(folders->SetAt(4, extra), nullptr);
    EXPECT_EQ(folders->SetAt(0, nullptr), nullptr);
    EXPECT_EQ(folders->RemoveAt(4), S_FALSE);
    EXPECT_EQ(folders->RemoveAt(CGallery::MaxIndex), S_FALSE);
    EXPECT_EQ(folders->GetAt(4), nullptr);
    // Removing at index 2 twice takes extra, then appended, which has moved down to index 2.
    EXPECT_EQ(folders->RemoveAt(2), S_OK);
    EXPECT_EQ(folders->RemoveAt(2), S_OK);
    EXPECT_EQ(Elements(folders), (std::vector<void*>{first, second}));
    CGalleryActivity::DeleteInstance(&extra);
    CGalleryActivity::DeleteInstance(&appended);

    CGalleryManifestCollection* manifests = nullptr;
    ASSERT_EQ(CGalleryManifestCollection::CreateInstance(&manifests), S_OK);
    SetLastError(0);
    // The empty list has count 0, so index 1 is past its end and, with the last error at 0, gives
    // E_FAIL.
    EXPECT_EQ(manifests->Insert(1, tree.Manifest()), E_FAIL);
    ASSERT_EQ(manifests->Insert(0, tree.Manifest()), S_OK);
    EXPECT_EQ(manifests->RemoveAt(0), S_OK); // drops its folders' thumbnails first
    EXPECT_EQ(manifests->m_ppItems, nullptr);
    CGalleryManifestCollection::DeleteInstance(&manifests);
}

TEST(GalleryCollections, LookupsByIdentifierAndAddress)
{
    CGalleryCollectionBuilder tree;
    CGalleryOrganization* organization = tree.AddOrganization(u"O");
    CGalleryActivity* folder = tree.AddFolder(organization, nullptr, u"F");
    CGalleryFile* sun = tree.AddFile(folder, u"Sun", u"sun.galleryitem");
    CGalleryFile* moon = tree.AddFile(folder, u"moon", u"moon.galleryitem");
    CGalleryFileCollection* files = folder->GetFiles();
    ASSERT_EQ(moon->GetMetadata()->SetIdentifier(u"http://x/Mo\u00F6n"), S_OK);
    EXPECT_EQ(files->IndexOf(moon), 1u);
    // A null pointer or a null identifier is never found and gives MaxIndex.
    EXPECT_EQ(files->IndexOf(static_cast<const CGalleryFile*>(nullptr)), CGallery::MaxIndex);
    // Identifiers compare by the gallery's comparison: case and accents aside.
    EXPECT_EQ(files->IndexOf(u"HTTP://X/MOON"), 1u);
    EXPECT_EQ(files->GetByIdentifier(sun->GetIdentifier()), sun);
    EXPECT_EQ(files->IndexOf(static_cast<const char16_t*>(nullptr)), CGallery::MaxIndex);
    EXPECT_TRUE(files->Contains(sun));
    EXPECT_FALSE(files->Contains(u"nothing"));

    // The collection list looks a collection up by identifier (null: none)
    // and by its standardized XML path.
    CGalleryManifestCollection* manifests = nullptr;
    ASSERT_EQ(CGalleryManifestCollection::CreateInstance(&manifests), S_OK);
    ASSERT_EQ(manifests->Add(tree.Manifest()), S_OK);
    EXPECT_EQ(manifests->IndexOf(static_cast<const char16_t*>(nullptr)), 0u);
    // SetXmlPath drops the . and b/.. parts. The lookup also treats // as /, but a different
    // letter case in a folder name counts as another path.
    ASSERT_EQ(tree.Manifest()->SetXmlPath(u"/tmp/a/./b/../imsmanifest.xml"), S_OK);
    EXPECT_EQ(std::u16string(tree.Manifest()->GetXmlPath()), u"/tmp/a/imsmanifest.xml");
    EXPECT_EQ(manifests->IndexOf(COrvelFilePath(CAtlString(u"/tmp//a/imsmanifest.xml"))), 0u);
    EXPECT_EQ(manifests->IndexOf(COrvelFilePath(CAtlString(u"/tmp/A/imsmanifest.xml"))), CGallery::MaxIndex);
    CGalleryManifestCollection::DeleteInstance(&manifests);

    // Ranges: the other list's elements appended; an empty one does nothing.
    CGalleryFileCollection* copy = nullptr;
    ASSERT_EQ(CGalleryFileCollection::CreateInstance(&copy), S_OK);
    // On an empty file list, a null range gives E_FAIL and appending the list to itself gives
    // S_FALSE; once it holds sun and moon, appending itself doubles it.
    EXPECT_EQ(copy->AddRange(nullptr), E_FAIL);
    EXPECT_EQ(copy->AddRange(copy), S_FALSE);
    EXPECT_EQ(copy->AddRange(files), S_OK);
    EXPECT_EQ(copy->AddRange(copy), S_OK);
    EXPECT_EQ(Elements(copy), (std::vector<void*>{sun, moon, sun, moon}));
    copy->RemoveAll();
    EXPECT_EQ(copy->GetCount(), 0u);
    CGalleryFileCollection::DeleteInstance(&copy);
    CGalleryActivityCollection* folders = nullptr;
    ASSERT_EQ(CGalleryActivityCollection::CreateInstance(&folders), S_OK);
    // The folder list refuses a null range with E_INVALIDARG rather than E_FAIL, and it also
    // refuses a null element.
    EXPECT_EQ(folders->AddRange(nullptr), E_INVALIDARG);
    EXPECT_EQ(folders->Add(nullptr), E_INVALIDARG);
    CGalleryActivityCollection::DeleteInstance(&folders);
}

TEST(GalleryCollections, EnumeratorsOverNullAndEmptyLists)
{
    // The static GetEnumerator accepts a null list and yields an enumerator that never advances.
    CGalleryFileEnumerator none = CGalleryFileCollection::GetEnumerator(nullptr);
    EXPECT_FALSE(none.MoveNext());
    EXPECT_EQ(none.GetCurrent(), nullptr);
    CGalleryOrganizationCollection* organizations = nullptr;
    ASSERT_EQ(CGalleryOrganizationCollection::CreateInstance(&organizations), S_OK);
    // Before the first MoveNext the current element is null, and on an empty list MoveNext stays
    // false on repeated calls.
    CGalleryOrganizationEnumerator empty = organizations->GetEnumerator();
    EXPECT_EQ(empty.GetCurrent(), nullptr);
    EXPECT_FALSE(empty.MoveNext());
    EXPECT_FALSE(empty.MoveNext());
    CGalleryOrganizationCollection::DeleteInstance(&organizations);

    CGalleryCollectionBuilder tree;
    CGalleryOrganization* organization = tree.AddOrganization(u"O");
    CGalleryActivity* a = tree.AddFolder(organization, nullptr, u"a");
    CGalleryActivity* b = tree.AddFolder(organization, nullptr, u"b");
    CGalleryActivityEnumerator folders = organization->GetActivities()->GetEnumerator();
    // Two rounds over the same enumerator: after the end, MoveNext stays false and the current
    // element is null, and Reset starts over from the first folder.
    for (int round = 0; round < 2; ++round) {
        std::vector<void*> seen;
        while (folders.MoveNext())
            seen.push_back(folders.GetCurrent());
        EXPECT_EQ(seen, (std::vector<void*>{a, b}));
        EXPECT_FALSE(folders.MoveNext());
        EXPECT_EQ(folders.GetCurrent(), nullptr);
        folders.Reset();
    }
}

TEST(GalleryCollections, FilesSortByTitle)
{
    // The guard is given ResetCurrentLanguage so the language set by this test does not carry into
    // other tests.
    ProcessStateGuard language(CGalleryLanguage::ResetCurrentLanguage);
    CGalleryCollectionBuilder tree;
    CGalleryActivity* folder = tree.AddFolder(tree.AddOrganization(u"O"), nullptr, u"F");
    CGalleryFile* zebra = tree.AddFile(folder, u"zebra", u"z.galleryitem");
    CGalleryFile* untitled = tree.AddFile(folder, nullptr, u"u.galleryitem");
    CGalleryFile* apple = tree.AddFile(folder, u"\u00C4pfel", u"a.galleryitem");
    // Under German, Äpfel sorts with A and comes before zebra; under Swedish, Ä comes after Z. The
    // untitled file sorts last in both.
    ASSERT_EQ(CGallery::SetCurrentLanguage(u"de", false), S_OK);
    folder->GetFiles()->Sort();
    EXPECT_EQ(Elements(folder->GetFiles()), (std::vector<void*>{apple, zebra, untitled}));
    ASSERT_EQ(CGallery::SetCurrentLanguage(u"sv", false), S_OK);
    folder->GetFiles()->Sort();
    EXPECT_EQ(Elements(folder->GetFiles()), (std::vector<void*>{zebra, apple, untitled}));
}
