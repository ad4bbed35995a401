/*
 * Defines the concrete messages. Each wraps a fixed set of fields, writes them in one fixed order
 * in SerializeContent and reads them back in the same order in DeserializeContent, so both sides
 * must agree on the layout. The Create functions allocate a message into a MessagePtr; the A
 * variants convert narrow text to wide first. Shared holders keep text as wide characters with a
 * narrow copy made when first asked for, byte buffers as an owned copy with a length, and variable
 * int lists as a vector whose size fixes how many ints a body carries. Where a class sizes its
 * content, that size must equal the bytes written, or the base produces no body.
 */
#include "SocketLib/Messages.h"

#include "SocketLib/MessageConstants.h"
#include "SocketLib/TextConversion.h"

#include <cstring>

using S = CSerializer;

namespace {
char16_t* ToWide(const char* text)
{
    // The caller owns the returned array; each CreateA holds it in a unique_ptr<char16_t[]>, so it
    // is freed with delete[].
    char16_t* wide = nullptr;
    MultiByteToUnicode(text, &wide);
    return wide;
}
} // namespace

// --- shared holders ---------------------------------------------------------

void CMessageText::Set(const char16_t* text)
{
    // The narrow copy goes first, so GetA never returns text from before this Set.
    m_narrow.reset();
    if (!text) {
        m_wide.reset();
        return;
    }
    size_t length = StringLenW(text);
    // length + 1 leaves room for the terminator.
    m_wide.reset(new char16_t[length + 1]);
    StringCopyW(m_wide.get(), text);
}

void CMessageText::Take(char16_t* text)
{
    // Adopts an array-new string without copying it; the narrow copy is dropped as in Set.
    m_narrow.reset();
    m_wide.reset(text);
}

const char* CMessageText::GetA()
{
    // Converts once and caches the result, so later calls return the same pointer until the text
    // changes. With no wide text the result is null.
    if (!m_narrow && m_wide) {
        char* narrow = nullptr;
        UnicodeToMultiByte(m_wide.get(), &narrow);
        m_narrow.reset(narrow);
    }
    return m_narrow.get();
}

void CMessageBytes::Set(const unsigned char* data, int32_t size)
{
    length = size;
    bytes.reset();
    // Only non-null data with a positive size is copied; otherwise bytes stays empty.
    if (data && size > 0) {
        bytes.reset(new unsigned char[static_cast<size_t>(size)]);
        std::memcpy(bytes.get(), data, static_cast<size_t>(size));
    }
}

namespace {
const char* AsChars(const CMessageBytes& buffer)
{
    return reinterpret_cast<const char*>(buffer.bytes.get());
}

// Reads a memory buffer followed by the int that must repeat its length.
bool ReadCheckedBuffer(CReadCursor& cursor, CMessageBytes* buffer)
{
    char* bytes = nullptr;
    // The buffer comes first, then the int that repeats its length. Example: a length of 3
    // repeated as 3 is accepted, but 3 followed by 4 is refused and leaves *buffer unchanged.
    int32_t length = S::DeserializeMemoryBuffer(cursor, &bytes);
    // owner frees the read bytes on every path; Set keeps its own copy.
    std::unique_ptr<char[]> owner(bytes);
    int32_t repeated = S::DeserializeInt(cursor);
    // A negative length carries no bytes and would reach the size query of
    // the accessors as a buffer size; it is refused like a length that lies.
    if (cursor.Failed() || length < 0 || length != repeated)
        return false;
    buffer->Set(reinterpret_cast<unsigned char*>(bytes), length);
    return true;
}

// The two-step copy-out of a stored buffer (size query, then copy).
bool CopyBufferOut(const CMessageBytes& buffer, unsigned char* data, int32_t* length)
{
    if (!length)
        return false;
    // Size query: a zero capacity or null data puts the stored length in *length and returns false
    // without copying.
    if (*length == 0 || !data) {
        *length = buffer.length;
        return false;
    }
    // A capacity below the stored length refuses the copy and leaves data and *length untouched.
    // On success, *length also keeps the caller's capacity.
    if (*length < buffer.length)
        return false;
    if (buffer.bytes && buffer.length > 0)
        std::memcpy(data, buffer.bytes.get(), static_cast<size_t>(buffer.length));
    return true;
}
} // namespace

