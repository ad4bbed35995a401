#include "foundation/CodePages.h"

#include "Base/Utf8Text.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct CodePageName
{
    UINT nCodePage;
    const char* pszConverter;
};

// The Windows code pages with a well-defined ICU converter. ICU's own "cpNNNN"
// aliases are not used: several of them name IBM variants or the wrong byte
// order (its "cp1200" is big-endian), so the names are spelled out here.
constexpr CodePageName kCodePages[] = {
    {437, "ibm-437"},
    {737, "ibm-737"},
    {775, "ibm-775"},
    {850, "ibm-850"},
    {852, "ibm-852"},
    {855, "ibm-855"},
    {857, "ibm-857"},
    {860, "ibm-860"},
    {861, "ibm-861"},
    {862, "ibm-862"},
    {863, "ibm-863"},
    {864, "ibm-864"},
    {865, "ibm-865"},
    {866, "ibm-866"},
    {869, "ibm-869"},
    {874, "windows-874-2000"},
    {932, "windows-932"},
    {936, "windows-936-2000"},
    {949, "windows-949-2000"},
    {950, "windows-950-2000"},
    {1200, "UTF-16LE"},
    {1201, "UTF-16BE"},
    {1250, "windows-1250"},
    {1251, "windows-1251"},
    {1252, "windows-1252"},
    {1253, "windows-1253"},
    {1254, "windows-1254"},
    {1255, "windows-1255"},
    {1256, "windows-1256"},
    {1257, "windows-1257"},
    {1258, "windows-1258"},
    {10000, "macintosh"},
    {10006, "x-mac-greek"},
    {10007, "x-mac-cyrillic"},
    {10029, "x-mac-centraleurroman"},
    {10081, "x-mac-turkish"},
    {12000, "UTF-32LE"},
    {12001, "UTF-32BE"},
    {20127, "US-ASCII"},
    {20866, "KOI8-R"},
    {21866, "KOI8-U"},
    {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},
    {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"},
    {28603, "ISO-8859-13"},
    {28605, "ISO-8859-15"},
    {50220, "ISO-2022-JP"},
    {50225, "ISO-2022-KR"},
    {51932, "EUC-JP"},
    {51936, "GB2312"},
    {51949, "EUC-KR"},
    {52936, "HZ-GB-2312"},
    {54936, "GB18030"},
    {65000, "UTF-7"},
    {65001, "UTF-8"},
};

using ConverterPtr = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

// ICU's tables of the DOS pages are IBM's: its PC layout of the control
// characters (0x1A, 0x1C and 0x7F rotated), Greek mu for the micro sign, and
// a few characters Windows maps differently. Callers expect Windows' tables,
// so these pages run on ICU's table with Windows' bytes put back.
struct ByteFix
{
    unsigned char byte;
    char16_t unit;
};

constexpr ByteFix kControlLayout[] = {{0x1A, 0x001A}, {0x1C, 0x001C}, {0x7F, 0x007F}};
constexpr ByteFix kMicroSign[] = {{0xE6, 0x00B5}};
constexpr ByteFix kFixes852[] = {{0xAA, 0x00AC}};
constexpr ByteFix kFixes864[] = {{0x25, 0x066A}, {0xD7, 0xFEC1}, {0xD8, 0xFEC5}, {0xF1, 0x0651}};
constexpr ByteFix kFixes869[] = {{0x88, 0x00B7}, {0xEF, 0x0384}};

struct DosPage
{
    UINT nCodePage;
    std::vector<ByteFix> fixes;
};

const std::vector<DosPage>& DosPages()
{
    static const std::vector<DosPage> pages = [] {
        auto with = [](std::initializer_list<std::pair<const ByteFix*, size_t>> lists) {
            std::vector<ByteFix> fixes(std::begin(kControlLayout), std::end(kControlLayout));
            for (const auto& [first, count] : lists)
                fixes.insert(fixes.end(), first, first + count);
            return fixes;
        };
        const std::pair<const ByteFix*, size_t> micro{kMicroSign, std::size(kMicroSign)};
        return std::vector<DosPage>{
            {437, with({micro})},
            {737, with({})},
            {775, with({})},
            {850, with({})},
            {852, with({{kFixes852, std::size(kFixes852)}})},
            {855, with({})},
            {857, with({})},
            {860, with({micro})},
            {861, with({micro})},
            {862, with({micro})},
            {863, with({micro})},
            {864, with({{kFixes864, std::size(kFixes864)}})},
            {865, with({micro})},
            {866, with({})},
            {869, with({{kFixes869, std::size(kFixes869)}})},
        };
    }();
    return pages;
}

constexpr char16_t kNoCharacter = 0xFFFF;

// A single-byte page as two tables: the unit of every byte (kNoCharacter
// where the byte has none) and the byte of every unit it can encode.
struct ByteTable
{
    std::array<char16_t, 256> units{};
    std::unordered_map<char16_t, unsigned char> bytes;
};

ByteTable BuildDosTable(const DosPage& page)
{
    ByteTable table;
    table.units.fill(kNoCharacter);
    UErrorCode err = U_ZERO_ERROR;
    ConverterPtr cnv(ucnv_open(CodePageConverterName(page.nCodePage), &err), &ucnv_close);
    if (U_SUCCESS(err)) {
        ucnv_setToUCallBack(cnv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            UChar unit[2];
            err = U_ZERO_ERROR;
            ucnv_resetToUnicode(cnv.get());
            if (ucnv_toUChars(cnv.get(), unit, 2, &byte, 1, &err) == 1 && U_SUCCESS(err))
                table.units[static_cast<size_t>(b)] = unit[0];
        }
    }
    // ICU's characters stay encodable where Windows moved them, as Windows
    // itself encodes them by best fit; the page's own characters win.
    for (int b = 0; b < 256; ++b)
        if (table.units[static_cast<size_t>(b)] != kNoCharacter)
            table.bytes.emplace(table.units[static_cast<size_t>(b)], static_cast<unsigned char>(b));
    for (const ByteFix& fix : page.fixes)
        table.units[fix.byte] = fix.unit;
    for (int b = 0; b < 256; ++b)
        if (table.units[static_cast<size_t>(b)] != kNoCharacter)
            table.bytes[table.units[static_cast<size_t>(b)]] = static_cast<unsigned char>(b);
    return table;
}

// The table of a DOS page, or null for every other page.
const ByteTable* DosTable(UINT nCodePage)
{
    static const std::vector<std::pair<UINT, ByteTable>> tables = [] {
        std::vector<std::pair<UINT, ByteTable>> built;
        for (const DosPage& page : DosPages())
            built.emplace_back(page.nCodePage, BuildDosTable(page));
        return built;
    }();
    for (const auto& [number, table] : tables)
        if (number == nCodePage)
            return &table;
    return nullptr;
}

bool DecodeWithTable(const ByteTable& table, const char* pSrc, int nSrcLength, std::u16string& out)
{
    out.resize(static_cast<size_t>(nSrcLength));
    for (int i = 0; i < nSrcLength; ++i) {
        const char16_t unit = table.units[static_cast<unsigned char>(pSrc[i])];
        if (unit == kNoCharacter)
            return false;
        out[static_cast<size_t>(i)] = unit;
    }
    return true;
}

// One byte per character, "?" for what the page cannot hold (a surrogate
// pair being one character).
void EncodeWithTable(const ByteTable& table, const UChar* pSrc, int nSrcLength, std::string& out,
                     std::vector<int32_t>& offsets)
{
    out.clear();
    offsets.clear();
    for (int i = 0; i < nSrcLength; ++i) {
        const char16_t unit = pSrc[i];
        const auto found = table.bytes.find(unit);
        out.push_back(found != table.bytes.end() ? static_cast<char>(found->second) : '?');
        offsets.push_back(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < nSrcLength && pSrc[i + 1] >= 0xDC00 && pSrc[i + 1] <= 0xDFFF)
            ++i;
    }
}

ConverterPtr OpenConverter(UINT nCodePage)
{
    UErrorCode err = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(CodePageConverterName(nCodePage), &err);
    if (U_FAILURE(err)) {
        err = U_ZERO_ERROR;
        cnv = ucnv_open("UTF-8", &err);
    }
    return ConverterPtr(U_SUCCESS(err) ? cnv : nullptr, &ucnv_close);
}

bool IsUtf8(UINT nCodePage)
{
    return std::strcmp(CodePageConverterName(nCodePage), "UTF-8") == 0;
}

// Decodes the whole source; false when a byte is not valid in the code page.
bool Decode(UINT nCodePage, const char* pSrc, int nSrcLength, std::u16string& out)
{
    // UTF-8, the page of nearly every call, needs no converter object; it
    // accepts exactly what the converter accepts: no overlong forms, no
    // encoded surrogates, nothing above U+10FFFF.
    if (IsUtf8(nCodePage))
        return Utf8Text::ToUtf16(pSrc, static_cast<size_t>(nSrcLength), out, Utf8Text::eInvalidFails);
    if (const ByteTable* table = DosTable(nCodePage))
        return DecodeWithTable(*table, pSrc, nSrcLength, out);
    ConverterPtr cnv = OpenConverter(nCodePage);
    if (!cnv)
        return false;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    // A byte rarely yields more than a surrogate pair; should a converter
    // need more, the reported size is used for a second pass.
    out.resize(static_cast<size_t>(nSrcLength) * 2 + 1);
    for (int pass = 0; pass < 2; ++pass) {
        err = U_ZERO_ERROR;
        const int32_t n =
            ucnv_toUChars(cnv.get(), out.data(), static_cast<int32_t>(out.size()), pSrc, nSrcLength, &err);
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<size_t>(n) + 1);
            continue;
        }
        if (U_FAILURE(err))
            return false;
        out.resize(static_cast<size_t>(n));
        return true;
    }
    return false;
}

