// CSerializer: the one place that knows the byte forms of the older binary
// document (".zrk"). Every number, colour, string and shape of that format
// is written and read here, over two primitives that a subclass carries out
// on a stream or on a memory buffer.
//
// The format keeps its own byte orders, whatever the processor's:
//   WORD       2 bytes, low byte first
//   DWORD      its high WORD, then its low WORD (0x11223344 is 22 11 44 33)
//   colour     red, green, blue, then one unused byte (written 0)
//   date       the 8 bytes of the OLE date double, little-endian
//   point      two WORDs x, y; read back as signed 16-bit values
//   rectangle  four WORDs left, top, right, bottom; read back signed
//   float      a signed WORD integer part (truncated toward zero), then a
//              signed WORD fraction in 1/32000 (also truncated toward zero)
//   string     a WORD byte count n (at most 65535), then the n bytes
//
// The *_ToBuffer helpers write the same values fully big-endian into a
// caller's array that is large enough for them.
//
// Named in the ZRK namespace: the board connection has an unrelated
// CSerializer of its own, and a program may hold both.
#pragma once

#include "converter/FloatPoint.h"
#include "foundation/AtlString.h"
#include "foundation/Rect.h"
#include "foundation/VariantTime.h"
#include "foundation/WinTypes.h"

namespace ZRK {

class CSerializer
{
public:
    // The longest string the WORD length can count; longer text is cut.
    static constexpr LONG kMaxStringBytes = 0xFFFF;
    // The float's fraction is stored in these units.
    static constexpr float kFractionUnits = 32000.0f;

    // The two primitives. A read that delivers fewer bytes than asked leaves
    // the missing bytes zero, so a value read at the end of the data reads
    // as if the data went on with zero bytes.
    virtual HRESULT Write(const BYTE* pData, LONG nCount) = 0;
    virtual HRESULT Read(BYTE* pData, LONG nCount) = 0;
    virtual ~CSerializer() = default;
    // The kind: 1 for a buffer, 2 for a stream.
    virtual LONG IsA() const = 0;

    // Each returns the number of bytes it wrote.
    LONG PutByte(BYTE value);
    LONG PutWord(WORD value);
    LONG PutDWord(DWORD value);
    LONG PutDate(DATE value);
    LONG PutPoint(tagPOINT point);
    LONG PutRect(tagRECT rect);
    LONG PutFloat(float value);
    LONG PutFloatPoint(CFloatPoint point);
    LONG PutColor(COLORREF colour);
    // A null text is written as an empty one.
    LONG PutString(const char* pText);
    LONG Send(const BYTE* pData, LONG nCount);
    LONG PutBytes(const BYTE* pData, LONG nCount);

    BYTE GetByte();
    WORD GetWord();
    DWORD GetDWord();
    DATE GetDate();
    tagPOINT GetPoint();
    tagRECT GetRect();
    float GetFloat();
    CFloatPoint GetFloatPoint();
    COLORREF GetColor();
    void GetBytes(BYTE* pData, LONG nCount);
    // The stored bytes are an 8-bit text, optionally followed by a zero
    // byte, the byte-order mark FF FE and a UTF-16 form (low byte first);
    // that UTF-16 form wins when present. Both forms end at their first zero.
    void GetString(CAtlString& text);
    // The stored bytes with a terminating zero, in a new array (delete[])
    // that the caller owns.
    void GetString(char*& pText);

    static LONG PutByte_ToBuffer(BYTE* pBuffer, BYTE value);
    static LONG PutWord_ToBuffer(BYTE* pBuffer, WORD value);
    static LONG PutDWord_ToBuffer(BYTE* pBuffer, DWORD value);
    static LONG PutRect_ToBuffer(BYTE* pBuffer, tagRECT rect);
    static LONG PutString_ToBuffer(BYTE* pBuffer, const char* pText);

private:
    SHORT GetShort() { return static_cast<SHORT>(GetWord()); }
};

} // namespace ZRK
