/*
 * Turns a gallery manifest tree into a flat little-endian byte image whose pointer fields are
 * 32-bit offsets, and turns such an image back into a tree. Serialize writes the header, a
 * checksum word and the manifest record at DataOffset, then appends each record's dependents depth
 * first, using Link to patch the owner's field with the current position just before the dependent
 * is appended; the CRC-32 of everything after the checksum word is stored last. Read and ReadImage
 * place the image at the end of a CGalleryMemory block, and Adopt checks its header and checksum
 * before CacheBuilder walks it from the manifest record. The builder claims every byte range once,
 * verifies the back offsets the writer stored, and builds native records in the arena in front of
 * the image, while strings stay in place. Only when all of that succeeds does the manifest take
 * the block and the built records.
 */
#include "gallery/manifest/GalleryManifestCache.h"

#include "foundation/DirectoryManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/WholeFile.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryFileStamp.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryManifestReader.h"
#include "gallery/text/GalleryMemory.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/text/GalleryStringCollection.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>
#include <type_traits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Feeds zlib's crc32 at most 2^30 bytes per call, since its length parameter is a uInt; a count of
// 3·2^30 takes three calls, each continuing from the running value, so Add can also be called
// repeatedly over consecutive ranges.
void CGalleryCRC::Add(const unsigned char* bytes, size_t count)
{
    uLong value = m_value;
    while (count > 0) {
        const uInt piece = count > 0x40000000u ? 0x40000000u : uInt(count);
        value = ::crc32(value, bytes, piece);
        bytes += piece;
        count -= piece;
    }
    m_value = uint32_t(value);
}

// Null or empty input appends nothing. Every block size passed here in this file (the 64-byte
// header and records of 4, 8, 12, 16, 24, 40 and 48 bytes) is a multiple of four, so for them
// count % 4 is zero and no padding follows.
void CGallerySerializationStream::Write(const void* data, size_t count)
{
    if (count == 0 || data == nullptr)
        return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    m_bytes.insert(m_bytes.end(), count % 4, 0);
}

void CGallerySerializationStream::Write(uint32_t value)
{
    // Low byte first, so the file is little-endian on any machine; no padding is needed after four
    // bytes.
    const unsigned char bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    m_bytes.insert(m_bytes.end(), bytes, bytes + 4);
}

void CGallerySerializationStream::Serialize(uint32_t record, uint32_t field, uint32_t value)
{
    // Patches bytes already written: the record position plus field must leave four bytes inside
    // m_bytes, since nothing is checked or appended here.
    unsigned char* at = m_bytes.data() + record + field;
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    at[2] = uint8_t(value >> 16);
    at[3] = uint8_t(value >> 24);
}

void CGallerySerializationStream::Serialize(uint32_t record, uint32_t field, const void* data, size_t count)
{
    // Link comes first so the field receives the position at which the data starts.
    Link(record, field);
    Write(data, count);
}

void CGallerySerializationStream::Serialize(uint32_t record, uint32_t field, const char16_t* text)
{
    // A null string is stored as the empty string, so every string field of the image points to at
    // least a NUL.
    if (text == nullptr)
        text = CGallery::EmptyString;
    const size_t units = std::char_traits<char16_t>::length(text) + 1;
    // Written as little-endian units whatever the machine.
    Link(record, field);
    for (size_t i = 0; i < units; ++i) {
        m_bytes.push_back(uint8_t(text[i]));
        m_bytes.push_back(uint8_t(text[i] >> 8));
    }
    // units counts the NUL too; an odd count such as 3 units (6 bytes) gets 2 zero bytes, so the
    // next block starts on a four-byte boundary.
    m_bytes.insert(m_bytes.end(), (units * 2) % 4, 0);
}

