/*
 * Keeps an ordered list of parameters, each a message buffer holding a type code byte followed by
 * that type's serialised value. The variadic constructor reads type and value arguments, and
 * MakeParameter builds one buffer per parameter. On the wire the list is a 32-bit count followed
 * by each buffer as a length-prefixed memory buffer; GetSerializedSize sizes it and Serialize
 * writes it. Deserialize clears the list first and fills it only when every entry reads. Copy
 * assignment copies each buffer's bytes into new buffers.
 */
#include "SocketLib/VariableData.h"

#include "SocketLib/TextConversion.h"

#include <cstring>
#include <memory>

namespace {
COrvelPointer<MessageBufferIntf> MakeBuffer(uint32_t size)
{
    COrvelPointer<MessageBufferIntf> buffer;
    CMessageBuffer::Create(&buffer, size, nullptr);
    return buffer;
}

// The buffer must not be null, because it is dereferenced here.
char* BufferData(MessageBufferIntf* buffer)
{
    char* data = nullptr;
    buffer->GetInternalBuffer(&data, nullptr);
    return data;
}

// Builds one parameter from the next value argument(s) of its type; null for
// an unknown type.
COrvelPointer<MessageBufferIntf> MakeParameter(uint8_t type, va_list& args)
{
    COrvelPointer<MessageBufferIntf> buffer;
    CWriteCursor cursor(nullptr, 0);
    // start allocates one byte for the type code plus the value's size, points the cursor at that
    // room and writes the type code, so every parameter begins with its type.
    auto start = [&](uint32_t valueSize) {
        buffer = MakeBuffer(1 + valueSize);
        cursor = CWriteCursor(BufferData(buffer), 1 + valueSize);
        CSerializer::SerializeUnsignedByte(cursor, type);
    };
    switch (type) {
    case CVariableData::DATA_TYPE_UNSIGNED_BYTE:
        start(1);
        // Arguments narrower than int reach a variadic function promoted to int, so they are read
        // as int and narrowed. A float likewise arrives as a double.
        CSerializer::SerializeUnsignedByte(cursor, static_cast<uint8_t>(va_arg(args, int)));
        break;
    case CVariableData::DATA_TYPE_BOOLEAN:
        start(1);
        CSerializer::SerializeBoolean(cursor, va_arg(args, int) != 0);
        break;
    case CVariableData::DATA_TYPE_CHAR:
        start(2);
        CSerializer::SerializeCharA(cursor, static_cast<char>(va_arg(args, int)));
        break;
    case CVariableData::DATA_TYPE_UNSIGNED_SHORT:
        start(2);
        CSerializer::SerializeUnsignedShort(cursor, static_cast<uint16_t>(va_arg(args, int)));
        break;
    case CVariableData::DATA_TYPE_INT32:
        start(4);
        CSerializer::SerializeInt(cursor, va_arg(args, int32_t));
        break;
    case CVariableData::DATA_TYPE_FLOAT:
        start(4);
        CSerializer::SerializeFloat(cursor, static_cast<float>(va_arg(args, double)));
        break;
    case CVariableData::DATA_TYPE_DOUBLE:
        start(8);
        CSerializer::SerializeDouble(cursor, va_arg(args, double));
        break;
    case CVariableData::DATA_TYPE_STRING_A: {
        const char* text = va_arg(args, const char*);
        start(CSerializer::GetStringSizeA(text));
        CSerializer::SerializeStringA(cursor, text);
        break;
    }
    case CVariableData::DATA_TYPE_MEMORY_BUFFER: {
        const char* data = va_arg(args, const char*);
        // A memory buffer takes two arguments: the data pointer, then its length as int32_t.
        int32_t length = va_arg(args, int32_t);
        start(CSerializer::GetMemoryBufferSize(data, length));
        CSerializer::SerializeMemoryBuffer(cursor, data, length);
        break;
    }
    case CVariableData::DATA_TYPE_STRING_W: {
        const char16_t* text = va_arg(args, const char16_t*);
        start(CSerializer::GetStringSizeW(text));
        CSerializer::SerializeStringW(cursor, text);
        break;
    }
    case CVariableData::DATA_TYPE_CHAR_W:
        start(2);
        CSerializer::SerializeCharW(cursor, static_cast<char16_t>(va_arg(args, int)));
        break;
    // For an unknown type the buffer stays null, so null is returned. The later arguments can no
    // longer be read in step, which is why AppendParameters stops there.
    default:
        break;
    }
    // A value that did not fill exactly the room it announced makes no
    // parameter.
    if (cursor.Failed() || cursor.Remaining() != 0)
        return COrvelPointer<MessageBufferIntf>();
    return buffer;
}
} // namespace

