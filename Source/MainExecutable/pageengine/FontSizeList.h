// CFontSizeList: the font sizes offered by a size box, each preset size
// scaled by the factor at which its text is shown, so the box offers the
// sizes the user sees while the document keeps the presets. Presets that
// scale to the same size give one entry, which keeps the smaller preset.
#pragma once

#include "foundation/SimpleArray.h"

class CFontSizeList
{
public:
    explicit CFontSizeList(float scale);

    int GetCount() const { return m_ScaledFontSizes.GetSize(); }
    // i must be below GetCount().
    int GetScaledFontSize(int i) const { return m_ScaledFontSizes[i]; }
    // The preset of the first entry showing size, or -1 when none does.
    int UnScaleFontSize(int size) const;
    float GetScale() const { return m_fScale; }

    static const int m_OriginalFontSizes[16];

private:
    float m_fScale;
    CSimpleArray<int> m_ScaledFontSizes;
    CSimpleArray<int> m_PresetFontSizes;
};