namespace GalleryManifestCache {

// The static_assert below ties this literal's length to HeaderLength; RuntimeHeader overwrites
// part of its trailing tag.
const char BinaryCacheHeader[HeaderLength + 1] = "ORVEL Vantrica Binary Manifest\r\n"
                                                  "Format: 2006-11-27(a)\r\n"
                                                  "\f........";

const char* RuntimeHeader()
{
    // Initialized once on first use and kept for the process, so the returned pointer stays valid;
    // Serialize writes it and Adopt compares against it, so only caches carrying the same tag are
    // read back.
    static const std::string header = [] {
        std::string text(BinaryCacheHeader, HeaderLength);
        std::memcpy(text.data() + 56, "abcd1234", 4);
        return text;
    }();
    return header.c_str();
}

namespace {

static_assert(sizeof(BinaryCacheHeader) == HeaderLength + 1);

// Record sizes and field offsets of the file's 32-bit layout.
enum : uint32_t {
    // The writer emits exactly these sizes and the reader claims exactly these, so the two sides
    // must change together.
    ManifestBytes = 40,
    OrganizationBytes = 24,
    ActivityBytes = 24,
    FileBytes = 16,
    MetadataBytes = 48,
    CollectionBytes = 8,
    // A file collection adds a capacity word at 8, written equal to the count and required to
    // equal it on reading.
    FileCollectionBytes = 12,
    // A pair record holds only the offset of its packed block.
    PairCollectionBytes = 4,
};

using Stream = CGallerySerializationStream;

// A record of size bytes, zero but for the kind at 4 when given.
uint32_t WriteRecord(Stream& s, uint32_t size, uint32_t kind)
{
    // Returns the record's position for later Serialize and Link calls on its fields; size must
    // not exceed 48, the local buffer, which MetadataBytes fills exactly.
    const uint32_t at = s.GetPosition();
    unsigned char record[48] = {};
    s.Write(record, size);
    if (kind != 0)
        s.Serialize(at, 4, kind);
    return at;
}

// Units of a packed block up to and including its final NUL.
size_t PackedUnits(const char16_t* block)
{
    // Each entry is a key and a string, each NUL-terminated, and the loop stops at an empty key.
    // For the block a,NUL,b,NUL,NUL it stops at index 4 and returns 5.
    const char16_t* p = block;
    while (*p != u'\0') {
        p += std::char_traits<char16_t>::length(p) + 1; // key
        p += std::char_traits<char16_t>::length(p) + 1; // string
    }
    return size_t(p - block) + 1;
}

void SerializePairs(Stream& s, const CGalleryStringPairs* pairs)
{
    // The record is written before its block so the block follows it. The empty case still gives
    // field 0 a four-byte zero block, which the reader takes as a block whose first key is empty.
    const uint32_t at = WriteRecord(s, PairCollectionBytes, 0);
    if (pairs == nullptr || pairs->GetCount() == 0) {
        const unsigned char empty[4] = {};
        s.Serialize(at, 0, empty, 4);
        return;
    }
    const char16_t* block = pairs->GetData();
    const size_t units = PackedUnits(block);
    s.Link(at, 0);
    for (size_t i = 0; i < units; ++i) {
        s.Bytes().push_back(uint8_t(block[i]));
        s.Bytes().push_back(uint8_t(block[i] >> 8));
    }
    s.Bytes().insert(s.Bytes().end(), (units * 2) % 4, 0);
}

void SerializeMetadata(Stream& s, const CGalleryMetadata* metadata)
{
    // Each string and pair block is appended right after the 48-byte record in the order of these
    // calls, its offset patched into the named field; CacheBuilder::Metadata reads the same
    // fields.
    const uint32_t at = WriteRecord(s, MetadataBytes, 0);
    // Field 24 holds a value, not an offset, so it is set in place.
    s.Serialize(at, 24, metadata->m_creationDateTime);
    s.Serialize(at, 0, metadata->m_pwszIdentifier);
    s.Serialize(at, 4, metadata->m_pwszVersion);
    s.Serialize(at, 8, metadata->m_pwszSortOverride);
    s.Serialize(at, 12, metadata->m_pwszFormat);
    s.Serialize(at, 28, metadata->m_pwszOriginalId);
    s.Serialize(at, 32, metadata->m_pwszShowInLanguages);
    s.Serialize(at, 36, metadata->m_pwszHideInLanguages);
    // Field 44 gets the position of the pair record SerializePairs is about to write; that record
    // in turn links to its own block.
    s.Link(at, 44);
    SerializePairs(s, metadata->m_pMaximumRequirements);
    s.Link(at, 40);
    SerializePairs(s, metadata->m_pMinimumRequirements);
    s.Link(at, 16);
    SerializePairs(s, metadata->m_pTitle);
    s.Link(at, 20);
    SerializePairs(s, metadata->m_pKeywords);
}

// The collection record and its element array; each element is then
// written by write(element) and its offset patched into its slot.
template <typename T, typename WriteElement>
void SerializeList(Stream& s, T* const* items, uint32_t count, bool withCapacity, WriteElement&& write)
{
    // A collection record is written even when empty; with count zero its array field stays 0,
    // which List on the reading side requires.
    const uint32_t at = WriteRecord(s, withCapacity ? FileCollectionBytes : CollectionBytes, 0);
    s.Serialize(at, 4, count);
    if (withCapacity)
        s.Serialize(at, 8, count);
    if (count == 0)
        return;
    // The whole array of zero slots is written before any element, so the elements follow it depth
    // first; with the array at P, the first element's offset goes into P and the second's into P +
    // 4.
    const uint32_t array = s.GetPosition();
    s.Serialize(at, 0, array);
    for (uint32_t i = 0; i < count; ++i)
        s.Write(uint32_t(0));
    for (uint32_t i = 0; i < count; ++i) {
        s.Link(array, 4 * i);
        write(items[i]);
    }
}

void SerializeFile(Stream& s, const CGalleryFile* file, uint32_t activity)
{
    // The kind goes to field 4; field 8 holds the owning activity's record offset, which File on
    // reading checks against the offset it was reached from.
    const uint32_t at = WriteRecord(s, FileBytes, file->m_eType);
    s.Serialize(at, 8, activity);
    s.Serialize(at, 12, file->m_pwszHref);
    s.Link(at, 0);
    SerializeMetadata(s, file->m_pMetadata);
}

void SerializeActivity(Stream& s, const CGalleryActivity* activity, uint32_t parent, uint32_t organization)
{
    // Field 8 is the parent activity's offset, 0 for a folder directly under an organization, and
    // field 12 the organization's; Activity checks both on reading.
    const uint32_t at = WriteRecord(s, ActivityBytes, activity->m_eType);
    s.Serialize(at, 8, parent);
    s.Serialize(at, 12, organization);
    s.Link(at, 0);
    SerializeMetadata(s, activity->m_pMetadata);
    // Child activities, each written with this record as parent, come before this activity's
    // files; a null collection is written as an empty one.
    const CGalleryActivityCollection* folders = activity->m_pActivities;
    s.Link(at, 20);
    SerializeList(s, folders ? folders->m_ppItems : nullptr, folders ? folders->m_nCount : 0, false,
                  [&](const CGalleryActivity* child) { SerializeActivity(s, child, at, organization); });
    const CGalleryFileCollection* files = activity->m_pFiles;
    s.Link(at, 16);
    SerializeList(s, files ? files->m_ppItems : nullptr, files ? files->m_nCount : 0, true,
                  [&](const CGalleryFile* file) { SerializeFile(s, file, at); });
}

void SerializeOrganization(Stream& s, const CGalleryOrganization* organization, uint32_t manifest)
{
    // Field 16 points back at the manifest record, which Serialize writes at DataOffset;
    // Organization on reading requires that value.
    const uint32_t at = WriteRecord(s, OrganizationBytes, organization->m_eType);
    // A single byte at 12 holds the read-only flag; the other bytes of that word stay zero.
    s.Bytes()[at + 12] = organization->m_bReadOnly ? 1 : 0;
    s.Serialize(at, 16, manifest);
    const CGalleryStringCollection* languages = organization->m_pLanguages;
    const uint32_t count = languages != nullptr ? languages->m_nCount : 0;
    s.Link(at, 8);
    // The language list has its own layout: each 8-byte item is a string offset followed by the
    // owned flag. All items are written first, then each string, linked into its item's field 0.
    const uint32_t collection = WriteRecord(s, CollectionBytes, 0);
    s.Serialize(collection, 4, count);
    if (count > 0) {
        const uint32_t array = s.GetPosition();
        s.Serialize(collection, 0, array);
        for (uint32_t i = 0; i < count; ++i) {
            s.Write(uint32_t(0));
            // Languages on reading sets every item's owned flag to false whatever is stored here,
            // because the strings stay in the block.
            s.Write(uint32_t(languages->m_pItems[i].m_bOwned ? 1 : 0));
        }
        for (uint32_t i = 0; i < count; ++i)
            s.Serialize(array + 8 * i, 0, languages->m_pItems[i].m_pwszString);
    }
    const CGalleryActivityCollection* folders = organization->m_pActivities;
    s.Link(at, 20);
    // Top-level folders get parent offset 0 and this organization as owner.
    SerializeList(s, folders ? folders->m_ppItems : nullptr, folders ? folders->m_nCount : 0, false,
                  [&](const CGalleryActivity* folder) { SerializeActivity(s, folder, 0, at); });
    s.Link(at, 0);
    SerializeMetadata(s, organization->m_pMetadata);
}

} // namespace

HRESULT Serialize(const CGalleryManifest& manifest, std::vector<unsigned char>& bytes)
{
    // Fails before anything is written when the tree fails its checks or has no metadata.
    if (!CGalleryManifest::PerformSanityChecks(&manifest, false) || manifest.m_pMetadata == nullptr)
        return E_INVALIDARG;
    Stream s;
    // Reserving only presizes the buffer; it still grows past 64 KiB as needed.
    s.Bytes().reserve(1u << 16);
    // Layout: 64 header bytes, the checksum word at 64 (zero until the end), then the manifest
    // record at 68, which is DataOffset.
    s.Write(RuntimeHeader(), HeaderLength);
    s.Write(uint32_t(0));
    const uint32_t at = WriteRecord(s, ManifestBytes, eGalleryObjectManifest);
    // The two flags are single bytes at 16 and 17.
    s.Bytes()[at + 16] = manifest.m_bUpdated ? 1 : 0;
    s.Bytes()[at + 17] = manifest.m_bTemporary ? 1 : 0;
    s.Serialize(at, 8, manifest.m_pwszXmlPath);
    // The cache path field always gets the empty string; Read sets the real path from where the
    // file was read.
    s.Serialize(at, 12, CGallery::EmptyString);
    const CGalleryOrganizationCollection* organizations = manifest.m_pOrganizations;
    s.Link(at, 28);
    SerializeList(s, organizations ? organizations->m_ppItems : nullptr, organizations ? organizations->m_nCount : 0,
                  false, [&](const CGalleryOrganization* organization) { SerializeOrganization(s, organization, at); });
    s.Link(at, 0);
    SerializeMetadata(s, manifest.m_pMetadata);
    s.Link(at, 24);
    SerializePairs(s, manifest.m_pStringVersions);
    // The reader refuses what it could not hold.
    if (!s.Fits() || s.Bytes().size() > CGalleryMemory::MaxFileBytes)
        return E_OUTOFMEMORY;
    // The CRC covers every byte from DataOffset to the end, so it is computed only after all
    // offsets are patched; the checksum word itself lies outside it.
    CGalleryCRC crc;
    crc.Add(s.Bytes().data() + DataOffset, s.Bytes().size() - DataOffset);
    s.Serialize(0, ChecksumOffset, crc.GetChecksum());
    // The swap hands over the buffer without copying; on every earlier return bytes is left
    // untouched.
    bytes.swap(s.Bytes());
    return S_OK;
}

HRESULT Write(const CGalleryManifest& manifest, const COrvelFilePath& path)
{
    std::vector<unsigned char> bytes;
    // A failed serialization returns before the directory or file is touched.
    HRESULT hr = Serialize(manifest, bytes);
    if (FAILED(hr))
        return hr;
    if (!CDirectoryManipulator::CreateDirectory(path.GetDirectoryPath()))
        return E_FAIL;
    hr = WholeFile::Replace(FilePathText::ToUtf8(path), bytes.data(), bytes.size());
    // Any success code from Replace is reported as S_OK.
    return FAILED(hr) ? hr : S_OK;
}

namespace {

// The index of the first NUL of units[0, available), or available. Four
// units are tested at a time: the expression flags a lane that is zero, and
// the lowest flagged lane is exact (a borrow only reaches the lanes above a
// zero one). The image's units are little-endian, as the machine's.
static_assert(std::endian::native == std::endian::little);
size_t NulAt(const char16_t* units, size_t available)
{
    size_t n = 0;
    for (; n + 4 <= available; n += 4) {
        uint64_t lanes = 0;
        std::memcpy(&lanes, units + n, sizeof lanes);
        // With a zero unit in lane 2 and nonzero lanes below, that lane's subtraction borrows to
        // 0xFFFF and its ~lanes is 0xFFFF, so bit 47 is the lowest flag and 47 / 16 gives n + 2.
        const uint64_t zero = (lanes - 0x0001000100010001u) & ~lanes & 0x8000800080008000u;
        if (zero != 0)
            return n + size_t(std::countr_zero(zero)) / 16;
    }
    // The last zero to three units, or all of them when available is below 4, are scanned one by
    // one.
    while (n < available && units[n] != u'\0')
        ++n;
    return n;
}

// Checks the image and builds the native records in an arena that lies in
// the same block, in front of the image. Every block of the image is claimed
// once (four bytes at a time), so that overlapping records, a record with
// two owners and a cycle all fail.
class CacheBuilder
{
public:
    // m_claimed holds one bit per four-byte word of the image, packed 64 to an element; a
    // 1000-byte image has 250 words and needs 4 elements.
    CacheBuilder(unsigned char* image, uint32_t length, unsigned char* arena, size_t arenaBytes)
        : m_image(image), m_length(length), m_claimed(((size_t(length) + 3) / 4 + 63) / 64, 0), m_arena(arena),
          m_arenaBytes(arenaBytes)
    {
    }

