// The scalar and string encodings of the wire format. Every number is
// little-endian with a fixed width (a wire "long" is 4 bytes); wide text goes
// out as a 2-byte byte count and UTF-8 without a terminator.
//
// Writers work on a raw cursor into a buffer the caller sized with the Get*Size
// operations. Readers work on a CReadCursor that knows where the body ends:
// a read past the end yields zero, consumes nothing and marks the cursor as
// failed, so a short or lying body is rejected without being overrun.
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

    static void SerializeInt(char** cursor, int32_t value);
    static void SerializeLong(char** cursor, int32_t value);
    static void SerializeUnsignedLong(char** cursor, uint32_t value);
    static void SerializeFloat(char** cursor, float value);
    static void SerializeDouble(char** cursor, double value);
    static void SerializeUnsignedShort(char** cursor, uint16_t value);
    static void SerializeCharA(char** cursor, char value);
    static void SerializeCharW(char** cursor, char16_t value);
    static void SerializeUnsignedByte(char** cursor, uint8_t value);
    static void SerializeBoolean(char** cursor, bool value);
    static void SerializeStringW(char** cursor, const char16_t* text);
    static void SerializeStringA(char** cursor, const char* text);
    static void SerializeMemoryBuffer(char** cursor, const char* data, int32_t length);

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