void CVariableInts::SetFromArgs(int count, va_list* args)
{
    m_values.clear();
    // Reads exactly count int32 values from args, so the caller must pass that many.
    for (int i = 0; i < count; ++i)
        m_values.push_back(va_arg(*args, int32_t));
}

void CVariableInts::Serialize(CWriteCursor& cursor) const
{
    // Writes only the values, with no count; the reader takes the count from its own vector.
    for (int32_t v : m_values)
        S::SerializeInt(cursor, v);
}

void CVariableInts::Deserialize(CReadCursor& cursor)
{
    // The number of ints read is the size m_values already has, so the receiving message must be
    // built with the expected count. Values go into a copy that is committed only if the cursor
    // did not fail, so a short body keeps the old values.
    std::vector<int32_t> values(m_values.size());
    for (int32_t& v : values)
        v = S::DeserializeInt(cursor);
    if (!cursor.Failed())
        m_values = std::move(values);
}

void CVariableInts::GetData(int count, va_list* args) const
{
    // A count other than the stored one writes nothing. Example: with three ints stored, count 2
    // leaves every out pointer untouched.
    if (count < 0 || static_cast<size_t>(count) != m_values.size())
        return;
    for (int32_t v : m_values) {
        // Each pointer is taken from args even when it is null, so later values still reach their
        // own pointers.
        int32_t* out = va_arg(*args, int32_t*);
        if (out)
            *out = v;
    }
}

// --- simple values ----------------------------------------------------------

void CEmptyMessage::Create(MessagePtr* out, int32_t id)
{
    *out = new CEmptyMessage(id);
}

void CIntMessage::Create(MessagePtr* out, int32_t id, int32_t value)
{
    *out = new CIntMessage(id, value);
}
void CIntMessage::SerializeContent(CWriteCursor& cursor)
{
    S::SerializeInt(cursor, m_value);
}
bool CIntMessage::DeserializeContent(CReadCursor& cursor)
{
    // Returns true even on a short body: a read past the end fails the cursor, and the base
    // Deserialize checks that.
    m_value = S::DeserializeInt(cursor);
    return true;
}

void CBooleanMessage::Create(MessagePtr* out, int32_t id, bool value)
{
    *out = new CBooleanMessage(id, value);
}
void CBooleanMessage::SerializeContent(CWriteCursor& cursor)
{
    S::SerializeBoolean(cursor, m_value);
}
bool CBooleanMessage::DeserializeContent(CReadCursor& cursor)
{
    m_value = S::DeserializeBoolean(cursor);
    return true;
}

void CStringMessage::CreateW(MessagePtr* out, int32_t id, const char16_t* text)
{
    *out = new CStringMessage(id, text);
}
void CStringMessage::CreateA(MessagePtr* out, int32_t id, const char* text)
{
    // wide is freed when CreateA returns.
    std::unique_ptr<char16_t[]> wide(ToWide(text));
    *out = new CStringMessage(id, wide.get());
}
uint32_t CStringMessage::GetContentSize()
{
    // This size must equal what SerializeStringW writes, or SerializeInto rejects the body.
    return S::GetStringSizeW(m_text.Get());
}
void CStringMessage::SerializeContent(CWriteCursor& cursor)
{
    S::SerializeStringW(cursor, m_text.Get());
}
bool CStringMessage::DeserializeContent(CReadCursor& cursor)
{
    char16_t* text = nullptr;
    S::DeserializeStringW(cursor, &text);
    // The string read from the body is adopted by Take, not copied.
    m_text.Take(text);
    return true;
}

void C2IntMessage::Create(MessagePtr* out, int32_t id, int32_t a, int32_t b)
{
    *out = new C2IntMessage(id, a, b);
}
void C2IntMessage::Get2IntData(int32_t* a, int32_t* b) const
{
    // Any null pointer leaves both outputs unwritten.
    if (!a || !b)
        return;
    *a = m_a;
    *b = m_b;
}
void C2IntMessage::SerializeContent(CWriteCursor& cursor)
{
    S::SerializeInt(cursor, m_a);
    S::SerializeInt(cursor, m_b);
}
bool C2IntMessage::DeserializeContent(CReadCursor& cursor)
{
    // Reads a then b, the order SerializeContent writes them.
    m_a = S::DeserializeInt(cursor);
    m_b = S::DeserializeInt(cursor);
    return true;
}

