// The gallery's memory blocks: allocation, growth, removal from a list,
// strings and the empty-string marker, each as a table of the slot before,
// the counts, the result and the slot after.
#include "gallery/model/Gallery.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

enum class eOp { Allocate, Reallocate, RemoveListItem };
// EmptyString is the shared marker CGallery::EmptyString, not an allocation; a Block comes from
// AllocateMemory so the test can free it afterwards.
enum class eSlot { Null, EmptyString, Block }; // Block: five elements 1..5
// Same compares the pointer with the one the row started from, so after a Null start it means the
// slot is still null; NewBlock needs a non-null pointer that is neither the start nor the shared
// marker.
enum class eAfter { Null, Same, NewBlock };

struct MemoryCase
{
    const char* name;
    eOp op;
    eSlot before;
    uint32_t first;  // count (Allocate), old count (Reallocate), index (RemoveListItem)
    uint32_t second; // new count (Reallocate), list count (RemoveListItem)
    HRESULT result;
    eAfter after;
    std::vector<uint32_t> contents; // of the block after, element by element
    // The count is seeded from second, so this is the list length after the call: one less on a
    // removal, unchanged on S_FALSE.
    uint32_t countAfter;            // RemoveListItem only
};

// For example, removing index 2 of {1,2,3,4,5} with count 5 shifts 4 and 5 down and zeroes the
// freed last element, giving {1,2,4,5,0}, count 4 and the same block; an index at or past the
// count returns S_FALSE and changes nothing, and removing the only element frees the block to
// null.
const MemoryCase kMemoryCases[] = {
    {"allocate nothing", eOp::Allocate, eSlot::Null, 0, 0, S_FALSE, eAfter::Null, {}, 0},
    {"allocate nothing over the empty string", eOp::Allocate, eSlot::EmptyString, 0, 0, S_FALSE, eAfter::Null, {}, 0},
    {"allocate three, zero-filled", eOp::Allocate, eSlot::Null, 3, 0, S_OK, eAfter::NewBlock, {0, 0, 0}, 0},
    {"allocate over the empty string", eOp::Allocate, eSlot::EmptyString, 2, 0, S_OK, eAfter::NewBlock, {0, 0}, 0},
    {"allocate over a block", eOp::Allocate, eSlot::Block, 2, 0, E_INVALIDARG, eAfter::Same, {1, 2, 3, 4, 5}, 0},
    {"grow keeps and zero-fills", eOp::Reallocate, eSlot::Block, 5, 7, S_OK, eAfter::NewBlock, {1, 2, 3, 4, 5, 0, 0},
     0},
    {"grow by one", eOp::Reallocate, eSlot::Block, 5, 6, S_OK, eAfter::NewBlock, {1, 2, 3, 4, 5, 0}, 0},
    {"to nothing frees", eOp::Reallocate, eSlot::Block, 5, 0, S_OK, eAfter::Null, {}, 0},
    {"from nothing allocates", eOp::Reallocate, eSlot::Null, 0, 3, S_OK, eAfter::NewBlock, {0, 0, 0}, 0},
    {"from a count of 0 drops the old block", eOp::Reallocate, eSlot::Block, 0, 2, S_OK, eAfter::NewBlock, {0, 0},
     0},
    {"from the empty string", eOp::Reallocate, eSlot::EmptyString, 0, 2, S_OK, eAfter::NewBlock, {0, 0}, 0},
    {"shrinking copies only what fits", eOp::Reallocate, eSlot::Block, 5, 2, S_OK, eAfter::NewBlock, {1, 2}, 0},
    {"remove the middle of five", eOp::RemoveListItem, eSlot::Block, 2, 5, S_OK, eAfter::Same, {1, 2, 4, 5, 0}, 4},
    {"remove the first", eOp::RemoveListItem, eSlot::Block, 0, 5, S_OK, eAfter::Same, {2, 3, 4, 5, 0}, 4},
    {"remove the last zeroes it", eOp::RemoveListItem, eSlot::Block, 4, 5, S_OK, eAfter::Same, {1, 2, 3, 4, 0}, 4},
    {"remove at the count", eOp::RemoveListItem, eSlot::Block, 5, 5, S_FALSE, eAfter::Same, {1, 2, 3, 4, 5}, 5},
    {"remove past the count", eOp::RemoveListItem, eSlot::Block, 9, 5, S_FALSE, eAfter::Same, {1, 2, 3, 4, 5}, 5},
    {"remove the only element frees", eOp::RemoveListItem, eSlot::Block, 0, 1, S_OK, eAfter::Null, {}, 0},
};