    bool Manifest(CGalleryManifest& out);

private:
    // Reads a little-endian word without bounds checks; every caller reads only inside a range it
    // has already claimed.
    uint32_t Word(uint32_t offset) const
    {
        const unsigned char* p = m_image + offset;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }

    // The image bytes [offset, offset + size), claimed; null when they leave
    // the image, are unaligned, lie in the header or were claimed before.
    const unsigned char* Claim(uint32_t offset, uint64_t size)
    {
        // offset + size is summed in 64 bits so a large count cannot wrap, and size is 64-bit so
        // List's count * 4 reaches here whole.
        if (offset < DataOffset || offset % 4 != 0 || size == 0 || uint64_t(offset) + size > m_length)
            return nullptr;
        // Words [first, last), a run of bits at a time. A refusal leaves
        // some of them marked: it fails the whole read.
        const size_t last = size_t((uint64_t(offset) + size + 3) / 4);
        // Claiming the 40-byte manifest record at 68 gives first 17 and last 27, so bits 17 to 26
        // of element 0.
        const size_t first = offset / 4;
        if (first / 64 == (last - 1) / 64) {
            // Within one word of the bitmap, as nearly every record is.
            const uint64_t mask = ((uint64_t(1) << (last - first - 1) << 1) - 1) << (first % 64);
            uint64_t& claimed = m_claimed[first / 64];
            if ((claimed & mask) != 0)
                return nullptr;
            claimed |= mask;
            return m_image + offset;
        }
        // A range crossing an element boundary is split into runs that each stay inside one
        // element, a full element taking the all-ones mask.
        for (size_t word = first; word < last;) {
            const size_t bit = word % 64;
            const size_t run = std::min<size_t>(64 - bit, last - word);
            const uint64_t mask = (run == 64 ? ~uint64_t(0) : (uint64_t(1) << run) - 1) << bit;
            uint64_t& claimed = m_claimed[word / 64];
            if ((claimed & mask) != 0)
                return nullptr;
            claimed |= mask;
            word += run;
        }
        return m_image + offset;
    }

