// The progress a media converter prints on its standard output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reads a converter's progress, "% complete: " and a whole number, from its
// output as the pieces arrive. The last whole number in what has arrived
// counts; a number (or marker) cut by the end of a piece waits for the
// next one. What it keeps between pieces is bounded, whatever the output.
class CProgressTextReader
{
public:
    // The last whole number after the marker that this piece completes;
    // none when it completes none. Leading blanks and a sign are allowed;
    // the text after the digits is ignored; a number too long for 32 bits
    // counts as out of range (INT32_MAX).
    std::optional<int32_t> Add(std::string_view piece);

private:
    std::string m_tail;
};