// Returns the slot a row starts from; gtest's fatal ASSERT macros need a void function, so a
// failed allocation here is only recorded.
void* MakeSlot(eSlot kind)
{
    switch (kind) {
    case eSlot::Null:
        return nullptr;
    case eSlot::EmptyString:
        return CGallery::EmptyString;
    case eSlot::Block: {
        void* block = nullptr;
        EXPECT_EQ(CGallery::AllocateMemory(5, sizeof(uint32_t), &block), S_OK);
        const uint32_t values[] = {1, 2, 3, 4, 5};
        std::memcpy(block, values, sizeof values);
        return block;
    }
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

} // namespace

TEST(GalleryAllocator, SlotsCountsResultsAndSlotsAfter)
{
    for (const MemoryCase& c : kMemoryCases) {
        SCOPED_TRACE(c.name);
        void* slot = MakeSlot(c.before);
        // Kept for the pointer checks after the call; for a Null start it is null, so NewBlock
        // then demands a fresh allocation.
        void* const original = slot;
        // Only RemoveListItem reads and writes the count; the other calls ignore it.
        uint32_t count = c.second;
        // A code no row expects, so a case the switch misses fails the result check.
        HRESULT hr = E_UNEXPECTED;
        switch (c.op) {
        case eOp::Allocate:
            hr = CGallery::AllocateMemory(c.first, sizeof(uint32_t), &slot);
            break;
        case eOp::Reallocate:
            hr = CGallery::ReallocateMemory(c.first, c.second, sizeof(uint32_t), &slot);
            break;
        case eOp::RemoveListItem:
            hr = CGallery::RemoveListItem(c.first, &count, sizeof(uint32_t), &slot);
            EXPECT_EQ(count, c.countAfter);
            break;
        }
        EXPECT_EQ(hr, c.result);
        switch (c.after) {
        case eAfter::Null:
            EXPECT_EQ(slot, nullptr);
            break;
        case eAfter::Same:
            EXPECT_EQ(slot, original);
            break;
        case eAfter::NewBlock:
            EXPECT_NE(slot, nullptr);
            // A grow or shrink must move to a new block; reusing the old address fails the row.
            EXPECT_NE(slot, original);
            EXPECT_NE(slot, CGallery::EmptyString);
            break;
        }
        // Only the elements of the block are read: AddressSanitizer checks
        // that it is exactly as large as the table says.
        if (slot != nullptr) {
            std::vector<uint32_t> contents(c.contents.size());
            std::memcpy(contents.data(), slot, contents.size() * sizeof(uint32_t));
            EXPECT_EQ(contents, c.contents);
        }
        // Frees whatever the slot holds after the row, including the untouched starting block of
        // Same rows.
        CGallery::FreeMemory(&slot);
    }
}

// Null output slots or counts are refused with E_INVALIDARG; the two free calls given null only
// have to return.
TEST(GalleryAllocator, NullSlotsAndCountsAreInvalid)
{
    uint32_t count = 1;
    void* slot = nullptr;
    EXPECT_EQ(CGallery::AllocateMemory(1, 1, nullptr), E_INVALIDARG);
    EXPECT_EQ(CGallery::ReallocateMemory(0, 1, 1, nullptr), E_INVALIDARG);
    EXPECT_EQ(CGallery::RemoveListItem(0, nullptr, 1, &slot), E_INVALIDARG);
    EXPECT_EQ(CGallery::RemoveListItem(0, &count, 1, nullptr), E_INVALIDARG);
    EXPECT_EQ(CGallery::AllocateString(u"x", nullptr), E_INVALIDARG);
    CGallery::FreeMemory(nullptr);
    CGallery::FreeString(nullptr);
}

TEST(GalleryAllocator, FreeingLeavesTheEmptyStringAlone)
{
    // FreeMemory on the marker clears the slot to null but must leave the shared marker's text
    // intact.
    void* slot = CGallery::EmptyString;
    CGallery::FreeMemory(&slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(CGallery::EmptyString[0], u'\0');

    // FreeString resets a string slot to the marker rather than to null, whether it held the
    // marker or was already null.
    char16_t* string = CGallery::EmptyString;
    CGallery::FreeString(&string);
    EXPECT_EQ(string, CGallery::EmptyString);
    string = nullptr;
    CGallery::FreeString(&string);
    EXPECT_EQ(string, CGallery::EmptyString);
    EXPECT_TRUE(CGallery::IsManagedMemory(CGallery::EmptyString)); // never freed
}

TEST(GalleryAllocator, StringsAreCopiedAndReplaced)
{
    // Starting from the marker, the first AllocateString replaces it with a fresh copy.
    char16_t* slot = CGallery::EmptyString;
    ASSERT_EQ(CGallery::AllocateString(u"first", &slot), S_OK);
    EXPECT_EQ(std::u16string(slot), u"first");
    const char16_t* literal = u"second";
    ASSERT_EQ(CGallery::AllocateString(literal, &slot), S_OK);
    EXPECT_NE(slot, literal);
    EXPECT_EQ(std::u16string(slot), u"second");
    // The slot's own text as the new one: copied before the old one goes
    // (AddressSanitizer would see the read of freed memory).
    ASSERT_EQ(CGallery::AllocateString(slot + 3, &slot), S_OK);
    EXPECT_EQ(std::u16string(slot), u"ond");
    // A null source resets the slot to the marker, while an empty string gets its own allocation
    // holding just the terminator.
    ASSERT_EQ(CGallery::AllocateString(nullptr, &slot), S_OK);
    EXPECT_EQ(slot, CGallery::EmptyString);
    ASSERT_EQ(CGallery::AllocateString(u"", &slot), S_OK);
    EXPECT_NE(slot, CGallery::EmptyString);
    EXPECT_EQ(slot[0], u'\0');
    CGallery::FreeString(&slot);
    EXPECT_EQ(slot, CGallery::EmptyString);
}