void C3IntMessage::Create(MessagePtr* out, int32_t id, int32_t a, int32_t b, int32_t c)
{
    *out = new C3IntMessage(id, a, b, c);
}
void C3IntMessage::Get3IntData(int32_t* a, int32_t* b, int32_t* c) const
{
    // Any null pointer leaves all three outputs unwritten.
    if (!a || !b || !c)
        return;
    *a = m_a;
    *b = m_b;
    *c = m_c;
}
void C3IntMessage::SerializeContent(CWriteCursor& cursor)
{
    S::SerializeInt(cursor, m_a);
    S::SerializeInt(cursor, m_b);
    S::SerializeInt(cursor, m_c);
}
bool C3IntMessage::DeserializeContent(CReadCursor& cursor)
{
    m_a = S::DeserializeInt(cursor);
    m_b = S::DeserializeInt(cursor);
    m_c = S::DeserializeInt(cursor);
    return true;
}

C5DMessage::C5DMessage(int32_t id, double a, double b, double c, double d, double e)
    : CAsyncMessageBase(id), m_values{a, b, c, d, e}
{}
void C5DMessage::Create(MessagePtr* out, int32_t id, double a, double b, double c, double d, double e)
{
    *out = new C5DMessage(id, a, b, c, d, e);
}
void C5DMessage::Get5DData(double* a, double* b, double* c, double* d, double* e) const
{
    if (!a || !b || !c || !d || !e)
        return;
    *a = m_values[0];
    *b = m_values[1];
    *c = m_values[2];
    *d = m_values[3];
    *e = m_values[4];
}
void C5DMessage::SerializeContent(CWriteCursor& cursor)
{
    // Five doubles in index order, a first.
    for (double v : m_values)
        S::SerializeDouble(cursor, v);
}
bool C5DMessage::DeserializeContent(CReadCursor& cursor)
{
    for (double& v : m_values)
        v = S::DeserializeDouble(cursor);
    return true;
}

void C1i1bMessage::Create(MessagePtr* out, int32_t id, int32_t value, bool flag)
{
    *out = new C1i1bMessage(id, value, flag);
}
void C1i1bMessage::Get1i1bData(int32_t* value, bool* flag) const
{
    if (!value || !flag)
        return;
    *value = m_value;
    *flag = m_flag;
}
void C1i1bMessage::SerializeContent(CWriteCursor& cursor)
{
    // The int comes before the boolean, and DeserializeContent reads them in the same order.
    S::SerializeInt(cursor, m_value);
    S::SerializeBoolean(cursor, m_flag);
}
bool C1i1bMessage::DeserializeContent(CReadCursor& cursor)
{
    m_value = S::DeserializeInt(cursor);
    m_flag = S::DeserializeBoolean(cursor);
    return true;
}

// --- values with text -------------------------------------------------------

void C1i1StringMessage::CreateW(MessagePtr* out, int32_t id, int32_t value, const char16_t* text)
{
    *out = new C1i1StringMessage(id, value, text);
}
void C1i1StringMessage::CreateA(MessagePtr* out, int32_t id, int32_t value, const char* text)
{
    std::unique_ptr<char16_t[]> wide(ToWide(text));
    *out = new C1i1StringMessage(id, value, wide.get());
}
uint32_t C1i1StringMessage::GetContentSize()
{
    // The 4 counts the int written before the string.
    return 4 + S::GetStringSizeW(m_text.Get());
}
void C1i1StringMessage::SerializeContent(CWriteCursor& cursor)
{
    S::SerializeInt(cursor, m_value);
    S::SerializeStringW(cursor, m_text.Get());
}
bool C1i1StringMessage::DeserializeContent(CReadCursor& cursor)
{
    m_value = S::DeserializeInt(cursor);
    char16_t* text = nullptr;
    S::DeserializeStringW(cursor, &text);
    m_text.Take(text);
    return true;
}

