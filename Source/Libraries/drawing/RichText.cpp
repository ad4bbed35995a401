// Attributed text: the attributes are kept as runs of units that share
// them, so that a text read or laid out costs one record per change of
// format rather than one (with its face name) per unit.
#include "drawing/RichText.h"

#include <algorithm>

// A binary search for the first run whose end lies past index: with run ends {3, 7}, index 2 gives
// run 0, index 3 gives run 1, and the length 7 gives the run count 2.
size_t CRichText::RunAt(int32_t index) const
{
    const auto run =
        std::upper_bound(m_runs.begin(), m_runs.end(), index, [](int32_t unit, const Run& r) { return unit < r.end; });
    return static_cast<size_t>(run - m_runs.begin());
}

// Cuts the run holding index in two, both with the same attributes: ends {3, 7} split at 5 become
// {3, 5, 7}, and 2 is returned, the run that now begins at 5.
size_t CRichText::SplitAt(int32_t index)
{
    if (index <= 0)
        return 0;
    if (index >= GetLength())
        return m_runs.size();
    const size_t run = RunAt(index);
    const int32_t start = run == 0 ? 0 : m_runs[run - 1].end;
    if (start == index)
        return run;
    m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(run), Run{index, m_runs[run].attributes});
    return run + 1;
}

void CRichText::JoinEqualRuns(size_t first, size_t last)
{
    if (m_runs.size() < 2)
        return;
    last = std::min(last, m_runs.size() - 1);
    // Walks backwards so that each erase leaves the runs still to be compared in place; a match is
    // merged into its left neighbour.
    for (size_t i = last; i > first && i < m_runs.size(); --i) {
        if (m_runs[i - 1].attributes == m_runs[i].attributes) {
            m_runs[i - 1].end = m_runs[i].end;
            m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void CRichText::Insert(int32_t index, std::u16string_view text, const CRichTextAttributes& attributes)
{
    if (text.empty())
        return;
    const int32_t at = static_cast<int32_t>(std::min(static_cast<size_t>(std::max(index, 0)), m_text.size()));
    const int32_t count = static_cast<int32_t>(text.size());
    // Splits at the insertion point, shifts every later end by count and puts the new run between:
    // "abc" as run {3} with "xy" at 1 gives {1, 3, 5}, which is joined back to {5} when the
    // attributes are equal.
    const size_t run = SplitAt(at);
    m_text.insert(static_cast<size_t>(at), text);
    for (size_t i = run; i < m_runs.size(); ++i)
        m_runs[i].end += count;
    m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(run), Run{at + count, attributes});
    JoinEqualRuns(run == 0 ? 0 : run - 1, run + 1);
}

void CRichText::ModifyAttributes(int32_t start, int32_t length, const std::function<void(CRichTextAttributes&)>& change)
{
    const int32_t from = std::max(start, 0);
    const int32_t to = std::min(GetLength(), length < 0 ? GetLength() : start + length);
    if (from >= to)
        return;
    const size_t first = SplitAt(from);
    const size_t last = SplitAt(to);
    for (size_t i = first; i < last; ++i)
        change(m_runs[i].attributes);
    JoinEqualRuns(first == 0 ? 0 : first - 1, last);
}

void CRichText::Clear()
{
    m_text.clear();
    m_runs.clear();
}
