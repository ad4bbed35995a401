// CPropertyEdits: the changes made in the properties window, one slot per
// property (an empty slot: not changed). The window keeps them while it is
// open and hands them to its controller at OK, which turns them into the
// property records the caller applies. The font is a working copy the
// window edits whether or not it changes; only a changed font counts.
#pragma once

#include "annotations/AnnProp.h"
#include "foundation/WinTypes.h"

#include <memory>
#include <optional>
#include <vector>

class CFontInfo;

class CPropertyEdits
{
public:
    CPropertyEdits();
    ~CPropertyEdits();
    CPropertyEdits(const CPropertyEdits&) = delete;
    CPropertyEdits& operator=(const CPropertyEdits&) = delete;

    // Takes the changed slots of changes (a changed font as a copy); the
    // other slots stay as they are.
    void TakeChanges(const CPropertyEdits& changes);
    // Appends one new record per change, in the fixed order: outline, fill,
    // line width, line start, dash style, line end, transparency, font.
    void AppendRecords(std::vector<std::unique_ptr<CAnnProp>>& records) const;

    std::optional<COLORREF> m_outlineColour;
    std::optional<COLORREF> m_fillColour;
    std::optional<int> m_lineWidth;
    std::optional<int> m_lineStart;
    std::optional<int> m_lineStyle;
    std::optional<int> m_lineEnd;
    std::optional<int> m_transparency;
    bool m_bFontChanged = false;
    std::unique_ptr<CFontInfo> m_font;
};