void C2i1bStringMessage::CreateW(MessagePtr* out, int32_t id, int32_t a, int32_t b, int32_t c, bool flag,
                                 const char16_t* text)
{
    *out = new C2i1bStringMessage(id, a, b, c, flag, text);
}
void C2i1bStringMessage::CreateA(MessagePtr* out, int32_t id, int32_t a, int32_t b, int32_t c, bool flag,
                                 const char* text)
{
    std::unique_ptr<char16_t[]> wide(ToWide(text));
    *out = new C2i1bStringMessage(id, a, b, c, flag, wide.get());
}
uint32_t C2i1bStringMessage::GetContentSize()
{
    // Three 4-byte ints, 1 for the boolean, then the string; the sum must equal what
    // SerializeContent writes.
    return 4 + 4 + 4 + 1 + S::GetStringSizeW(m_text.Get());
}
void C2i1bStringMessage::SerializeContent(CWriteCursor& cursor)
{
    S::SerializeInt(cursor, m_a);
    S::SerializeInt(cursor, m_b);
    S::SerializeInt(cursor, m_c);
    S::SerializeBoolean(cursor, m_flag);
    S::SerializeStringW(cursor, m_text.Get());
}
bool C2i1bStringMessage::DeserializeContent(CReadCursor& cursor)
{
    m_a = S::DeserializeInt(cursor);
    m_b = S::DeserializeInt(cursor);
    m_c = S::DeserializeInt(cursor);
    m_flag = S::DeserializeBoolean(cursor);
    char16_t* text = nullptr;
    S::DeserializeStringW(cursor, &text);
    m_text.Take(text);
    return true;
}
void C2i1bStringMessage::Get2i1bStringDataW(int32_t* a, int32_t* b, int32_t* c, bool* flag, char16_t* text, int n) const
{
    // Any null out pointer, text included, leaves every output unwritten.
    if (!a || !b || !c || !flag || !text)
        return;
    *a = m_a;
    *b = m_b;
    *c = m_c;
    *flag = m_flag;
    // The numbers are set before n is checked, so n <= 0 still returns them but writes no text.
    if (n <= 0)
        return;
    // A message without text copies an empty string.
    StringNCopyW(text, m_text.Get() ? m_text.Get() : u"", static_cast<uint32_t>(n));
}
void C2i1bStringMessage::Get2i1bStringDataA(int32_t* a, int32_t* b, int32_t* c, bool* flag, char* text, int n) const
{
    if (!a || !b || !c || !flag || !text)
        return;
    *a = m_a;
    *b = m_b;
    *c = m_c;
    *flag = m_flag;
    if (n <= 0)
        return;
    char* narrow = nullptr;
    // Converted afresh on each call and freed by owner, unlike the cached narrow copy of
    // CMessageText.
    UnicodeToMultiByte(m_text.Get(), &narrow);
    std::unique_ptr<char[]> owner(narrow);
    // strncpy on purpose: exactly n bytes, no terminator for a text of n or more.
    std::strncpy(text, narrow ? narrow : "", static_cast<size_t>(n));
}

// --- buffers ----------------------------------------------------------------

CBuf2UCMessage::CBuf2UCMessage(int32_t id, const unsigned char* data, int32_t length, uint8_t x, uint8_t y)
    : CAsyncMessageBase(id), m_x(x), m_y(y)
{
    // The bytes are copied, so data may be released once construction is done.
    m_buffer.Set(data, length);
}
void CBuf2UCMessage::Create(MessagePtr* out, int32_t id, const unsigned char* data, int32_t length, uint8_t x,
                            uint8_t y)
{
    *out = new CBuf2UCMessage(id, data, length, x, y);
}
uint32_t CBuf2UCMessage::GetContentSize()
{
    // The memory buffer, then the 4-byte repeated length, then 2 bytes for x and y.
    return S::GetMemoryBufferSize(AsChars(m_buffer), m_buffer.length) + 4 + 2;
}
void CBuf2UCMessage::SerializeContent(CWriteCursor& cursor)
{
    S::SerializeMemoryBuffer(cursor, AsChars(m_buffer), m_buffer.length);
    S::SerializeInt(cursor, m_buffer.length);
    S::SerializeUnsignedByte(cursor, m_x);
    S::SerializeUnsignedByte(cursor, m_y);
}
bool CBuf2UCMessage::DeserializeContent(CReadCursor& cursor)
{
    // A refused buffer stops here before x and y are read, and the content is rejected.
    if (!ReadCheckedBuffer(cursor, &m_buffer))
        return false;
    m_x = S::DeserializeUnsignedByte(cursor);
    m_y = S::DeserializeUnsignedByte(cursor);
    return true;
}
void CBuf2UCMessage::GetBuf2UCData(unsigned char* data, int32_t* length, uint8_t* x, uint8_t* y) const
{
    // x and y are written only after the buffer is copied, never on a size query.
    if (!CopyBufferOut(m_buffer, data, length))
        return;
    if (x && y) {
        *x = m_x;
        *y = m_y;
    }
}

