// A list of typed parameters. Each parameter is one buffer holding a type
// byte and the value's wire bytes; on the wire the list is an int count N and
// then N memory buffers (4-byte length, the parameter's bytes).
#pragma once

#include "SocketLib/MessageBuffer.h"
#include "SocketLib/Serializer.h"

#include <cstdarg>
#include <cstdint>
#include <vector>

class CVariableData
{
public:
    enum : uint8_t {
        DATA_TYPE_UNSIGNED_BYTE = 1,
        DATA_TYPE_BOOLEAN = 2,
        DATA_TYPE_CHAR = 3,
        DATA_TYPE_UNSIGNED_SHORT = 4,
        DATA_TYPE_INT32 = 5,
        DATA_TYPE_FLOAT = 6,
        DATA_TYPE_DOUBLE = 7,
        DATA_TYPE_STRING_A = 8,
        DATA_TYPE_MEMORY_BUFFER = 9, // two arguments: const char* data, int32 length
        DATA_TYPE_STRING_W = 10,
        DATA_TYPE_CHAR_W = 11
    };

    CVariableData() = default;
    // For each of `count` parameters: a type byte (passed as int) and then its
    // value argument(s). A type byte of 0 or above 11 empties the list.
    CVariableData(int count, ...);
    CVariableData(const CVariableData& other) { *this = other; }
    CVariableData& operator=(const CVariableData& other);
    virtual ~CVariableData() = default;

    uint32_t GetSerializedSize() const;
    void Serialize(CWriteCursor& cursor) const;
    // Replaces the list; false (list emptied) for a body that cannot hold it.
    bool Deserialize(CReadCursor& cursor);

    void CreateParameterArray(int count);
    void ClearParameterArray();

    int GetParameterCount() const { return static_cast<int>(m_parameters.size()); }
    // The parameter's bytes (type byte first), or null.
    MessageBufferIntf* GetParameter(int index) const;

private:
    void AppendParameters(int count, va_list args);

    std::vector<COrvelPointer<MessageBufferIntf>> m_parameters;
};