// Encodes the whole source, "?" for what the code page cannot hold; offsets
// receives, for every byte, the index of the unit its character began at.
bool Encode(UINT nCodePage, const UChar* pSrc, int nSrcLength, std::string& out, std::vector<int32_t>& offsets)
{
    if (const ByteTable* table = DosTable(nCodePage)) {
        EncodeWithTable(*table, pSrc, nSrcLength, out, offsets);
        return true;
    }
    ConverterPtr cnv = OpenConverter(nCodePage);
    if (!cnv)
        return false;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_setSubstString(cnv.get(), u"?", 1, &err);
    if (U_FAILURE(err)) {
        err = U_ZERO_ERROR;
        ucnv_setSubstChars(cnv.get(), "?", 1, &err);
    }
    err = U_ZERO_ERROR;
    ucnv_setFromUCallBack(cnv.get(), UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &err);
    size_t nMax = UCNV_GET_MAX_BYTES_FOR_STRING(static_cast<size_t>(nSrcLength), ucnv_getMaxCharSize(cnv.get())) + 16;
    for (int pass = 0; pass < 4; ++pass, nMax *= 2) {
        out.resize(nMax);
        offsets.resize(nMax);
        char* target = out.data();
        const UChar* source = pSrc;
        err = U_ZERO_ERROR;
        ucnv_resetFromUnicode(cnv.get());
        ucnv_fromUnicode(cnv.get(), &target, out.data() + out.size(), &source, pSrc + nSrcLength, offsets.data(), true,
                         &err);
        if (err == U_BUFFER_OVERFLOW_ERROR)
            continue;
        if (U_FAILURE(err))
            return false;
        const size_t n = static_cast<size_t>(target - out.data());
        out.resize(n);
        offsets.resize(n);
        return true;
    }
    return false;
}

} // namespace

