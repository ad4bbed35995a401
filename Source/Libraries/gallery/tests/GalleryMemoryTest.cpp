// Gallery memory blocks: files read whole (or refused), heap blocks, which
// addresses count as managed, and a record tree inside a block that is
// released without freeing any part of it one by one.
#include "GalleryTestSupport.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "TestSupport/ScratchFolder.h"
#include "gallery/text/GalleryMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <span>
#include <string>
#include <unistd.h>

TEST(GalleryMemory, FilesAreReadWholeOrRefused)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.IsReady());
    // The explicit length makes std::string keep all four bytes, so the file is written with
    // exactly four bytes and GetLength below must report 4.
    ASSERT_TRUE(folder.Write("cache", std::string("\x01\x02\x00\x04", 4)));
    CGalleryMemory* block = nullptr;
    ASSERT_EQ(CGalleryMemory::CreateInstance(PathIn(folder, "cache"), &block), S_OK);
    EXPECT_EQ(block->GetLength(), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->GetBase()), 4), std::string("\x01\x02\x00\x04", 4));
    // A handle of -1 means no file is held open after reading, which is why the block keeps its
    // bytes when the file is emptied below.
    EXPECT_EQ(block->m_hFile, -1);
    // Read, not mapped: the file may change afterwards.
    ASSERT_TRUE(folder.Write("cache", ""));
    EXPECT_EQ(block->GetBase()[3], 4);
    // CreateInstance refuses an out-pointer that already holds a block, so a live block is never
    // overwritten and leaked.
    EXPECT_EQ(CGalleryMemory::CreateInstance(PathIn(folder, "cache"), &block), E_INVALIDARG);
    CGalleryMemory::DeleteInstance(&block);
    // DeleteInstance clears the caller's pointer, so the same variable can be passed to
    // CreateInstance again below.
    EXPECT_EQ(block, nullptr);

    // A zero-length file fails like a missing one, and the out-pointer stays null on every
    // failure.
    EXPECT_EQ(CGalleryMemory::CreateInstance(PathIn(folder, "cache"), &block), E_FAIL); // empty
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(CGalleryMemory::CreateInstance(PathIn(folder, "missing"), &block), E_FAIL);
    // The folder path itself names a directory, not a regular file, and is refused with the same
    // E_FAIL.
    EXPECT_EQ(CGalleryMemory::CreateInstance(COrvelFilePath(CAtlString(folder.U16().c_str())), &block), E_FAIL);
    EXPECT_EQ(block, nullptr);

    // A sparse file far above any collection is refused from its size, at
    // once: nothing of its size is allocated or read.
    ASSERT_TRUE(folder.Write("huge", ""));
    // MaxFileBytes + 1 is the smallest size past the limit; the file is sparse, so truncate costs
    // no disk space and the refusal must come from the size alone.
    ASSERT_EQ(::truncate(folder.File("huge").c_str(), off_t(CGalleryMemory::MaxFileBytes) + 1), 0);
    EXPECT_EQ(CGalleryMemory::CreateInstance(PathIn(folder, "huge"), &block), E_OUTOFMEMORY);
    EXPECT_EQ(block, nullptr);
    // 1 << 40 is one TiB; this still fails with E_OUTOFMEMORY rather than attempting an allocation
    // of that size.
    ASSERT_EQ(::truncate(folder.File("huge").c_str(), off_t(1) << 40), 0);
    EXPECT_EQ(CGalleryMemory::CreateInstance(PathIn(folder, "huge"), &block), E_OUTOFMEMORY);
    // A null out-pointer is checked before the path, so even an empty path gives E_INVALIDARG
    // here.
    EXPECT_EQ(CGalleryMemory::CreateInstance(COrvelFilePath(), nullptr), E_INVALIDARG);
}

