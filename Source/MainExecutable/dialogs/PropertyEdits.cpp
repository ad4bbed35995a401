/*
 * Merges one set of property changes into another and turns the kept changes into new property
 * records. At the window's OK the controller's set of edits takes the window's changes through
 * TakeChanges, and AppendRecords builds the records the caller applies.
 */
#include "dialogs/PropertyEdits.h"

#include "drawing/TextProperties.h"

CPropertyEdits::CPropertyEdits() = default;
CPropertyEdits::~CPropertyEdits() = default;

namespace {

// A set slot overwrites the kept one and an empty slot leaves it, so a later call never clears an
// earlier change.
template <typename T>
void TakeSlot(std::optional<T>& slot, const std::optional<T>& change)
{
    if (change)
        slot = change;
}

} // namespace

void CPropertyEdits::TakeChanges(const CPropertyEdits& changes)
{
    TakeSlot(m_outlineColour, changes.m_outlineColour);
    TakeSlot(m_fillColour, changes.m_fillColour);
    TakeSlot(m_lineWidth, changes.m_lineWidth);
    TakeSlot(m_lineStart, changes.m_lineStart);
    TakeSlot(m_lineStyle, changes.m_lineStyle);
    TakeSlot(m_lineEnd, changes.m_lineEnd);
    TakeSlot(m_transparency, changes.m_transparency);
    // The font counts only when it is both marked changed and present; otherwise the kept flag and
    // font stay as they were. The copy keeps later edits to the font of changes from reaching
    // here.
    if (changes.m_bFontChanged && changes.m_font != nullptr) {
        m_bFontChanged = true;
        m_font = std::make_unique<CFontInfo>(*changes.m_font);
    }
}

void CPropertyEdits::AppendRecords(std::vector<std::unique_ptr<CAnnProp>>& records) const
{
    if (m_outlineColour)
        records.push_back(std::make_unique<CColorProp>(PROP_COLOR, *m_outlineColour));
    if (m_fillColour)
        records.push_back(std::make_unique<CColorProp>(PROP_FILL_COLOR, *m_fillColour));
    if (m_lineWidth)
        records.push_back(std::make_unique<CLongProp>(PROP_LINE_WIDTH, *m_lineWidth));
    // The stored int is cast to its enum kind as it stands; the same holds for the dash style and
    // the line end.
    if (m_lineStart)
        records.push_back(std::make_unique<CLineCapProp>(PROP_START_CAP, static_cast<eKXLineCap>(*m_lineStart)));
    if (m_lineStyle)
        records.push_back(std::make_unique<CDashStyleProp>(PROP_DASH_STYLE, static_cast<eKXDashStyle>(*m_lineStyle)));
    if (m_lineEnd)
        records.push_back(std::make_unique<CLineCapProp>(PROP_END_CAP, static_cast<eKXLineCap>(*m_lineEnd)));
    if (m_transparency)
        records.push_back(std::make_unique<CLongProp>(PROP_ALPHA, *m_transparency));
    // As in TakeChanges, a changed flag with no font adds no record.
    if (m_bFontChanged && m_font != nullptr)
        records.push_back(std::make_unique<CFontInfoProp>(m_font.get()));
}
