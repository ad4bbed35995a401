// CPageExpandButton: the extend-page button's caption at the bottom of the
// view, which a click turns into more page. It keeps the caption, its font
// and the button's width (at least a minimum, else the caption's measured
// width, measured once), and paints the caption centred in its rectangle.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/Rect.h"

#include <cstdint>
#include <memory>

class KXFont;
class KXGraphicsContext;

class CPageExpandButton
{
public:
    explicit CPageExpandButton(const CAtlString& caption);
    ~CPageExpandButton();
    CPageExpandButton(const CPageExpandButton&) = delete;
    CPageExpandButton& operator=(const CPageExpandButton&) = delete;

    const CAtlString& GetCaption() const { return m_strCaption; }
    void SetCaption(const CAtlString& caption) { m_strCaption = caption; }

    // 0 until measured.
    int GetWidth() const { return m_nWidth; }
    bool IsMeasured() const { return m_nWidth != 0; }
    // The caption's width in `ctx`, not below the minimum; the minimum when
    // the caption cannot be measured.
    void Measure(KXGraphicsContext& ctx);
    // The caption centred in `button`, in that colour (0xAARRGGBB).
    void Draw(KXGraphicsContext& ctx, const CRect& button, uint32_t colour) const;

private:
    CAtlString m_strCaption;
    std::unique_ptr<KXFont> m_pFont;
    int m_nWidth = 0;
};