CVariableData::CVariableData(int count, ...)
{
    va_list args;
    va_start(args, count);
    AppendParameters(count, args);
    va_end(args);
}

// The first parameter that cannot be made clears the whole list, including parameters that were
// there before this call, and ends the loop.
void CVariableData::AppendParameters(int count, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    for (int i = 0; i < count; ++i) {
        uint8_t type = static_cast<uint8_t>(va_arg(copy, int));
        COrvelPointer<MessageBufferIntf> parameter = MakeParameter(type, copy);
        if (!parameter) {
            ClearParameterArray();
            break;
        }
        m_parameters.push_back(parameter);
    }
    va_end(copy);
}

CVariableData& CVariableData::operator=(const CVariableData& other)
{
    if (this == &other)
        return *this;
    // The copies are built aside and moved in at the end. A null source entry stays null in the
    // copy.
    std::vector<COrvelPointer<MessageBufferIntf>> copies;
    for (const COrvelPointer<MessageBufferIntf>& source : other.m_parameters) {
        COrvelPointer<MessageBufferIntf> copy;
        if (source) {
            uint32_t size = source->GetBufferSize();
            copy = MakeBuffer(size);
            if (size)
                std::memcpy(BufferData(copy), BufferData(source), size);
        }
        copies.push_back(copy);
    }
    m_parameters = std::move(copies);
    return *this;
}

uint32_t CVariableData::GetSerializedSize() const
{
    // Each entry adds 4 length bytes, which must match the prefix SerializeMemoryBuffer writes.
    // Example: an INT32 parameter (1 + 4 = 5 bytes) and a BOOLEAN (1 + 1 = 2) give 4 + 9 + 6 = 19
    // bytes, taking the count's int as 4 bytes.
    uint32_t size = CSerializer::GetIntSize();
    for (const COrvelPointer<MessageBufferIntf>& parameter : m_parameters)
        size += 4 + (parameter ? parameter->GetBufferSize() : 0);
    return size;
}

void CVariableData::Serialize(CWriteCursor& cursor) const
{
    CSerializer::SerializeInt(cursor, static_cast<int32_t>(m_parameters.size()));
    for (const COrvelPointer<MessageBufferIntf>& parameter : m_parameters) {
        // A null entry is written as an empty memory buffer, so it reads back as a zero-length
        // buffer rather than a null entry.
        if (parameter)
            CSerializer::SerializeMemoryBuffer(cursor, BufferData(parameter),
                                               static_cast<int32_t>(parameter->GetBufferSize()));
        else
            CSerializer::SerializeMemoryBuffer(cursor, nullptr, 0);
    }
}

bool CVariableData::Deserialize(CReadCursor& cursor)
{
    ClearParameterArray();
    // The count comes from the input, so it is checked against the bytes left before anything is
    // allocated. A count of 1000 with 100 bytes remaining fails at once.
    int32_t count = CSerializer::DeserializeInt(cursor);
    // Every parameter takes at least its 4 length bytes.
    if (cursor.Failed() || count < 0 || static_cast<uint64_t>(count) * 4 > cursor.Remaining())
        return false;
    std::vector<COrvelPointer<MessageBufferIntf>> parameters;
    for (int32_t i = 0; i < count; ++i) {
        char* bytes = nullptr;
        int32_t length = CSerializer::DeserializeMemoryBuffer(cursor, &bytes);
        // On a failed read the bytes already returned are freed, and the list stays empty because
        // it was cleared at the start.
        if (cursor.Failed()) {
            delete[] bytes;
            return false;
        }
        COrvelPointer<MessageBufferIntf> parameter;
        // A zero or negative length makes a zero-size parameter buffer.
        CMessageBuffer::Create(&parameter, length > 0 ? static_cast<uint32_t>(length) : 0, bytes);
        parameters.push_back(parameter);
    }
    m_parameters = std::move(parameters);
    return true;
}

void CVariableData::CreateParameterArray(int count)
{
    ClearParameterArray();
    // This creates count null entries, which Serialize writes as empty buffers. A count of zero or
    // less leaves the list empty.
    if (count > 0)
        m_parameters.resize(static_cast<size_t>(count));
}

void CVariableData::ClearParameterArray()
{
    m_parameters.clear();
}

MessageBufferIntf* CVariableData::GetParameter(int index) const
{
    // Negative and out-of-range indices return null.
    if (index < 0 || index >= GetParameterCount())
        return nullptr;
    return m_parameters[static_cast<size_t>(index)];
}
