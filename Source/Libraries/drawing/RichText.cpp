// Attributed text: one attribute record per UTF-16 unit, which keeps
// insertion and per-range changes trivially right for the short texts of
// page objects.
#include "drawing/RichText.h"

#include <algorithm>

void CRichText::Insert(int32_t index, std::u16string_view text, const CRichTextAttributes& attributes)
{
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), m_text.size());
    m_text.insert(at, text);
    m_attributes.insert(m_attributes.begin() + static_cast<std::ptrdiff_t>(at), text.size(), attributes);
}

void CRichText::ModifyAttributes(int32_t start, int32_t length, const std::function<void(CRichTextAttributes&)>& change)
{
    const int32_t from = std::max(start, 0);
    const int32_t to = std::min(GetLength(), length < 0 ? GetLength() : start + length);
    for (int32_t i = from; i < to; ++i)
        change(m_attributes[static_cast<size_t>(i)]);
}

int32_t CRichText::RunEnd(int32_t index) const
{
    int32_t end = index + 1;
    while (end < GetLength() && m_attributes[static_cast<size_t>(end)] == m_attributes[static_cast<size_t>(index)])
        ++end;
    return end;
}

void CRichText::Clear()
{
    m_text.clear();
    m_attributes.clear();
}
