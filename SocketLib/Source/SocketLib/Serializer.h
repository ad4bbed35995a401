// The scalar and string encodings of the wire format. Every number is
// little-endian with a fixed width (a wire "long" is 4 bytes); wide text goes
// out as a 2-byte byte count and UTF-8 without a terminator.
//
// Writers work on a CWriteCursor over a buffer the caller sized with the
// Get*Size operations; readers on a CReadCursor that knows where the body
// ends. Both are bounded the same way: going past the end writes or reads
// nothing, consumes nothing and marks the cursor as failed, so a size that
// does not match the content is an error, never an overrun.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CReadCursor
{
public:
    CReadCursor(const char* data, size_t size) : m_pos(data), m_end(data + (data ? size : 0)) {}

    // Hands out the next n bytes, or fails (and stays failed) when fewer remain.
    const char* Take(size_t n);
    size_t Remaining() const { return m_failed ? 0 : static_cast<size_t>(m_end - m_pos); }
    bool Failed() const { return m_failed; }
    void Fail() { m_failed = true; }

private:
    const char* m_pos;
    const char* m_end;
    bool m_failed = false;
};

class CWriteCursor
{
public:
    CWriteCursor(char* data, size_t size) : m_pos(data), m_end(data + (data ? size : 0)) {}

    // Hands out room for the next n bytes, or fails (and stays failed) when
    // fewer remain.
    char* Take(size_t n);
    size_t Remaining() const { return m_failed ? 0 : static_cast<size_t>(m_end - m_pos); }
    bool Failed() const { return m_failed; }
    // Where the next byte goes.
    const char* Position() const { return m_pos; }

private:
    char* m_pos;
    char* m_end;
    bool m_failed = false;
};

class CSerializer
{
public:
    // The largest UTF-8 byte count a wire text can carry.
    static constexpr size_t MAX_STRING_BYTES = 0xFFFF;

    static uint32_t GetIntSize() { return 4; }
    static uint32_t GetLongSize() { return 4; }
    static uint32_t GetUnsignedLongSize() { return 4; }
    static uint32_t GetFloatSize() { return 4; }
    static uint32_t GetDoubleSize() { return 8; }
    static uint32_t GetShortSize() { return 2; }
    static uint32_t GetUnsignedShortSize() { return 2; }
    static uint32_t GetCharSize() { return 2; }
    static uint32_t GetUnsignedByteSize() { return 1; }
    static uint32_t GetBooleanSize() { return 1; }
    static uint32_t GetStringSizeW(const char16_t* text);
    static uint32_t GetStringSizeA(const char* text);
    static uint32_t GetMemoryBufferSize(const char* data, int32_t length);

    static void SerializeInt(CWriteCursor& cursor, int32_t value);
    static void SerializeLong(CWriteCursor& cursor, int32_t value);
    static void SerializeUnsignedLong(CWriteCursor& cursor, uint32_t value);
    static void SerializeFloat(CWriteCursor& cursor, float value);
    static void SerializeDouble(CWriteCursor& cursor, double value);
    static void SerializeUnsignedShort(CWriteCursor& cursor, uint16_t value);
    static void SerializeCharA(CWriteCursor& cursor, char value);
    static void SerializeCharW(CWriteCursor& cursor, char16_t value);
    static void SerializeUnsignedByte(CWriteCursor& cursor, uint8_t value);
    static void SerializeBoolean(CWriteCursor& cursor, bool value);
    static void SerializeStringW(CWriteCursor& cursor, const char16_t* text);
    static void SerializeStringA(CWriteCursor& cursor, const char* text);
    static void SerializeMemoryBuffer(CWriteCursor& cursor, const char* data, int32_t length);

    static int32_t DeserializeInt(CReadCursor& cursor);
    static int32_t DeserializeLong(CReadCursor& cursor);
    static uint32_t DeserializeUnsignedLong(CReadCursor& cursor);
    static float DeserializeFloat(CReadCursor& cursor);
    static double DeserializeDouble(CReadCursor& cursor);
    static int16_t DeserializeShort(CReadCursor& cursor);
    static uint8_t DeserializeUnsignedByte(CReadCursor& cursor);
    static bool DeserializeBoolean(CReadCursor& cursor);
    // *out: a new text (array delete), or null for a count of 0 or a failure.
    static void DeserializeStringW(CReadCursor& cursor, char16_t** out);
    // Returns the length read; *out: a new copy (array delete) when it is
    // positive, else null. A length beyond the body fails without allocating.
    static int32_t DeserializeMemoryBuffer(CReadCursor& cursor, char** out);

    // The UTF-8 form a text takes on the wire: strict conversion, cut at a
    // character boundary so that its count fits the 2-byte prefix.
    static std::string WireUTF8(const char16_t* text);
};
