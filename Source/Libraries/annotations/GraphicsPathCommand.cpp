// Path commands and their text form.
#include "annotations/GraphicsPathCommand.h"
#include "foundation/NumberText.h"

#include <charconv>
#include <cmath>

namespace {

// Reads a number the way the C library's atof does in the "C" locale: leading
// white space, an optional sign, the longest number that follows, 0 when
// there is none.
double ReadNumberLikeAtof(std::string_view text)
{
    size_t i = 0;
    // Skips blanks and the control characters tab through carriage return, as isspace does in the
    // "C" locale.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // A second sign, as in "--5", gives 0 as atof does; otherwise from_chars would accept the '-'
    // and read -5.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return 0.0;
    double value = 0.0;
    // from_chars ignores the C locale, so '.' is always the decimal point.
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    // Out of range: atof gives infinity or zero with the sign of the text.
    if (result.ec == std::errc::result_out_of_range) {
        // "1e999" has a digit after 'e' and becomes HUGE_VAL; "1e-999" has '-' and becomes 0.
        bool tiny = true;
        for (const char* p = text.data() + i; p != result.ptr; ++p) {
            if (*p == 'e' || *p == 'E') {
                tiny = p + 1 != result.ptr && p[1] == '-';
                break;
            }
        }
        value = tiny ? 0.0 : HUGE_VAL;
    }
    // The sign is applied last, so "-1e999" gives -HUGE_VAL.
    return negative ? -value : value;
}

std::string_view View(const CAtlStringA& text)
{
    return std::string_view(text.GetString(), static_cast<size_t>(text.GetLength()));
}

int FindNonSpaceIn(std::string_view text, int start)
{
    // A negative start, or one at or past the end, gives -1 without scanning.
    if (start < 0 || static_cast<size_t>(start) >= text.size())
        return -1;
    for (size_t i = static_cast<size_t>(start); i < text.size(); ++i) {
        if (text[i] != ' ')
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

int FindNonSpace(const CAtlStringA& text, int start)
{
    return FindNonSpaceIn(View(text), start);
}

HRESULT CGraphicsPathCommand::SetCommand(char command)
{
    // Any other letter is refused and the current command stays.
    if (command != 'L' && command != 'M' && command != 'Z')
        return E_INVALIDARG;
    m_command = command;
    return S_OK;
}

HRESULT CGraphicsPathCommand::SetPoint(const PointF& point)
{
    // A 'Z' command has no point to set, and its stored coordinates stay as they were.
    if (!HasPoint())
        return E_NOTIMPL;
    m_x = point.X;
    m_y = point.Y;
    return S_OK;
}

HRESULT CGraphicsPathCommand::ToString(CAtlStringA& text) const
{
    // The trailing blank separates commands when their texts are joined.
    if (HasPoint()) {
        std::string buffer(1, m_command);
        AppendFixed(buffer, m_x, 2);
        buffer.push_back(' ');
        AppendFixed(buffer, m_y, 2);
        buffer.push_back(' ');
        text = CAtlStringA(buffer.data(), static_cast<int>(buffer.size()));
        return S_OK;
    }
    if (m_command == 'Z') {
        text = "Z ";
        return S_OK;
    }
    // Only a letter given through the constructor can reach here.
    return E_UNEXPECTED;
}

HRESULT CGraphicsPathCommand::FromString(const CAtlStringA& atlText)
{
    const std::string_view text = View(atlText);
    // From here on every failure leaves a close command; the coordinates are changed only on
    // success.
    m_command = 'Z';
    const int letterAt = FindNonSpaceIn(text, 0);
    if (letterAt < 0)
        return E_INVALIDARG;
    const char letter = text[static_cast<size_t>(letterAt)];
    if (letter == 'Z')
        return S_OK;
    if (letter != 'L' && letter != 'M')
        return E_UNEXPECTED;

    // Trace of "L 3.5 -1": the letter is at 0, firstAt is 2, blankAt is 5 and secondAt is 6, which
    // gives x 3.5 and y -1.
    const int firstAt = FindNonSpaceIn(text, letterAt + 1);
    if (firstAt < 0)
        return E_INVALIDARG;
    // Only a blank (code 32) separates the numbers; "L 3.5" with nothing after it gives
    // E_INVALIDARG.
    const size_t blankAt = text.find(' ', static_cast<size_t>(firstAt));
    if (blankAt == std::string_view::npos)
        return E_INVALIDARG;
    const int secondAt = FindNonSpaceIn(text, static_cast<int>(blankAt) + 1);
    if (secondAt < 0)
        return E_INVALIDARG;

    // Each read starts at the number and stops at the first character that cannot continue it,
    // such as the separating blank.
    m_x = static_cast<float>(ReadNumberLikeAtof(text.substr(static_cast<size_t>(firstAt))));
    m_y = static_cast<float>(ReadNumberLikeAtof(text.substr(static_cast<size_t>(secondAt))));
    m_command = letter;
    return S_OK;
}

bool CGraphicsPathCommand::Equals(const CGraphicsPathCommand& other) const
{
    if (m_command != other.m_command)
        return false;
    // Points compare through nearf, not exactly; commands without a point are equal on their
    // letter alone.
    if (HasPoint())
        return nearf(PointF(m_x, m_y), PointF(other.m_x, other.m_y));
    return true;
}
