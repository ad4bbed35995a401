/*
 * Fixed little-endian encodings on top of bounded cursors. PutLE and GetLE move a value byte by
 * byte through Take, and PutBytes copies raw runs. Once a cursor fails, every later put writes
 * nothing and every get yields 0. Texts go through WireUTF8, which both GetStringSizeW and
 * SerializeStringW use, so a buffer's computed size matches the bytes written; narrow text is
 * widened first and then takes the same path.
 */
#include "SocketLib/Serializer.h"

#include "SocketLib/TextConversion.h"

#include <cstring>
#include <memory>

const char* CReadCursor::Take(size_t n)
{
    // Comparing the bytes left with n, rather than forming m_pos + n, never builds a pointer past
    // the buffer; a cursor over null data has no room and fails for any n above 0.
    if (m_failed || static_cast<size_t>(m_end - m_pos) < n) {
        m_failed = true;
        return nullptr;
    }
    const char* start = m_pos;
    m_pos += n;
    return start;
}

char* CWriteCursor::Take(size_t n)
{
    if (m_failed || static_cast<size_t>(m_end - m_pos) < n) {
        m_failed = true;
        return nullptr;
    }
    char* start = m_pos;
    m_pos += n;
    return start;
}

namespace {
// Least significant byte first: 0x01020304 over 4 bytes gives 04 03 02 01, and bits above the
// width are dropped.
void PutLE(CWriteCursor& cursor, uint64_t value, int bytes)
{
    char* out = cursor.Take(static_cast<size_t>(bytes));
    if (!out)
        return;
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutBytes(CWriteCursor& cursor, const void* data, size_t count)
{
    char* out = cursor.Take(count);
    // The count test keeps memcpy away from the data pointer of an empty text.
    if (out && count > 0)
        std::memcpy(out, data, count);
}

// A failed take yields 0, so values read after a failure are zeros and the caller must check
// Failed.
uint64_t GetLE(CReadCursor& cursor, int bytes)
{
    const char* data = cursor.Take(static_cast<size_t>(bytes));
    if (!data)
        return 0;
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    return value;
}
} // namespace

std::string CSerializer::WireUTF8(const char16_t* text)
{
    if (!text)
        return {};
    char* converted = nullptr;
    UnicodeToUTF8(text, &converted);
    std::unique_ptr<char[]> owner(converted);
    // A failed conversion goes out as an empty text.
    if (!converted)
        return {};
    std::string bytes(converted);
    // Example: at 70000 bytes, if byte 0xFFFF is a continuation byte (10xxxxxx), cut steps back to
    // the lead byte of that character, and resize keeps only the whole characters before it, at
    // most 0xFFFF bytes.
    if (bytes.size() > MAX_STRING_BYTES) {
        size_t cut = MAX_STRING_BYTES;
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.resize(cut);
    }
    return bytes;
}

uint32_t CSerializer::GetStringSizeW(const char16_t* text)
{
    // 2 for the count prefix plus the very bytes SerializeStringW writes.
    return 2 + static_cast<uint32_t>(WireUTF8(text).size());
}

uint32_t CSerializer::GetStringSizeA(const char* text)
{
    char16_t* wide = nullptr;
    MultiByteToUnicode(text, &wide);
    std::unique_ptr<char16_t[]> owner(wide);
    return GetStringSizeW(wide);
}

uint32_t CSerializer::GetMemoryBufferSize(const char* data, int32_t length)
{
    // A null or non-positive buffer takes only the 4-byte length, matching what
    // SerializeMemoryBuffer writes.
    return 4 + ((data && length > 0) ? static_cast<uint32_t>(length) : 0);
}

void CSerializer::SerializeInt(CWriteCursor& cursor, int32_t value)
{
    PutLE(cursor, static_cast<uint32_t>(value), 4);
}
void CSerializer::SerializeLong(CWriteCursor& cursor, int32_t value)
{
    PutLE(cursor, static_cast<uint32_t>(value), 4);
}
void CSerializer::SerializeUnsignedLong(CWriteCursor& cursor, uint32_t value)
{
    PutLE(cursor, value, 4);
}

void CSerializer::SerializeFloat(CWriteCursor& cursor, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    PutLE(cursor, bits, 4);
}

void CSerializer::SerializeDouble(CWriteCursor& cursor, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    PutLE(cursor, bits, 8);
}

void CSerializer::SerializeUnsignedShort(CWriteCursor& cursor, uint16_t value)
{
    PutLE(cursor, value, 2);
}
void CSerializer::SerializeCharA(CWriteCursor& cursor, char value)
{
    // Widened to 2 bytes with the char read as unsigned, so 0xE9 goes out as E9 00.
    PutLE(cursor, static_cast<unsigned char>(value), 2);
}
void CSerializer::SerializeCharW(CWriteCursor& cursor, char16_t value)
{
    PutLE(cursor, value, 2);
}
void CSerializer::SerializeUnsignedByte(CWriteCursor& cursor, uint8_t value)
{
    PutLE(cursor, value, 1);
}
void CSerializer::SerializeBoolean(CWriteCursor& cursor, bool value)
{
    PutLE(cursor, value ? 1 : 0, 1);
}

void CSerializer::SerializeStringW(CWriteCursor& cursor, const char16_t* text)
{
    std::string bytes = WireUTF8(text);
    PutLE(cursor, bytes.size(), 2);
    PutBytes(cursor, bytes.data(), bytes.size());
}

void CSerializer::SerializeStringA(CWriteCursor& cursor, const char* text)
{
    char16_t* wide = nullptr;
    MultiByteToUnicode(text, &wide);
    std::unique_ptr<char16_t[]> owner(wide);
    SerializeStringW(cursor, wide);
}

void CSerializer::SerializeMemoryBuffer(CWriteCursor& cursor, const char* data, int32_t length)
{
    // A null pointer writes length 0; a negative length is written as is with no bytes after it.
    int32_t written = data ? length : 0;
    SerializeInt(cursor, written);
    if (written > 0)
        PutBytes(cursor, data, static_cast<size_t>(written));
}

int32_t CSerializer::DeserializeInt(CReadCursor& cursor)
{
    return static_cast<int32_t>(GetLE(cursor, 4));
}
int32_t CSerializer::DeserializeLong(CReadCursor& cursor)
{
    return static_cast<int32_t>(GetLE(cursor, 4));
}
uint32_t CSerializer::DeserializeUnsignedLong(CReadCursor& cursor)
{
    return static_cast<uint32_t>(GetLE(cursor, 4));
}

float CSerializer::DeserializeFloat(CReadCursor& cursor)
{
    uint32_t bits = static_cast<uint32_t>(GetLE(cursor, 4));
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

double CSerializer::DeserializeDouble(CReadCursor& cursor)
{
    uint64_t bits = GetLE(cursor, 8);
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

int16_t CSerializer::DeserializeShort(CReadCursor& cursor)
{
    // Sign-extends: FF FF reads as -1, and a caller casting to unsigned short gets 65535 back.
    return static_cast<int16_t>(GetLE(cursor, 2));
}
uint8_t CSerializer::DeserializeUnsignedByte(CReadCursor& cursor)
{
    return static_cast<uint8_t>(GetLE(cursor, 1));
}
bool CSerializer::DeserializeBoolean(CReadCursor& cursor)
{
    return GetLE(cursor, 1) != 0;
}

void CSerializer::DeserializeStringW(CReadCursor& cursor, char16_t** out)
{
    *out = nullptr;
    // A count of 0 is an empty text and gives null; a count past the body fails the cursor and
    // also leaves *out null.
    size_t count = static_cast<size_t>(GetLE(cursor, 2));
    if (count == 0)
        return;
    const char* bytes = cursor.Take(count);
    if (!bytes)
        return;
    UTF8ToUnicodeN(bytes, count, out);
}

int32_t CSerializer::DeserializeMemoryBuffer(CReadCursor& cursor, char** out)
{
    *out = nullptr;
    int32_t length = static_cast<int32_t>(GetLE(cursor, 4));
    // The length comes from the wire: zero or negative is returned with no allocation, and a
    // positive one is checked against the body before new[].
    if (length <= 0)
        return length;
    const char* bytes = cursor.Take(static_cast<size_t>(length));
    // The claimed length is still returned on failure, so callers check *out or the cursor.
    if (!bytes)
        return length;
    *out = new char[static_cast<size_t>(length)];
    std::memcpy(*out, bytes, static_cast<size_t>(length));
    return length;
}
