/*
 * Builds the size box's entries by scaling each of the sixteen presets and dropping any size equal
 * to the entry before it, then maps a shown size back to its preset by a linear search.
 */
#include "pageengine/FontSizeList.h"

const int CFontSizeList::m_OriginalFontSizes[16] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

CFontSizeList::CFontSizeList(float scale) : m_fScale(scale)
{
    for (const int preset : m_OriginalFontSizes) {
        // Rounded half up in single precision, as the sizes are shown.
        const float scaled = static_cast<float>(preset) * scale + 0.5f;
        const int size = scaled > 2.0e9f ? 2000000000 : scaled < -2.0e9f ? -2000000000 : static_cast<int>(scaled);
        const int count = m_ScaledFontSizes.GetSize();
        // At scale 0.5, presets 9 and 10 give 5.0 and 5.5, which both truncate to 5. So 10 is
        // dropped, and UnScaleFontSize(5) returns 9.
        if (count > 0 && m_ScaledFontSizes[count - 1] == size)
            continue;
        m_ScaledFontSizes.Add(size);
        m_PresetFontSizes.Add(preset);
    }
}

int CFontSizeList::UnScaleFontSize(int size) const
{
    for (int i = 0; i < m_ScaledFontSizes.GetSize(); ++i) {
        if (m_ScaledFontSizes[i] == size)
            return m_PresetFontSizes[i];
    }
    return -1;
}
