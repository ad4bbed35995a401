// The payload message classes: each carries a fixed list of typed values,
// written in the order given by its SerializeContent.
#pragma once

#include "SocketLib/BoardSettings.h"
#include "SocketLib/MessageBase.h"
#include "SocketLib/VariableData.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

using MessagePtr = COrvelPointer<MessageIntf>;

// A message of any kind with nothing after its header.
template <class Base>
class TEmptyContentMessage : public Base
{
public:
    using Base::Base;

protected:
    // Reports no content bytes, writes nothing and succeeds without reading the cursor, so a
    // message of this kind is its header alone. Being a template over the base lets the async,
    // blocking-request and blocking-response kinds share this one empty body.
    uint32_t GetContentSize() override { return 0; }
    void SerializeContent(CWriteCursor&) override {}
    bool DeserializeContent(CReadCursor&) override { return true; }
};

// An async message that carries only its id; the template gives it its empty content.
class CEmptyMessage : public TEmptyContentMessage<CAsyncMessageBase>
{
public:
    explicit CEmptyMessage(int32_t id) : TEmptyContentMessage(id) {}
    static void Create(MessagePtr* out, int32_t id);
};

// An async message carrying one signed 32-bit value.
class CIntMessage : public CAsyncMessageBase
{
public:
    CIntMessage(int32_t id, int32_t value) : CAsyncMessageBase(id), m_value(value) {}
    static void Create(MessagePtr* out, int32_t id, int32_t value);
    int32_t GetInt() const { return m_value; }

protected:
    // Four bytes, the width of the one int32_t in m_value.
    uint32_t GetContentSize() override { return 4; }
    void SerializeContent(CWriteCursor& cursor) override;
    bool DeserializeContent(CReadCursor& cursor) override;

private:
    int32_t m_value;
};

// An async message carrying one bool.
class CBooleanMessage : public CAsyncMessageBase
{
public:
    CBooleanMessage(int32_t id, bool value) : CAsyncMessageBase(id), m_value(value) {}
    static void Create(MessagePtr* out, int32_t id, bool value);
    bool GetBoolean() const { return m_value; }

protected:
    // One byte of content for the single bool in m_value.
    uint32_t GetContentSize() override { return 1; }
    void SerializeContent(CWriteCursor& cursor) override;
    bool DeserializeContent(CReadCursor& cursor) override;

private:
    bool m_value;
};

// Owned UTF-16 text with a locale multibyte copy made on first request.
class CMessageText
{
public:
    // A null text is the default, so a CMessageText can be built empty and filled later with Set
    // or Take.
    explicit CMessageText(const char16_t* text = nullptr) { Set(text); }
    void Set(const char16_t* text);
    // The adopted array goes into m_wide, a unique_ptr to an array, which releases it with
    // delete[]; that is why the text must come from array new and not from malloc or a single new.
    void Take(char16_t* text); // adopts an array-new text
    const char16_t* Get() const { return m_wide.get(); }
    // Not const because the multibyte copy is kept in m_narrow once it is made, so later calls can
    // reuse it.
    const char* GetA();

private:
    std::unique_ptr<char16_t[]> m_wide;
    // Stays empty until GetA is first called.
    std::unique_ptr<char[]> m_narrow;
};

// An async message carrying one UTF-16 text.
class CStringMessage : public CAsyncMessageBase
{
public:
    CStringMessage(int32_t id, const char16_t* text) : CAsyncMessageBase(id), m_text(text) {}
    // The plain factory forwards to CreateW, so the default form takes UTF-16 text; CreateA is the
    // entry point for a narrow string.
    static void Create(MessagePtr* out, int32_t id, const char16_t* text) { CreateW(out, id, text); }
    static void CreateW(MessagePtr* out, int32_t id, const char16_t* text);
    static void CreateA(MessagePtr* out, int32_t id, const char* text);
    const char16_t* GetStringW() const { return m_text.Get(); }
    // Not const, like CMessageText::GetA, which it calls and which may build the narrow copy on
    // this call.
    const char* GetStringA() { return m_text.GetA(); }

protected:
    // Declared out of line because, unlike the fixed-size messages, the size depends on the stored
    // text.
    uint32_t GetContentSize() override;
    void SerializeContent(CWriteCursor& cursor) override;
    bool DeserializeContent(CReadCursor& cursor) override;

private:
    CMessageText m_text;
};