C2IBufMessage::C2IBufMessage(int32_t id, int32_t a, int32_t b, const unsigned char* data, int32_t length)
    : CAsyncMessageBase(id), m_a(a), m_b(b)
{
    m_buffer.Set(data, length);
}
void C2IBufMessage::Create(MessagePtr* out, int32_t id, int32_t a, int32_t b, const unsigned char* data, int32_t length)
{
    *out = new C2IBufMessage(id, a, b, data, length);
}
uint32_t C2IBufMessage::GetContentSize()
{
    // 8 for the two ints before the buffer, 4 for the repeated length after it.
    return 8 + S::GetMemoryBufferSize(AsChars(m_buffer), m_buffer.length) + 4;
}
void C2IBufMessage::SerializeContent(CWriteCursor& cursor)
{
    S::SerializeInt(cursor, m_a);
    S::SerializeInt(cursor, m_b);
    S::SerializeMemoryBuffer(cursor, AsChars(m_buffer), m_buffer.length);
    S::SerializeInt(cursor, m_buffer.length);
}
bool C2IBufMessage::DeserializeContent(CReadCursor& cursor)
{
    m_a = S::DeserializeInt(cursor);
    m_b = S::DeserializeInt(cursor);
    return ReadCheckedBuffer(cursor, &m_buffer);
}
void C2IBufMessage::Get2IBufData(int32_t* a, int32_t* b, unsigned char* data, int32_t* length) const
{
    // Unlike GetBuf2UCData, a and b are written even on a size query.
    if (a)
        *a = m_a;
    if (b)
        *b = m_b;
    // The copy result is dropped; on a size query the caller learns the length through *length.
    CopyBufferOut(m_buffer, data, length);
}

// --- tool, variable ints, lists ---------------------------------------------

CToolMessage::CToolMessage(int32_t id, int32_t a, int32_t b, uint32_t c, float d, uint32_t e, float f, int32_t g)
    : CAsyncMessageBase(id), m_a(a), m_b(b), m_c(c), m_d(d), m_e(e), m_f(f), m_g(g)
{}
void CToolMessage::Create(MessagePtr* out, int32_t id, int32_t a, int32_t b, uint32_t c, float d, uint32_t e, float f,
                          int32_t g)
{
    *out = new CToolMessage(id, a, b, c, d, e, f, g);
}
void CToolMessage::GetToolData(int32_t* a, int32_t* b, uint32_t* c, float* d, uint32_t* e, float* f, int32_t* g) const
{
    // All seven pointers must be non-null, or nothing is written.
    if (!a || !b || !c || !d || !e || !f || !g)
        return;
    *a = m_a;
    *b = m_b;
    *c = m_c;
    *d = m_d;
    *e = m_e;
    *f = m_f;
    *g = m_g;
}
void CToolMessage::SerializeContent(CWriteCursor& cursor)
{
    S::SerializeInt(cursor, m_a);
    S::SerializeInt(cursor, m_b);
    // c and e are uint32 values, so they go through the UnsignedLong routines.
    S::SerializeUnsignedLong(cursor, m_c);
    S::SerializeFloat(cursor, m_d);
    S::SerializeUnsignedLong(cursor, m_e);
    S::SerializeFloat(cursor, m_f);
    S::SerializeInt(cursor, m_g);
}
bool CToolMessage::DeserializeContent(CReadCursor& cursor)
{
    m_a = S::DeserializeInt(cursor);
    m_b = S::DeserializeInt(cursor);
    m_c = S::DeserializeUnsignedLong(cursor);
    m_d = S::DeserializeFloat(cursor);
    m_e = S::DeserializeUnsignedLong(cursor);
    m_f = S::DeserializeFloat(cursor);
    m_g = S::DeserializeInt(cursor);
    return true;
}

CVariableIntMessage::CVariableIntMessage(int32_t id, int count, ...) : CAsyncMessageBase(id)
{
    va_list args;
    // count must match the number of ints passed after it.
    va_start(args, count);
    m_ints.SetFromArgs(count, &args);
    va_end(args);
}
void CVariableIntMessage::Create(MessagePtr* out, int32_t id, int count, ...)
{
    va_list args;
    va_start(args, count);
    // The list is built first so that the constructor can take it by move.
    CVariableInts ints;
    ints.SetFromArgs(count, &args);
    va_end(args);
    *out = new CVariableIntMessage(id, std::move(ints));
}
void CVariableIntMessage::GetVariableIntData(int count, ...) const
{
    va_list args;
    va_start(args, count);
    m_ints.GetData(count, &args);
    va_end(args);
}
bool CVariableIntMessage::DeserializeContent(CReadCursor& cursor)
{
    // Reads as many ints as this message already holds; short reads are caught by the cursor.
    m_ints.Deserialize(cursor);
    return true;
}