TEST(GalleryMemory, HeapBlocksAndManagedAddresses)
{
    CGalleryMemory* empty = nullptr;
    // The parameterless form gives a block with no memory: base null and length 0.
    ASSERT_EQ(CGalleryMemory::CreateInstance(&empty), S_OK);
    EXPECT_EQ(empty->GetBase(), nullptr);
    EXPECT_EQ(empty->GetLength(), 0u);
    // With no range, even a null address is outside the block.
    EXPECT_FALSE(empty->Contains(nullptr));
    CGalleryMemory* none = nullptr;
    // Asking for zero bytes likewise gives a null base rather than a one-byte or failed
    // allocation.
    ASSERT_EQ(CGalleryMemory::CreateInstance(0u, &none), S_OK);
    EXPECT_EQ(none->GetBase(), nullptr);

    CGalleryMemory* block = nullptr;
    ASSERT_EQ(CGalleryMemory::CreateInstance(64u, &block), S_OK);
    unsigned char* base = block->GetBase();
    // Blocks from CreateInstance(size) come back zero-filled; the record tree test further down
    // leaves fields unset and relies on this.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(base), 64), std::string(64, '\0'));
    // Null and the shared empty string both count as managed, so code that frees only unmanaged
    // pointers never frees either of them.
    EXPECT_TRUE(CGalleryMemory::IsManagedMemory(nullptr));
    EXPECT_TRUE(CGalleryMemory::IsManagedMemory(CGallery::EmptyString));
    EXPECT_TRUE(CGallery::IsManagedMemory(base));
    // Range is half-open: with 64 bytes, base + 63 is the last byte inside and base + 64 is
    // already outside.
    EXPECT_TRUE(CGallery::IsManagedMemory(base + 63));
    EXPECT_FALSE(CGallery::IsManagedMemory(base + 64));
    EXPECT_TRUE(block->Contains(base + 63));
    EXPECT_FALSE(block->Contains(base + 64));
    int onTheStack = 0;
    EXPECT_FALSE(CGallery::IsManagedMemory(&onTheStack));
    CGalleryMemory::DeleteInstance(&block);
    // Deleting a block removes its range from the registry, so its former addresses stop counting
    // as managed.
    EXPECT_FALSE(CGallery::IsManagedMemory(base)); // unregistered with its block
    CGalleryMemory::DeleteInstance(&empty);
    CGalleryMemory::DeleteInstance(&none);
    // The second delete receives a null pointer after the first cleared it, and must do nothing.
    CGalleryMemory::DeleteInstance(&none);
    EXPECT_EQ(CGalleryMemory::CreateInstance(1u, nullptr), E_INVALIDARG);
}

// A block left unfilled is registered like any other; its bytes are the
// caller's to write.
TEST(GalleryMemory, UnfilledBlocksAreRegisteredBlocks)
{
    CGalleryMemory* block = nullptr;
    // Unlike CreateInstance(size), no zero-fill is promised; the memset below writes every byte
    // before anything relies on them.
    ASSERT_EQ(CGalleryMemory::CreateUnfilled(64u, &block), S_OK);
    unsigned char* base = block->GetBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(block->GetLength(), 64u);
    std::memset(base, 0xA5, 64);
    EXPECT_TRUE(CGallery::IsManagedMemory(base + 63));
    EXPECT_FALSE(CGallery::IsManagedMemory(base + 64));
    // The refusal of a non-empty out-pointer holds for CreateUnfilled as well, and leaves the
    // existing block in place.
    EXPECT_EQ(CGalleryMemory::CreateUnfilled(64u, &block), E_INVALIDARG) << "the pointer is not empty";
    CGalleryMemory::DeleteInstance(&block);
    EXPECT_FALSE(CGallery::IsManagedMemory(base));
    CGalleryMemory* none = nullptr;
    // Zero bytes gives a null base here too, with nothing registered.
    ASSERT_EQ(CGalleryMemory::CreateUnfilled(0u, &none), S_OK);
    EXPECT_EQ(none->GetBase(), nullptr);
    CGalleryMemory::DeleteInstance(&none);
    EXPECT_EQ(CGalleryMemory::CreateUnfilled(1u, nullptr), E_INVALIDARG);
}