class C2IntMessage : public CAsyncMessageBase
{
public:
    C2IntMessage(int32_t id, int32_t a, int32_t b) : CAsyncMessageBase(id), m_a(a), m_b(b) {}
    static void Create(MessagePtr* out, int32_t id, int32_t a, int32_t b);
    void Get2IntData(int32_t* a, int32_t* b) const;

protected:
    // Eight bytes: two four-byte ints, m_a then m_b.
    uint32_t GetContentSize() override { return 8; }
    void SerializeContent(CWriteCursor& cursor) override;
    bool DeserializeContent(CReadCursor& cursor) override;

private:
    int32_t m_a, m_b;
};

class C3IntMessage : public CAsyncMessageBase
{
public:
    C3IntMessage(int32_t id, int32_t a, int32_t b, int32_t c) : CAsyncMessageBase(id), m_a(a), m_b(b), m_c(c) {}
    static void Create(MessagePtr* out, int32_t id, int32_t a, int32_t b, int32_t c);
    void Get3IntData(int32_t* a, int32_t* b, int32_t* c) const;

protected:
    // Twelve bytes: three four-byte ints.
    uint32_t GetContentSize() override { return 12; }
    void SerializeContent(CWriteCursor& cursor) override;
    bool DeserializeContent(CReadCursor& cursor) override;

private:
    int32_t m_a, m_b, m_c;
};

class C5DMessage : public CAsyncMessageBase
{
public:
    C5DMessage(int32_t id, double a, double b, double c, double d, double e);
    static void Create(MessagePtr* out, int32_t id, double a, double b, double c, double d, double e);
    void Get5DData(double* a, double* b, double* c, double* d, double* e) const;

protected:
    // Forty bytes: five eight-byte doubles held in m_values.
    uint32_t GetContentSize() override { return 40; }
    void SerializeContent(CWriteCursor& cursor) override;
    bool DeserializeContent(CReadCursor& cursor) override;

private:
    double m_values[5];
};

class C1i1bMessage : public CAsyncMessageBase
{
public:
    C1i1bMessage(int32_t id, int32_t value, bool flag) : CAsyncMessageBase(id), m_value(value), m_flag(flag) {}
    static void Create(MessagePtr* out, int32_t id, int32_t value, bool flag);
    void Get1i1bData(int32_t* value, bool* flag) const;

protected:
    // Five bytes: the four-byte int followed by the one-byte flag, the same one-byte width a bool
    // has in CBooleanMessage.
    uint32_t GetContentSize() override { return 5; }
    void SerializeContent(CWriteCursor& cursor) override;
    bool DeserializeContent(CReadCursor& cursor) override;

private:
    int32_t m_value;
    bool m_flag;
};

// An async message carrying one int and one UTF-16 text.
class C1i1StringMessage : public CAsyncMessageBase
{
public:
    C1i1StringMessage(int32_t id, int32_t value, const char16_t* text)
        : CAsyncMessageBase(id), m_value(value), m_text(text)
    {}
    // Like CStringMessage::Create, this forwards to CreateW, so UTF-16 is the default text form.
    static void Create(MessagePtr* out, int32_t id, int32_t value, const char16_t* text)
    {
        CreateW(out, id, value, text);
    }
    static void CreateW(MessagePtr* out, int32_t id, int32_t value, const char16_t* text);
    static void CreateA(MessagePtr* out, int32_t id, int32_t value, const char* text);
    int32_t GetInt1() const { return m_value; }
    const char16_t* GetStringW() const { return m_text.Get(); }
    // Not const because the narrow copy may be built on this call.
    const char* GetStringA() { return m_text.GetA(); }

protected:
    // Out of line because the size depends on the stored text.
    uint32_t GetContentSize() override;
    void SerializeContent(CWriteCursor& cursor) override;
    bool DeserializeContent(CReadCursor& cursor) override;

private:
    int32_t m_value;
    CMessageText m_text;
};