CBoardSettingsMessage::CBoardSettingsMessage(int32_t id, const BoardSettingsList* list) : CAsyncMessageBase(id)
{
    // A null list leaves m_list default-constructed.
    if (list)
        m_list = *list;
}
void CBoardSettingsMessage::Create(MessagePtr* out, int32_t id, const BoardSettingsList* list)
{
    *out = new CBoardSettingsMessage(id, list);
}
bool CBoardSettingsMessage::DeserializeContent(CReadCursor& cursor)
{
    // The board settings serializer's result decides whether the body is accepted.
    return CBoardSettingsSerializer::Deserialize(cursor, &m_list);
}

CVariableDataAsyncMessage::CVariableDataAsyncMessage(int32_t id, const CVariableData* data) : CAsyncMessageBase(id)
{
    // A null data pointer leaves m_data default-constructed.
    if (data)
        m_data = *data;
}
void CVariableDataAsyncMessage::Create(MessagePtr* out, int32_t id, const CVariableData* data)
{
    *out = new CVariableDataAsyncMessage(id, data);
}

CRegistrationMessage::CRegistrationMessage(int32_t value)
    : CAsyncMessageBase(CMessageConstants::REGISTRATION_MESSAGE_ID), m_value(value)
{}
void CRegistrationMessage::Create(MessagePtr* out, int32_t value)
{
    *out = new CRegistrationMessage(value);
}
void CRegistrationMessage::SerializeContent(CWriteCursor& cursor)
{
    S::SerializeInt(cursor, m_value);
}
bool CRegistrationMessage::DeserializeContent(CReadCursor& cursor)
{
    m_value = S::DeserializeInt(cursor);
    return true;
}

// --- blocking kinds ---------------------------------------------------------

void CEmptyRequestMessage::Create(MessagePtr* out, int32_t id, int32_t responseId)
{
    *out = new CEmptyRequestMessage(id, responseId);
}

// blockingId is written as the extra header, where CMessageUtils::DecodeBlockingID reads it back
// at offset 5.
void CEmptyResponseMessage::Create(MessagePtr* out, int32_t id, uint32_t blockingId)
{
    *out = new CEmptyResponseMessage(id, blockingId);
}

CVariableIntResponseMessage::CVariableIntResponseMessage(int32_t id, uint32_t blockingId, int count, ...)
    : CBlockingResponseMessageBase(id, blockingId)
{
    va_list args;
    va_start(args, count);
    m_ints.SetFromArgs(count, &args);
    va_end(args);
}
void CVariableIntResponseMessage::Create(MessagePtr* out, int32_t id, uint32_t blockingId, int count, ...)
{
    va_list args;
    va_start(args, count);
    CVariableInts ints;
    ints.SetFromArgs(count, &args);
    va_end(args);
    *out = new CVariableIntResponseMessage(id, blockingId, std::move(ints));
}
void CVariableIntResponseMessage::GetVariableIntData(int count, ...) const
{
    va_list args;
    va_start(args, count);
    m_ints.GetData(count, &args);
    va_end(args);
}
bool CVariableIntResponseMessage::DeserializeContent(CReadCursor& cursor)
{
    // Reads the stored count of ints, as the async variable-int message does.
    m_ints.Deserialize(cursor);
    return true;
}

CBoardSettingsResponseMessage::CBoardSettingsResponseMessage(int32_t id, uint32_t blockingId,
                                                             const BoardSettingsList* list)
    : CBlockingResponseMessageBase(id, blockingId)
{
    if (list)
        m_list = *list;
}
void CBoardSettingsResponseMessage::Create(MessagePtr* out, int32_t id, uint32_t blockingId,
                                           const BoardSettingsList* list)
{
    *out = new CBoardSettingsResponseMessage(id, blockingId, list);
}
bool CBoardSettingsResponseMessage::DeserializeContent(CReadCursor& cursor)
{
    // As in the async board settings message, the serializer's result decides acceptance.
    return CBoardSettingsSerializer::Deserialize(cursor, &m_list);
}
