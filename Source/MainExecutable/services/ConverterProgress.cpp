#include "services/ConverterProgress.h"

#include <algorithm>

namespace {

// The marker before a progress number, and how many bytes after it are
// read for the number (blanks, a sign, digits) before it counts as garbage.
constexpr std::string_view kProgressMarker = "% complete: ";
constexpr size_t kLongestNumberText = 32;

enum class eNumber { Whole, Cut, None };

// The number after a marker that ends at `from`: leading blanks, a sign,
// digits, within kLongestNumberText bytes (what is past them is not read,
// so the answer does not depend on where the output was cut into pieces).
// Cut when the text ends before anything ends the number.
eNumber ReadNumber(std::string_view text, size_t from, int32_t& value)
{
    size_t i = from;
    const size_t limit = from + kLongestNumberText;
    const size_t end = std::min(text.size(), limit);
    while (i < end && (text[i] == ' ' || text[i] == '\t'))
        i++;
    bool negative = false;
    if (i < end && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const size_t digitsFrom = i;
    int64_t number = 0;
    while (i < end && text[i] >= '0' && text[i] <= '9') {
        number = std::min<int64_t>(number * 10 + (text[i] - '0'), INT64_C(1) << 40);
        i++;
    }
    if (i == text.size() && i < limit)
        return eNumber::Cut;
    if (i == digitsFrom)
        return eNumber::None;
    number = negative ? -number : number;
    value = static_cast<int32_t>(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX));
    return eNumber::Whole;
}

} // namespace

std::optional<int32_t> CProgressTextReader::Add(std::string_view piece)
{
    const std::string text = m_tail + std::string(piece);
    std::optional<int32_t> last;
    size_t keepFrom = std::string::npos;
    size_t at = text.find(kProgressMarker);
    while (at != std::string::npos) {
        int32_t value = 0;
        const eNumber read = ReadNumber(text, at + kProgressMarker.size(), value);
        if (read == eNumber::Cut) {
            keepFrom = at;
            break;
        }
        if (read == eNumber::Whole)
            last = value;
        at = text.find(kProgressMarker, at + kProgressMarker.size());
    }
    if (keepFrom == std::string::npos) {
        // A marker cut by the end of the piece: its beginning is kept.
        keepFrom = text.size() > kProgressMarker.size() - 1 ? text.size() - (kProgressMarker.size() - 1) : 0;
    }
    m_tail = text.substr(keepFrom);
    return last;
}