// Holds three ints, a flag and a text, even though the name counts two ints.
class C2i1bStringMessage : public CAsyncMessageBase
{
public:
    C2i1bStringMessage(int32_t id, int32_t a, int32_t b, int32_t c, bool flag, const char16_t* text)
        : CAsyncMessageBase(id), m_a(a), m_b(b), m_c(c), m_flag(flag), m_text(text)
    {}
    // Forwards to CreateW, so UTF-16 is the default text form.
    static void Create(MessagePtr* out, int32_t id, int32_t a, int32_t b, int32_t c, bool flag, const char16_t* text)
    {
        CreateW(out, id, a, b, c, flag, text);
    }
    static void CreateW(MessagePtr* out, int32_t id, int32_t a, int32_t b, int32_t c, bool flag, const char16_t* text);
    static void CreateA(MessagePtr* out, int32_t id, int32_t a, int32_t b, int32_t c, bool flag, const char* text);
    void Get2i1bStringDataW(int32_t* a, int32_t* b, int32_t* c, bool* flag, char16_t* text, int n) const;
    // The narrow form fills a char buffer of n elements, while the W form fills a char16_t buffer.
    void Get2i1bStringDataA(int32_t* a, int32_t* b, int32_t* c, bool* flag, char* text, int n) const;

protected:
    // Out of line because the size depends on the stored text.
    uint32_t GetContentSize() override;
    void SerializeContent(CWriteCursor& cursor) override;
    bool DeserializeContent(CReadCursor& cursor) override;

private:
    int32_t m_a, m_b, m_c;
    bool m_flag;
    CMessageText m_text;
};

// A stored byte buffer: a copy of the bytes (none for a null pointer or a
// length of 0) and the length as given.
struct CMessageBytes
{
    void Set(const unsigned char* data, int32_t length);
    std::unique_ptr<unsigned char[]> bytes;
    // Starts at 0, so a default CMessageBytes means no buffer until Set is called.
    int32_t length = 0;
};

// Carries a byte buffer plus two single-byte values, x and y.
class CBuf2UCMessage : public CAsyncMessageBase
{
public:
    CBuf2UCMessage(int32_t id, const unsigned char* data, int32_t length, uint8_t x, uint8_t y);
    static void Create(MessagePtr* out, int32_t id, const unsigned char* data, int32_t length, uint8_t x, uint8_t y);
    // With *length 0 or data null: *length receives the stored length.
    void GetBuf2UCData(unsigned char* data, int32_t* length, uint8_t* x, uint8_t* y) const;

protected:
    // Out of line because the size depends on the stored buffer length.
    uint32_t GetContentSize() override;
    void SerializeContent(CWriteCursor& cursor) override;
    bool DeserializeContent(CReadCursor& cursor) override;

private:
    CMessageBytes m_buffer;
    uint8_t m_x, m_y;
};

// Carries two ints followed by a byte buffer.
class C2IBufMessage : public CAsyncMessageBase
{
public:
    C2IBufMessage(int32_t id, int32_t a, int32_t b, const unsigned char* data, int32_t length);
    static void Create(MessagePtr* out, int32_t id, int32_t a, int32_t b, const unsigned char* data, int32_t length);
    void Get2IBufData(int32_t* a, int32_t* b, unsigned char* data, int32_t* length) const;

protected:
    // Out of line because the size depends on the stored buffer length.
    uint32_t GetContentSize() override;
    void SerializeContent(CWriteCursor& cursor) override;
    bool DeserializeContent(CReadCursor& cursor) override;

private:
    int32_t m_a, m_b;
    CMessageBytes m_buffer;
};