    // The arena is not zero-filled: records are value-initialized here,
    // which zeroes every field of these plain records.
    template <typename T>
    T* New(size_t count = 1)
    {
        static_assert(std::is_trivially_default_constructible_v<T>);
        // Allocations are rounded up to eight bytes, so each starts at a multiple of eight from
        // the arena's start; a 12-byte record takes 16.
        const size_t bytes = (sizeof(T) * count + 7) & ~size_t(7);
        // Comparing with the remaining room avoids overflowing m_arenaUsed + bytes; m_arenaUsed
        // never exceeds m_arenaBytes.
        if (bytes > m_arenaBytes - m_arenaUsed)
            return nullptr;
        void* at = m_arena + m_arenaUsed;
        m_arenaUsed += bytes;
        for (size_t i = 0; i < count; ++i)
            new (static_cast<T*>(at) + i) T();
        return static_cast<T*>(at);
    }

    // A NUL-terminated string of the image, used where it lies.
    bool String(uint32_t offset, char16_t*& out)
    {
        // The string's offset must be aligned and inside the image; its length is found before
        // claiming, so exactly its units and NUL are claimed.
        if (offset < DataOffset || offset % 4 != 0 || offset >= m_length)
            return false;
        const auto* units = reinterpret_cast<char16_t*>(m_image + offset);
        const size_t available = (m_length - offset) / 2;
        // Most strings of a collection are empty: their NUL is found here.
        const size_t n = available > 0 && units[0] == u'\0' ? 0 : NulAt(units, available);
        // No NUL before the image's end fails the read. For n units the claim is 2n + 2 bytes, and
        // Claim rounds up to whole words, so the padding after an odd-length string is claimed
        // too.
        if (n == available || Claim(offset, 2 * (uint64_t(n) + 1)) == nullptr)
            return false;
        // The native field points into the image itself, which the manifest owns through its
        // block.
        out = const_cast<char16_t*>(units);
        return true;
    }

