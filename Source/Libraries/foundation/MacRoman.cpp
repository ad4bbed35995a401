// The tables are read once from ICU's "macintosh" converter, so that the
// mapping is exactly the platform's (0x8E is U+00E9, 0xDB the euro sign,
// 0xF0 the private-use U+F8FF) without a hand-kept copy.
#include "foundation/MacRoman.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

struct Tables
{
    // Holds the unit for each byte, indexed by the byte's value.
    std::array<char16_t, 256> toUnit{};
    // (unit, byte) for the 128 upper bytes, sorted by unit.
    std::array<std::pair<char16_t, unsigned char>, 128> fromUnit{};
};

Tables BuildTables()
{
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> cnv(ucnv_open("macintosh", &err), &ucnv_close);
    if (U_FAILURE(err) || !cnv)
        throw std::runtime_error("the Mac Roman converter is missing from ICU's data");
    Tables t;
    for (int b = 0; b < 256; ++b) {
        const char in = static_cast<char>(b);
        UChar out[4] = {};
        err = U_ZERO_ERROR;
        const int32_t n = ucnv_toUChars(cnv.get(), out, 4, &in, 1, &err);
        // A byte that ICU does not turn into exactly one unit maps to "?".
        t.toUnit[static_cast<size_t>(b)] = (U_SUCCESS(err) && n == 1) ? out[0] : u'?';
    }
    for (size_t i = 0; i < 128; ++i)
        t.fromUnit[i] = {t.toUnit[i + 128], static_cast<unsigned char>(i + 128)};
    // Sorting by unit lets EncodeUnit use a binary search; if two bytes share a unit, the lower
    // byte comes first and is the one found.
    std::sort(t.fromUnit.begin(), t.fromUnit.end());
    return t;
}

const Tables& GetTables()
{
    // The tables are built on first use; if ICU lacks the converter, the exception escapes from
    // the call that triggered the build.
    static const Tables tables = BuildTables();
    return tables;
}

} // namespace

namespace MacRoman {

char16_t DecodeByte(unsigned char b)
{
    return GetTables().toUnit[b];
}

const char16_t* Units()
{
    return GetTables().toUnit.data();
}

char EncodeUnit(char16_t u)
{
    // Units below 0x80 are passed through unchanged without consulting the table.
    if (u < 0x80)
        return static_cast<char>(u);
    const Tables& t = GetTables();
    // Pairing with byte 0 makes lower_bound land on the first entry for that unit.
    auto it = std::lower_bound(t.fromUnit.begin(), t.fromUnit.end(), std::make_pair(u, static_cast<unsigned char>(0)));
    return (it != t.fromUnit.end() && it->first == u) ? static_cast<char>(it->second) : '?';
}

std::u16string Decode(const char* pch, size_t nLength)
{
    const Tables& t = GetTables();
    std::u16string out(nLength, u'\0');
    for (size_t i = 0; i < nLength; ++i)
        out[i] = t.toUnit[static_cast<unsigned char>(pch[i])];
    return out;
}

std::string Encode(const char16_t* pch, size_t nLength)
{
    std::string out;
    out.reserve(nLength);
    for (size_t i = 0; i < nLength; ++i) {
        const char16_t u = pch[i];
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        // Both units of a surrogate pair are consumed and a single "?" is written; a lone
        // surrogate goes to EncodeUnit instead.
        if (U16_IS_LEAD(u) && i + 1 < nLength && U16_IS_TRAIL(pch[i + 1])) {
            ++i;
            out.push_back('?');
            continue;
        }
        out.push_back(EncodeUnit(u));
    }
    return out;
}

} // namespace MacRoman