class CToolMessage : public CAsyncMessageBase
{
public:
    CToolMessage(int32_t id, int32_t a, int32_t b, uint32_t c, float d, uint32_t e, float f, int32_t g);
    static void Create(MessagePtr* out, int32_t id, int32_t a, int32_t b, uint32_t c, float d, uint32_t e, float f,
                       int32_t g);
    void GetToolData(int32_t* a, int32_t* b, uint32_t* c, float* d, uint32_t* e, float* f, int32_t* g) const;

protected:
    // Twenty-eight bytes: seven four-byte fields, taken in declaration order as a, b, c, d, e, f
    // and g.
    uint32_t GetContentSize() override { return 28; }
    void SerializeContent(CWriteCursor& cursor) override;
    bool DeserializeContent(CReadCursor& cursor) override;

private:
    int32_t m_a, m_b;
    uint32_t m_c;
    float m_d;
    uint32_t m_e;
    float m_f;
    int32_t m_g;
};

// The ints of a variable-int message; the count is agreed by message id and
// never sent.
class CVariableInts
{
public:
    // Reads count int values from the given argument list. The list is passed by pointer, so the
    // variadic constructor and Create can each hand over their own list.
    void SetFromArgs(int count, va_list* args);
    // Four bytes per stored int and no count prefix; for example, three ints give 12.
    uint32_t GetSize() const { return static_cast<uint32_t>(4 * m_values.size()); }
    void Serialize(CWriteCursor& cursor) const;
    // Returns nothing, so deciding whether the read succeeded is left to the owning message's
    // DeserializeContent.
    void Deserialize(CReadCursor& cursor);
    void GetData(int count, va_list* args) const;
    // Returns a reference into this object, so it is valid only while the CVariableInts lives.
    const std::vector<int32_t>& Values() const { return m_values; }

private:
    std::vector<int32_t> m_values;
};

class CVariableIntMessage : public CAsyncMessageBase
{
public:
    // After count come count int arguments, which are gathered into m_ints through
    // CVariableInts::SetFromArgs.
    CVariableIntMessage(int32_t id, int count, ...);
    static void Create(MessagePtr* out, int32_t id, int count, ...);
    // Writes to the count int pointers when count equals the stored number.
    void GetVariableIntData(int count, ...) const;

protected:
    // The factory's form; taking the values already collected keeps a
    // literal 0 among the ints from choosing it over the variadic form.
    CVariableIntMessage(int32_t id, CVariableInts ints) : CAsyncMessageBase(id), m_ints(std::move(ints)) {}
    // Grows with the number of ints: two stored ints give 8.
    uint32_t GetContentSize() override { return m_ints.GetSize(); }
    void SerializeContent(CWriteCursor& cursor) override { m_ints.Serialize(cursor); }
    bool DeserializeContent(CReadCursor& cursor) override;

private:
    CVariableInts m_ints;
};

// An async message carrying a BoardSettingsList.
class CBoardSettingsMessage : public CAsyncMessageBase
{
public:
    CBoardSettingsMessage(int32_t id, const BoardSettingsList* list);
    static void Create(MessagePtr* out, int32_t id, const BoardSettingsList* list);
    // Returns the list by value, so the caller gets its own copy and the message's list stays
    // untouched.
    BoardSettingsList GetData() const { return m_list; }

protected:
    // Both the size and the bytes come from CBoardSettingsSerializer, so this message and
    // CBoardSettingsResponseMessage share one content layout.
    uint32_t GetContentSize() override { return CBoardSettingsSerializer::GetSize(m_list); }
    void SerializeContent(CWriteCursor& cursor) override { CBoardSettingsSerializer::Serialize(cursor, m_list); }
    bool DeserializeContent(CReadCursor& cursor) override;

private:
    BoardSettingsList m_list;
};