    // A packed block of string pairs, ended by an empty key.
    template <typename T>
    bool Pairs(uint32_t offset, T*& out)
    {
        // The 4-byte record is claimed and the native collection created before its block offset
        // is examined.
        if (Claim(offset, PairCollectionBytes) == nullptr || (out = New<T>()) == nullptr)
            return false;
        const uint32_t block = Word(offset);
        // Offset 0 gives the shared empty string instead of a block.
        if (block == 0) {
            out->m_pwszData = CGallery::EmptyString;
            return true;
        }
        if (block < DataOffset || block % 4 != 0 || block >= m_length)
            return false;
        const auto* units = reinterpret_cast<const char16_t*>(m_image + block);
        const size_t available = (m_length - block) / 2;
        size_t n = 0;
        // Walks key, string, key, string, each NulAt call finding one part's end; the walk stops
        // at the first empty key, whose NUL is the block's last unit, and a block running off the
        // image fails.
        while (n < available && units[n] != u'\0') {
            for (int part = 0; part < 2; ++part) {
                n += NulAt(units + n, available - n);
                if (n == available)
                    return false;
                ++n;
            }
        }
        // The whole block, final NUL included, is claimed once, so two pair records cannot share
        // one block.
        if (n == available || Claim(block, 2 * (uint64_t(n) + 1)) == nullptr)
            return false;
        out->m_pwszData = const_cast<char16_t*>(units);
        return true;
    }

    bool Metadata(uint32_t offset, CGalleryMetadata*& out)
    {
        // Fields are read in the order the writer appends them; a failure leaves out partly
        // filled, and the whole read is then discarded.
        if (Claim(offset, MetadataBytes) == nullptr || (out = New<CGalleryMetadata>()) == nullptr)
            return false;
        // Field 24 is a plain value, copied rather than followed.
        out->m_creationDateTime = Word(offset + 24);
        return String(Word(offset + 0), out->m_pwszIdentifier) && String(Word(offset + 4), out->m_pwszVersion) &&
               String(Word(offset + 8), out->m_pwszSortOverride) && String(Word(offset + 12), out->m_pwszFormat) &&
               String(Word(offset + 28), out->m_pwszOriginalId) &&
               String(Word(offset + 32), out->m_pwszShowInLanguages) &&
               String(Word(offset + 36), out->m_pwszHideInLanguages) &&
               Pairs(Word(offset + 44), out->m_pMaximumRequirements) &&
               Pairs(Word(offset + 40), out->m_pMinimumRequirements) && Pairs(Word(offset + 16), out->m_pTitle) &&
               Pairs(Word(offset + 20), out->m_pKeywords);
    }