// A folder whose records, arrays and strings lie in a registered block, as a
// collection read back in one piece: disposing and deleting it frees none of
// them (AddressSanitizer would report freeing memory inside a block), and a
// change made afterwards allocates on the heap as usual.
TEST(GalleryMemory, RecordsInABlockAreReleasedWithTheBlockOnly)
{
    CGalleryMemory* block = nullptr;
    ASSERT_EQ(CGalleryMemory::CreateInstance(4096u, &block), S_OK);
    unsigned char* next = block->GetBase();
    // A bump allocator over the block: each call returns the current position and advances by the
    // size rounded up to 16, e.g. 20 bytes advance by 32, so every piece stays 16-byte aligned.
    const auto take = [&next](size_t bytes) {
        void* at = next;
        next += (bytes + 15) / 16 * 16;
        return at;
    };
    const auto text = [&take](const char16_t* value) {
        // The + 1 counts the terminating zero so the copy below includes it.
        const size_t length = std::char_traits<char16_t>::length(value) + 1;
        auto* at = static_cast<char16_t*>(take(length * sizeof(char16_t)));
        std::memcpy(at, value, length * sizeof(char16_t));
        return at;
    };
    const auto metadata = [&]() {
        auto* record = static_cast<CGalleryMetadata*>(take(sizeof(CGalleryMetadata)));
        for (char16_t** field : {&record->m_pwszIdentifier, &record->m_pwszVersion, &record->m_pwszSortOverride,
                                 &record->m_pwszFormat, &record->m_pwszOriginalId, &record->m_pwszShowInLanguages,
                                 &record->m_pwszHideInLanguages})
            *field = text(u"in the block");
        record->m_pTitle = static_cast<CGalleryLanguageStringCollection*>(take(sizeof(CGalleryLanguageStringCollection)));
        // Language and text pairs are each zero-terminated, and the implicit terminator of the
        // literal adds the closing zero of the list; sizeof counts ten char16_t, 20 bytes.
        static constexpr char16_t kTitles[] = u"en\0title\0"; // and the final zero
        record->m_pTitle->m_pwszData = static_cast<char16_t*>(take(sizeof kTitles));
        std::memcpy(record->m_pTitle->m_pwszData, kTitles, sizeof kTitles);
        record->m_pKeywords = static_cast<CGalleryLanguageStringCollection*>(take(sizeof(CGalleryLanguageStringCollection)));
        // The empty collections point at the shared empty string, which counts as managed and is
        // never freed.
        record->m_pKeywords->m_pwszData = CGallery::EmptyString;
        record->m_pMinimumRequirements = static_cast<CGalleryKeyedStringCollection*>(take(sizeof(CGalleryKeyedStringCollection)));
        record->m_pMinimumRequirements->m_pwszData = CGallery::EmptyString;
        record->m_pMaximumRequirements = static_cast<CGalleryKeyedStringCollection*>(take(sizeof(CGalleryKeyedStringCollection)));
        record->m_pMaximumRequirements->m_pwszData = CGallery::EmptyString;
        return record;
    };

    // Fields not set below (the activity collection's items, counts, parent) stay zero because the
    // block was zero-filled.
    auto* folder = static_cast<CGalleryActivity*>(take(sizeof(CGalleryActivity)));
    folder->m_eType = eGalleryObjectActivity;
    folder->m_pMetadata = metadata();
    folder->m_pActivities = static_cast<CGalleryActivityCollection*>(take(sizeof(CGalleryActivityCollection)));
    folder->m_pFiles = static_cast<CGalleryFileCollection*>(take(sizeof(CGalleryFileCollection)));
    folder->m_pFiles->m_ppItems = static_cast<CGalleryFile**>(take(2 * sizeof(CGalleryFile*)));
    // Count and capacity both equal the two pointer slots taken above, so the collection sees a
    // full array it did not allocate.
    folder->m_pFiles->m_nCount = folder->m_pFiles->m_nCapacity = 2;
    for (CGalleryFile*& file : std::span(folder->m_pFiles->m_ppItems, 2)) {
        file = static_cast<CGalleryFile*>(take(sizeof(CGalleryFile)));
        file->m_eType = eGalleryObjectFile;
        file->m_pParent = folder;
        file->m_pwszHref = text(u"item.galleryitem");
        file->m_pMetadata = metadata();
    }
    // Checks the bump allocator never ran past the 4096 bytes, or the writes above would have
    // overrun the block.
    ASSERT_LE(next, block->GetBase() + block->GetLength());
    EXPECT_EQ(std::u16string(folder->m_pMetadata->GetTitle()->GetString(u"en")), u"title");
    // The deep check walks the whole tree built above, which must pass without any piece coming
    // from the heap.
    EXPECT_TRUE(CGalleryActivity::PerformSanityChecks(folder, true));

    // A change allocates a heap string in place of the one in the block.
    ASSERT_EQ(folder->m_pFiles->GetAt(0)->SetHref(u"renamed.galleryitem"), S_OK);
    EXPECT_FALSE(CGallery::IsManagedMemory(folder->m_pFiles->GetAt(0)->GetHref()));
    // Adding to a title whose data lies in the block must build new heap data, since the block's
    // bytes cannot grow.
    ASSERT_EQ(folder->m_pMetadata->GetTitle()->Add(u"de", u"Titel"), S_OK);

    // Dispose must free the new heap pieces yet skip those inside the block; the block is deleted
    // last because disposing still reads records that live in it.
    folder->Dispose();
    CGalleryActivity::DeleteInstance(&folder);
    EXPECT_EQ(folder, nullptr);
    CGalleryMemory::DeleteInstance(&block);
}
