/*
 * Appends numbers with std::to_chars, which ignores the locale; a float always gets exactly two
 * decimals, so 3.14159f appends "3.14".
 */
#include "annotations/NumberText.h"

#include <charconv>

void AppendFixed2(std::string& text, float value)
{
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
    text.append(digits, result.ptr);
}

void AppendInteger(std::string& text, long long value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}
