/*
 * Writes numbers as ASCII text through std::to_chars, which never consults the locale. Each Append
 * function adds to the end of the given string, and FixedText and IntegerText wrap them to build a
 * fresh one.
 */
#include "foundation/NumberText.h"

#include <algorithm>
#include <charconv>

namespace {

// The longest fixed text of a double: 309 integer digits, a sign, a point
// and the decimals, which are capped below; the shortest form stands in
// should to_chars ever refuse.
constexpr int kMaxDecimals = 40;
// DBL_MAX has 309 integer digits; adding a sign, a point and 40 decimals makes 351 characters,
// which fits in 360.
constexpr size_t kFixedBufferSize = 360;

} // namespace

void AppendFixed(std::string& text, double value, int decimals)
{
    char digits[kFixedBufferSize];
    // Decimals are clamped to 0 to 40, so a negative count writes no point: 3.0 with 2 gives
    // "3.00", and with -1 gives "3".
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed,
                                      std::clamp(decimals, 0, kMaxDecimals));
    if (result.ec != std::errc{}) {
        AppendShortest(text, value);
        return;
    }
    text.append(digits, result.ptr);
}

void AppendFixedList(std::string& text, std::initializer_list<double> values, int decimals, char separator)
{
    bool first = true;
    // The separator goes before every value but the first: {1, 2} with 0 decimals and ' ' gives "1
    // 2".
    for (const double value : values) {
        if (!first)
            text += separator;
        first = false;
        AppendFixed(text, value, decimals);
    }
}

void AppendShortest(std::string& text, double value)
{
    char digits[32];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void AppendShortest(std::string& text, float value)
{
    char digits[32];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void AppendInteger(std::string& text, long long value)
{
    // 24 characters hold the longest long long, "-9223372036854775808", which is 20 characters.
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void AppendHex(std::string& text, unsigned long long value)
{
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value, 16).ptr);
}

int HexDigitValue(char c)
{
    // 'B' gives 11; 'g' gives -1.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string FixedText(double value, int decimals)
{
    std::string text;
    AppendFixed(text, value, decimals);
    return text;
}

std::string IntegerText(long long value)
{
    std::string text;
    AppendInteger(text, value);
    return text;
}
