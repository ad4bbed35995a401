#include "converter/LegacySerializer.h"

#include "converter/BigEndian.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace ZRK {

namespace {

// A float's part as the format stores it: truncated toward zero and held to
// the signed 16-bit range, the only one the format has room for (NaN is 0).
SHORT TruncateToShort(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<SHORT>(std::clamp(std::trunc(value), -32768.0, 32767.0));
}

// The end of the UTF-16 form that follows a zero byte and the byte-order mark
// FF FE, or npos when the bytes hold only the 8-bit form. The search stops
// before the last byte, as the stored form was always read.
size_t FindUtf16Form(const std::vector<BYTE>& bytes, size_t count)
{
    for (size_t i = 0; i + 1 < count; ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0xFF && bytes[i + 2] == 0xFE)
            return i + 3;
    }
    return std::string::npos;
}

} // namespace

LONG CSerializer::PutByte(BYTE value)
{
    return Send(&value, 1);
}

LONG CSerializer::PutWord(WORD value)
{
    const BYTE bytes[2] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8)};
    return Send(bytes, 2);
}

LONG CSerializer::PutDWord(DWORD value)
{
    return PutWord(static_cast<WORD>(value >> 16)) + PutWord(static_cast<WORD>(value));
}

LONG CSerializer::PutDate(DATE value)
{
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    BYTE bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<BYTE>(bits >> (8 * i));
    return Send(bytes, 8);
}

LONG CSerializer::PutPoint(tagPOINT point)
{
    return PutWord(static_cast<WORD>(point.x)) + PutWord(static_cast<WORD>(point.y));
}

LONG CSerializer::PutRect(tagRECT rect)
{
    return PutWord(static_cast<WORD>(rect.left)) + PutWord(static_cast<WORD>(rect.top)) +
           PutWord(static_cast<WORD>(rect.right)) + PutWord(static_cast<WORD>(rect.bottom));
}

LONG CSerializer::PutFloat(float value)
{
    const double whole = std::trunc(static_cast<double>(value));
    const double fraction = std::isfinite(value) ? (static_cast<double>(value) - whole) * kFractionUnits : 0.0;
    return PutWord(static_cast<WORD>(TruncateToShort(whole))) + PutWord(static_cast<WORD>(TruncateToShort(fraction)));
}

LONG CSerializer::PutFloatPoint(CFloatPoint point)
{
    return PutFloat(point.x) + PutFloat(point.y);
}

LONG CSerializer::PutColor(COLORREF colour)
{
    const BYTE bytes[4] = {GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
    return Send(bytes, 4);
}

LONG CSerializer::PutString(const char* pText)
{
    const LONG nLength = pText ? static_cast<LONG>(std::min<size_t>(std::strlen(pText), kMaxStringBytes)) : 0;
    PutWord(static_cast<WORD>(nLength));
    Send(reinterpret_cast<const BYTE*>(pText), nLength);
    return nLength + 2;
}

LONG CSerializer::Send(const BYTE* pData, LONG nCount)
{
    if (nCount <= 0)
        return 0;
    // Not examined: a stream serializer throws when the write fails, and the
    // count is the size of the form, from which callers add up record sizes.
    Write(pData, nCount);
    return nCount;
}

LONG CSerializer::PutBytes(const BYTE* pData, LONG nCount)
{
    return Send(pData, nCount);
}

BYTE CSerializer::GetByte()
{
    BYTE value = 0;
    GetBytes(&value, 1);
    return value;
}

WORD CSerializer::GetWord()
{
    BYTE bytes[2] = {};
    GetBytes(bytes, 2);
    return static_cast<WORD>(bytes[0] | (bytes[1] << 8));
}

DWORD CSerializer::GetDWord()
{
    const DWORD high = GetWord();
    return (high << 16) | GetWord();
}

DATE CSerializer::GetDate()
{
    BYTE bytes[8] = {};
    GetBytes(bytes, 8);
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | bytes[i];
    return std::bit_cast<DATE>(bits);
}

tagPOINT CSerializer::GetPoint()
{
    tagPOINT point;
    point.x = GetShort();
    point.y = GetShort();
    return point;
}

tagRECT CSerializer::GetRect()
{
    tagRECT rect;
    rect.left = GetShort();
    rect.top = GetShort();
    rect.right = GetShort();
    rect.bottom = GetShort();
    return rect;
}

float CSerializer::GetFloat()
{
    const SHORT whole = GetShort();
    const SHORT fraction = GetShort();
    return static_cast<float>(whole) + static_cast<float>(fraction) / kFractionUnits;
}

CFloatPoint CSerializer::GetFloatPoint()
{
    CFloatPoint point;
    point.x = GetFloat();
    point.y = GetFloat();
    return point;
}

COLORREF CSerializer::GetColor()
{
    BYTE bytes[4] = {};
    GetBytes(bytes, 4);
    return RGB(bytes[0], bytes[1], bytes[2]);
}

void CSerializer::GetBytes(BYTE* pData, LONG nCount)
{
    if (nCount <= 0)
        return;
    // Not examined: a stream serializer throws when the read fails, and a
    // short read has left the missing bytes zero.
    Read(pData, nCount);
}

void CSerializer::GetString(CAtlString& text)
{
    const size_t nLength = GetWord();
    // Two zero bytes after the data end either form of the text.
    std::vector<BYTE> bytes(nLength + 2, 0);
    GetBytes(bytes.data(), static_cast<LONG>(nLength));

    const size_t utf16 = FindUtf16Form(bytes, nLength);
    if (utf16 == std::string::npos) {
        text = CAtlString(reinterpret_cast<const char*>(bytes.data()));
        return;
    }
    std::u16string units;
    for (size_t i = utf16; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    text = CAtlString(units.c_str(), static_cast<int>(units.size()));
}

void CSerializer::GetString(char*& pText)
{
    const LONG nLength = GetWord();
    pText = new char[static_cast<size_t>(nLength) + 1];
    std::memset(pText, 0, static_cast<size_t>(nLength) + 1);
    GetBytes(reinterpret_cast<BYTE*>(pText), nLength);
}

LONG CSerializer::PutByte_ToBuffer(BYTE* pBuffer, BYTE value)
{
    pBuffer[0] = value;
    return 1;
}

LONG CSerializer::PutWord_ToBuffer(BYTE* pBuffer, WORD value)
{
    pBuffer[0] = static_cast<BYTE>(value >> 8);
    pBuffer[1] = static_cast<BYTE>(value);
    return 2;
}

LONG CSerializer::PutDWord_ToBuffer(BYTE* pBuffer, DWORD value)
{
    WriteBigEndian32(pBuffer, value);
    return 4;
}

LONG CSerializer::PutRect_ToBuffer(BYTE* pBuffer, tagRECT rect)
{
    PutWord_ToBuffer(pBuffer, static_cast<WORD>(rect.left));
    PutWord_ToBuffer(pBuffer + 2, static_cast<WORD>(rect.top));
    PutWord_ToBuffer(pBuffer + 4, static_cast<WORD>(rect.right));
    PutWord_ToBuffer(pBuffer + 6, static_cast<WORD>(rect.bottom));
    return 8;
}

LONG CSerializer::PutString_ToBuffer(BYTE* pBuffer, const char* pText)
{
    const LONG nLength = pText ? static_cast<LONG>(std::min<size_t>(std::strlen(pText), kMaxStringBytes)) : 0;
    PutWord_ToBuffer(pBuffer, static_cast<WORD>(nLength));
    if (nLength > 0)
        std::memcpy(pBuffer + 2, pText, static_cast<size_t>(nLength));
    return nLength + 2;
}

} // namespace ZRK