    // A collection record and its element array; element(offset, slot)
    // builds each element.
    template <typename TCollection, typename T, typename Element>
    bool List(uint32_t offset, bool withCapacity, TCollection*& out, Element&& element)
    {
        // The collection record is claimed first, then its array of count four-byte offsets;
        // 64-bit arithmetic keeps count * 4 from wrapping before Claim compares it with the image.
        if (Claim(offset, withCapacity ? FileCollectionBytes : CollectionBytes) == nullptr ||
            (out = New<TCollection>()) == nullptr)
            return false;
        const uint32_t array = Word(offset);
        const uint32_t count = Word(offset + 4);
        // For files the capacity word must repeat the count, as the writer stores it.
        if (withCapacity && Word(offset + 8) != count)
            return false;
        // An empty collection is valid only with a zero array offset, the form SerializeList
        // writes.
        if (count == 0)
            return array == 0;
        if (Claim(array, uint64_t(count) * 4) == nullptr || (out->m_ppItems = New<T*>(count)) == nullptr)
            return false;
        out->m_nCount = count;
        // Only the file collection has a capacity member; it is set to the count, since the array
        // holds exactly count slots.
        if constexpr (std::is_same_v<TCollection, CGalleryFileCollection>)
            out->m_nCapacity = count;
        // Each slot's offset is followed by element; a shared or cyclic offset fails because its
        // record is already claimed.
        for (uint32_t i = 0; i < count; ++i)
            if (!element(Word(array + 4 * i), out->m_ppItems[i]))
                return false;
        return true;
    }

    bool File(uint32_t offset, uint32_t activityOffset, CGalleryActivity* activity, CGalleryFile*& out)
    {
        // The kind must be a file, and field 8 must be the offset of the activity being built, so
        // a file is accepted only under the activity that lists it.
        if (Claim(offset, FileBytes) == nullptr || (out = New<CGalleryFile>()) == nullptr)
            return false;
        if (Word(offset + 4) != eGalleryObjectFile || Word(offset + 8) != activityOffset)
            return false;
        out->m_eType = eGalleryObjectFile;
        out->m_pParent = activity;
        return String(Word(offset + 12), out->m_pwszHref) && Metadata(Word(offset), out->m_pMetadata);
    }

    bool Activity(uint32_t offset, uint32_t parentOffset, CGalleryActivity* parent, uint32_t organizationOffset,
                  CGalleryOrganization* organization, size_t depth, CGalleryActivity*& out)
    {
        // Bounds the recursion by ORVELSaxOpenXmlHandler::MaxFolderDepth, so a deep chain of
        // distinct activities cannot exhaust the stack.
        if (depth >= ORVELSaxOpenXmlHandler::MaxFolderDepth)
            return false;
        if (Claim(offset, ActivityBytes) == nullptr || (out = New<CGalleryActivity>()) == nullptr)
            return false;
        // Both activity kinds are accepted and kept; the parent and organization offsets must
        // match where this record was reached from, 0 for a top-level folder.
        const uint32_t kind = Word(offset + 4);
        if ((kind != eGalleryObjectActivity && kind != eGalleryObjectDisconnectedActivity) ||
            Word(offset + 8) != parentOffset || Word(offset + 12) != organizationOffset)
            return false;
        CGalleryActivity* self = out;
        self->m_eType = eGalleryObjectType(kind);
        self->m_pParent = parent;
        self->m_pOrganization = organization;
        // Each child is built with this record's offset and pointer as its parent and depth + 1;
        // files follow the children, as the writer appended them.
        return Metadata(Word(offset), self->m_pMetadata) &&
               List<CGalleryActivityCollection, CGalleryActivity>(
                   Word(offset + 20), false, self->m_pActivities,
                   [&](uint32_t child, CGalleryActivity*& slot) {
                       return Activity(child, offset, self, organizationOffset, organization, depth + 1, slot);
                   }) &&
               List<CGalleryFileCollection, CGalleryFile>(
                   Word(offset + 16), true, self->m_pFiles,
                   [&](uint32_t file, CGalleryFile*& slot) { return File(file, offset, self, slot); });
    }

    bool Languages(uint32_t offset, CGalleryStringCollection*& out)
    {
        // Same form as a List collection but with 8-byte items, a string offset and a flag word
        // that is not read.
        if (Claim(offset, CollectionBytes) == nullptr || (out = New<CGalleryStringCollection>()) == nullptr)
            return false;
        const uint32_t array = Word(offset);
        const uint32_t count = Word(offset + 4);
        if (count == 0)
            return array == 0;
        if (Claim(array, uint64_t(count) * 8) == nullptr ||
            (out->m_pItems = New<CGalleryStringCollectionItem>(count)) == nullptr)
            return false;
        out->m_nCount = count;
        for (uint32_t i = 0; i < count; ++i) {
            char16_t* text = nullptr;
            if (!String(Word(array + 8 * i), text))
                return false;
            // The string lies in the block: the list never frees it.
            out->m_pItems[i] = {text, false};
        }
        return true;
    }

    bool Organization(uint32_t offset, CGalleryOrganization*& out)
    {
        if (Claim(offset, OrganizationBytes) == nullptr || (out = New<CGalleryOrganization>()) == nullptr)
            return false;
        // The manifest back offset must equal DataOffset, where the manifest record was claimed.
        if (Word(offset + 4) != eGalleryObjectOrganization || Word(offset + 16) != DataOffset)
            return false;
        CGalleryOrganization* self = out;
        self->m_eType = eGalleryObjectOrganization;
        // Only the byte at 12 is read, matching the single byte the writer sets.
        self->m_bReadOnly = m_image[offset + 12] != 0;
        // Languages, then folders, then metadata, as the writer appended them; the organization's
        // manifest pointer is set later by Adopt.
        return Languages(Word(offset + 8), self->m_pLanguages) &&
               List<CGalleryActivityCollection, CGalleryActivity>(
                   Word(offset + 20), false, self->m_pActivities,
                   [&](uint32_t folder, CGalleryActivity*& slot) {
                       return Activity(folder, 0, nullptr, offset, self, 0, slot);
                   }) &&
               Metadata(Word(offset), self->m_pMetadata);
    }