const char* CodePageConverterName(UINT nCodePage)
{
    for (const CodePageName& entry : kCodePages) {
        if (entry.nCodePage == nCodePage)
            return entry.pszConverter;
    }
    return "UTF-8";
}

int MultiByteToWideChar(UINT nCodePage, DWORD /*dwFlags*/, LPCSTR pSrc, int nSrcLength, LPWSTR pDest, int nDestSize)
{
    if (pSrc == nullptr || nSrcLength == 0 || nSrcLength < -1)
        return 0;
    if (nSrcLength == -1) {
        nSrcLength = static_cast<int>(std::strlen(pSrc));
        if (nSrcLength == 0)
            return 0;
    }
    std::u16string units;
    if (!Decode(nCodePage, pSrc, nSrcLength, units))
        return 0;
    const int nNeeded = static_cast<int>(units.size());
    if (nDestSize == 0)
        return nNeeded;
    if (pDest == nullptr || nDestSize < 0)
        return 0;
    const int nCopied = std::min(nNeeded, nDestSize);
    std::copy_n(units.data(), nCopied, pDest);
    return nCopied;
}

int WideCharToMultiByte(UINT nCodePage, DWORD /*dwFlags*/, LPCWSTR pSrc, int nSrcLength, LPSTR pDest, int nDestSize,
                        LPCSTR pDefaultChar, BOOL* pUsedDefaultChar)
{
    if (pDefaultChar != nullptr && pUsedDefaultChar != nullptr)
        *pUsedDefaultChar = FALSE;
    if (pSrc == nullptr || nSrcLength == 0 || nSrcLength < -1)
        return 0;
    if (nSrcLength == -1) {
        nSrcLength = 0;
        while (pSrc[nSrcLength] != 0)
            ++nSrcLength;
        if (nSrcLength == 0)
            return 0;
    }
    std::string bytes;
    std::vector<int32_t> offsets;
    const bool bUtf8 = IsUtf8(nCodePage);
    const bool bEncoded =
        bUtf8 ? Utf8Text::FromUtf16(pSrc, static_cast<size_t>(nSrcLength), bytes, Utf8Text::eInvalidBecomesQuestion)
              : Encode(nCodePage, pSrc, nSrcLength, bytes, offsets);
    if (!bEncoded)
        return 0;
    const int nNeeded = static_cast<int>(bytes.size());
    if (nDestSize == 0)
        return nNeeded;
    if (pDest == nullptr || nDestSize < 0)
        return 0;
    int nCut = std::min(nNeeded, nDestSize);
    // Back up to the start of a character so that none is stored in part: in
    // UTF-8 a character never begins with a continuation byte, elsewhere the
    // converter's offsets tell which bytes belong to one character.
    auto continues = [&](int i) {
        if (bUtf8)
            return (static_cast<unsigned char>(bytes[static_cast<size_t>(i)]) & 0xC0) == 0x80;
        return offsets[static_cast<size_t>(i)] == offsets[static_cast<size_t>(i - 1)];
    };
    while (nCut > 0 && nCut < nNeeded && continues(nCut))
        --nCut;
    std::copy_n(bytes.data(), nCut, pDest);
    return nCut;
}