class CVariableDataAsyncMessage : public CAsyncMessageBase
{
public:
    CVariableDataAsyncMessage(int32_t id, const CVariableData* data);
    static void Create(MessagePtr* out, int32_t id, const CVariableData* data);
    // The reference stays valid only while this message lives.
    const CVariableData& GetVariableData() const { return m_data; }

protected:
    // Size, writing and reading are all delegated to CVariableData. Its Deserialize result is
    // passed straight back as this message's success.
    uint32_t GetContentSize() override { return m_data.GetSerializedSize(); }
    void SerializeContent(CWriteCursor& cursor) override { m_data.Serialize(cursor); }
    bool DeserializeContent(CReadCursor& cursor) override { return m_data.Deserialize(cursor); }

private:
    CVariableData m_data;
};

class CRegistrationMessage : public CAsyncMessageBase
{
public:
    // Takes no message id from the caller, unlike the other messages here; only the value is
    // given.
    explicit CRegistrationMessage(int32_t value);
    static void Create(MessagePtr* out, int32_t value);
    int32_t GetValue() const { return m_value; }

protected:
    // Four bytes, the single int32_t in m_value.
    uint32_t GetContentSize() override { return 4; }
    void SerializeContent(CWriteCursor& cursor) override;
    bool DeserializeContent(CReadCursor& cursor) override;

private:
    int32_t m_value;
};

class CEmptyRequestMessage : public TEmptyContentMessage<CBlockingRequestMessageBase>
{
public:
    // Passes both ids to the blocking-request base, and the template adds the empty content.
    CEmptyRequestMessage(int32_t id, int32_t responseId) : TEmptyContentMessage(id, responseId) {}
    static void Create(MessagePtr* out, int32_t id, int32_t responseId);
};

class CEmptyResponseMessage : public TEmptyContentMessage<CBlockingResponseMessageBase>
{
public:
    // The blockingId is unsigned, unlike the signed message id, and goes to the blocking-response
    // base unchanged.
    CEmptyResponseMessage(int32_t id, uint32_t blockingId) : TEmptyContentMessage(id, blockingId) {}
    static void Create(MessagePtr* out, int32_t id, uint32_t blockingId);
};

// The blocking-response counterpart of CVariableIntMessage, with the same count-free int layout.
class CVariableIntResponseMessage : public CBlockingResponseMessageBase
{
public:
    CVariableIntResponseMessage(int32_t id, uint32_t blockingId, int count, ...);
    static void Create(MessagePtr* out, int32_t id, uint32_t blockingId, int count, ...);
    void GetVariableIntData(int count, ...) const;

protected:
    // The factory's form, taking ints already collected, so a literal 0 among the ints cannot pick
    // it over the variadic constructor.
    CVariableIntResponseMessage(int32_t id, uint32_t blockingId, CVariableInts ints)
        : CBlockingResponseMessageBase(id, blockingId), m_ints(std::move(ints))
    {}
    // Four bytes per stored int, as in CVariableIntMessage.
    uint32_t GetContentSize() override { return m_ints.GetSize(); }
    void SerializeContent(CWriteCursor& cursor) override { m_ints.Serialize(cursor); }
    bool DeserializeContent(CReadCursor& cursor) override;

private:
    CVariableInts m_ints;
};

class CBoardSettingsResponseMessage : public CBlockingResponseMessageBase
{
public:
    CBoardSettingsResponseMessage(int32_t id, uint32_t blockingId, const BoardSettingsList* list);
    static void Create(MessagePtr* out, int32_t id, uint32_t blockingId, const BoardSettingsList* list);
    // Returns a copy of the stored list.
    BoardSettingsList GetData() const { return m_list; }

protected:
    // Uses the same CBoardSettingsSerializer layout as CBoardSettingsMessage.
    uint32_t GetContentSize() override { return CBoardSettingsSerializer::GetSize(m_list); }
    void SerializeContent(CWriteCursor& cursor) override { CBoardSettingsSerializer::Serialize(cursor, m_list); }
    bool DeserializeContent(CReadCursor& cursor) override;

private:
    BoardSettingsList m_list;
};