    unsigned char* m_image;
    uint32_t m_length;
    std::vector<uint64_t> m_claimed; // a bit for every four bytes of the image
    unsigned char* m_arena;
    size_t m_arenaBytes;
    // Bytes handed out by New so far; it grows in multiples of eight.
    size_t m_arenaUsed = 0;

public:
    // Results of Manifest; Adopt moves them into the manifest only when every check passes.
    CGalleryOrganizationCollection* m_pOrganizations = nullptr;
    CGalleryMetadata* m_pMetadata = nullptr;
    CGalleryLanguageStringCollection* m_pStringVersions = nullptr;
    char16_t* m_pwszXmlPath = nullptr;
    bool m_bUpdated = false;
    bool m_bTemporary = false;
};

bool CacheBuilder::Manifest(CGalleryManifest& /*unused*/)
{
    // The manifest record at DataOffset is claimed first, so no other record can overlap it.
    if (Claim(DataOffset, ManifestBytes) == nullptr || Word(DataOffset + 4) != eGalleryObjectManifest)
        return false;
    // The stored cache path is checked and claimed like any string but not kept; Adopt sets the
    // empty string and Read sets the real path.
    char16_t* cachePath = nullptr;
    m_bUpdated = m_image[DataOffset + 16] != 0;
    m_bTemporary = m_image[DataOffset + 17] != 0;
    // The order follows the writer's: the two paths, the organizations with everything under them,
    // then metadata and string versions.
    return String(Word(DataOffset + 8), m_pwszXmlPath) && String(Word(DataOffset + 12), cachePath) &&
           List<CGalleryOrganizationCollection, CGalleryOrganization>(
               Word(DataOffset + 28), false, m_pOrganizations,
               [&](uint32_t organization, CGalleryOrganization*& slot) { return Organization(organization, slot); }) &&
           Metadata(Word(DataOffset), m_pMetadata) && Pairs(Word(DataOffset + 24), m_pStringVersions);
}

// Every native record is at most three times its image (the file record,
// 16 bytes in the image, is the largest in proportion), so an arena of
// three times the image holds any tree the image can describe.
constexpr size_t ArenaFactor = 3;
// Each assert bounds a native record by three times the image bytes its Claim consumes, the basis
// for ArenaFactor.
static_assert(sizeof(CGalleryFile) <= ArenaFactor * FileBytes);
static_assert(sizeof(CGalleryActivity) <= ArenaFactor * ActivityBytes);
static_assert(sizeof(CGalleryOrganization) <= ArenaFactor * OrganizationBytes);
static_assert(sizeof(CGalleryMetadata) <= ArenaFactor * MetadataBytes);
static_assert(sizeof(CGalleryFileCollection) <= ArenaFactor * FileCollectionBytes);
static_assert(sizeof(CGalleryActivityCollection) <= ArenaFactor * CollectionBytes);
static_assert(sizeof(CGalleryStringCollection) <= ArenaFactor * CollectionBytes);
static_assert(sizeof(CGalleryStringCollectionItem) <= ArenaFactor * 8);
// A pointer slot of the native array costs 4 image bytes, so it may take up to 12 arena bytes.
static_assert(sizeof(void*) <= ArenaFactor * 4);
// Rounded to eight, as New rounds every allocation.
static_assert(((sizeof(CGalleryLanguageStringCollection) + 7) & ~size_t(7)) <= 2 * ArenaFactor * PairCollectionBytes);

} // namespace

namespace {

// The arena at the start of a block, rounded up so that the image behind
// it is aligned.
size_t ArenaBytes(size_t count)
{
    // Three arena bytes per image byte plus 64, rounded up to eight; for a 1000-byte image this is
    // 3064, so the image starts 3064 bytes into the block.
    return (ArenaFactor * count + 64 + 7) & ~size_t(7);
}

// A block with room for the records an image of count bytes can describe
// and, at its end, the image: a read past the image leaves the block, where
// AddressSanitizer sees it.
HRESULT NewBlock(size_t count, CGalleryMemory** block)
{
    // The lower bound makes room for the header, checksum and manifest record, so Adopt's fixed
    // reads at 64 to 67 and Manifest's first claim stay inside the image; the upper bound is the
    // same limit Serialize applies.
    if (count < DataOffset + ManifestBytes || count > CGalleryMemory::MaxFileBytes)
        return E_FAIL;
    // Unfilled: the image is read over and the arena's records are
    // initialized one by one; only the records made are ever touched.
    return CGalleryMemory::CreateUnfilled(uint32_t(ArenaBytes(count) + count), block);
}

unsigned char* ImageOf(const CGalleryMemory* block, size_t count)
{
    // The image's position depends on count alone, so every call for one block must pass the same
    // count.
    return block->GetBase() + ArenaBytes(count);
}

// Checks the image at the end of the block and builds the tree in front of
// it into the manifest; the block is the manifest's on success and deleted
// otherwise.
HRESULT Adopt(CGalleryMemory*& block, size_t count, CGalleryManifest& manifest)
{
    unsigned char* bytes = ImageOf(block, count);
    CGalleryCRC crc;
    // The CRC is computed only when the header matches; otherwise the header test below fails
    // anyway.
    if (std::memcmp(bytes, RuntimeHeader(), HeaderLength) == 0)
        crc.Add(bytes + DataOffset, count - DataOffset);
    const uint32_t stored = uint32_t(bytes[64]) | uint32_t(bytes[65]) << 8 | uint32_t(bytes[66]) << 16 |
                            uint32_t(bytes[67]) << 24;
    CGalleryFileStamp* stamp = nullptr;
    // The arena is the start of the block, in front of the image.
    CacheBuilder builder(bytes, uint32_t(count), block->GetBase(), ArenaBytes(count));
    // Checks run in order: header, checksum, record tree, stamp. The first failure deletes the
    // block, and since Manifest writes only into the builder, the manifest is left as it was.
    if (std::memcmp(bytes, RuntimeHeader(), HeaderLength) != 0 || crc.GetChecksum() != stored ||
        !builder.Manifest(manifest) || FAILED(CGalleryFileStamp::CreateInstance(&stamp))) {
        CGalleryMemory::DeleteInstance(&block);
        return E_FAIL;
    }
    // The old content is released only now, after every check has passed.
    manifest.Dispose();
    manifest.m_eType = eGalleryObjectManifest;
    manifest.m_pMetadata = builder.m_pMetadata;
    manifest.m_pwszXmlPath = builder.m_pwszXmlPath;
    manifest.m_pwszCachePath = CGallery::EmptyString;
    manifest.m_bUpdated = false;
    manifest.m_bTemporary = builder.m_bTemporary;
    // The manifest takes the block, which holds both the native records and the strings they point
    // into; clearing block keeps the caller from deleting it.
    manifest.m_pMemory = block;
    manifest.m_pStringVersions = builder.m_pStringVersions;
    manifest.m_pOrganizations = builder.m_pOrganizations;
    manifest.m_pFileStamp = stamp;
    manifest.m_reserved = 0;
    block = nullptr;
    // The builder does not set organizations' manifest pointers, so they are set here;
    // m_pOrganizations is never null after a successful build, because List always creates the
    // collection.
    CGalleryOrganizationEnumerator organizations = manifest.m_pOrganizations->GetEnumerator();
    while (organizations.MoveNext())
        organizations.GetCurrent()->m_pManifest = &manifest;
    return S_OK;
}

} // namespace

HRESULT ReadImage(const unsigned char* bytes, size_t count, CGalleryManifest& manifest)
{
    CGalleryMemory* block = nullptr;
    // A null image fails before any block is made.
    if (bytes == nullptr)
        return E_FAIL;
    const HRESULT hr = NewBlock(count, &block);
    if (FAILED(hr))
        return hr == E_OUTOFMEMORY ? hr : E_FAIL;
    // The image is copied into the block's end so that the checks and built records work on the
    // block's own copy.
    std::memcpy(ImageOf(block, count), bytes, count);
    return Adopt(block, count, manifest);
}

HRESULT Read(const COrvelFilePath& path, CGalleryManifest& manifest)
{
    // A missing file is S_FALSE, distinct from a file that fails.
    if (!path.FileExists())
        return S_FALSE;
    // Read straight into the block: the image is used where it lies.
    const int file = ::open(FilePathText::ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return E_FAIL;
    struct stat status {};
    CGalleryMemory* block = nullptr;
    // The block is sized from fstat before reading; a failed fstat or a negative size is E_FAIL
    // and no block is made.
    HRESULT hr = ::fstat(file, &status) == 0 && status.st_size >= 0 ? NewBlock(size_t(status.st_size), &block) : E_FAIL;
    size_t done = 0;
    const size_t count = SUCCEEDED(hr) ? size_t(status.st_size) : 0;
    // read may return fewer bytes than asked, so it loops until count bytes are in; EINTR retries
    // the same call.
    while (SUCCEEDED(hr) && done < count) {
        const ssize_t n = ::read(file, ImageOf(block, count) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            hr = E_FAIL; // truncated meanwhile
        else
            done += size_t(n);
    }
    ::close(file);
    // The descriptor is closed on every path before the result is examined.
    if (FAILED(hr)) {
        CGalleryMemory::DeleteInstance(&block);
        return hr == E_OUTOFMEMORY ? hr : E_FAIL;
    }
    // Adopt owns the block from here and deletes it itself on failure.
    hr = Adopt(block, count, manifest);
    if (hr == S_OK)
        hr = manifest.SetCachePath(path.GetFilePathString());
    return hr;
}

} // namespace GalleryManifestCache
