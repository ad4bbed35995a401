// The binary cache of a collection: a byte image of its record tree in
// which every pointer is the 32-bit file offset of what it points to, so
// that a large collection opens without parsing its "imsmanifest.xml".
//
// The file keeps the 32-bit layout on every machine (little-endian offsets,
// records of 40, 24, 16 and 48 bytes, each block padded to four bytes). On
// a 64-bit machine the records cannot be used where they lie, so reading
// builds the native records in one registered block beside the image; the
// strings and packed string blocks of the image are used in place. A cache
// is outside input: every record, array, count and string is checked to lie
// whole inside the image and to be reached once through its owner before
// anything is built.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct CGalleryManifest;

// The checksum of a cache: the standard CRC-32 (zlib's crc32).
class CGalleryCRC
{
public:
    void Add(const unsigned char* bytes, size_t count);
    uint32_t GetChecksum() const { return m_value; }

private:
    uint32_t m_value = 0;
};

// The bytes of a cache being written: every block is appended with zero
// padding to four bytes, and pointer fields of records written earlier are
// patched with the offset of what is appended for them.
class CGallerySerializationStream
{
public:
    uint32_t GetPosition() const { return uint32_t(m_bytes.size()); }
    // Appends the bytes and (count mod 4) zero bytes.
    void Write(const void* data, size_t count);
    void Write(uint32_t value);
    // Writes the value into the field of the record at position.
    void Serialize(uint32_t record, uint32_t field, uint32_t value);
    // Writes the end position into the field, then appends the data.
    void Serialize(uint32_t record, uint32_t field, const void* data, size_t count);
    // The same for a string with its NUL.
    void Serialize(uint32_t record, uint32_t field, const char16_t* text);
    // The offset the next block gets into the record's field.
    void Link(uint32_t record, uint32_t field) { Serialize(record, field, GetPosition()); }
    // Whether every offset fits the file's 32 bits.
    bool Fits() const { return m_bytes.size() <= UINT32_MAX; }
    std::vector<unsigned char>& Bytes() { return m_bytes; }

private:
    std::vector<unsigned char> m_bytes;
};

namespace GalleryManifestCache {

inline constexpr uint32_t HeaderLength = 64;
inline constexpr uint32_t ChecksumOffset = 64;
inline constexpr uint32_t DataOffset = 68;

// The header text with the build tag "........".
extern const char BinaryCacheHeader[HeaderLength + 1];
// The header written and expected by this build: bytes 56 to 59 of the
// tag are "abcd".
const char* RuntimeHeader();

// The whole cache file of the collection.
[[nodiscard]] HRESULT Serialize(const CGalleryManifest& manifest, std::vector<unsigned char>& bytes);
// Writes it to path, replaced whole and atomically.
[[nodiscard]] HRESULT Write(const CGalleryManifest& manifest, const COrvelFilePath& path);
// Reads the cache at path into the manifest: S_FALSE for a missing file,
// E_FAIL for a wrong header, a short file, a checksum mismatch or an image
// whose records do not check; the manifest is then unchanged.
[[nodiscard]] HRESULT Read(const COrvelFilePath& path, CGalleryManifest& manifest);
// The same for an image already in memory (the fuzz target's way in).
[[nodiscard]] HRESULT ReadImage(const unsigned char* bytes, size_t count, CGalleryManifest& manifest);

} // namespace GalleryManifestCache
