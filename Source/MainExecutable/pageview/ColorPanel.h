// IColorPanel: the program's colour dialogs as the page view and the text
// panel reach them: the colour chooser, asked for one colour, and the colour
// pop-up that drops down from a colour button. The dialogs library, which
// stands above the view, implements them and the program installs that
// implementation at start; tests install doubles, so that the view is tested
// without a modal dialog.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"

#include <QPoint>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

// The two colour values outside every palette: no fill (which the chooser
// also answers for the clear colour) and no colour (the colour a pop-up does
// not edit, mixed colours, a chooser colour without an RGB form).
constexpr COLORREF kColorNoFill = 0xFFFFFFFFu;
constexpr COLORREF kColorNone = 0xFFFFFFFEu;

// What a colour pop-up delivers: exactly one of the line colour and the fill
// colour, as a signed 32-bit value, so that no fill arrives as -1.
class CColorChoice
{
public:
    static CColorChoice Line(COLORREF colour) { return CColorChoice(false, colour); }
    static CColorChoice Fill(COLORREF colour) { return CColorChoice(true, colour); }

    // The colour under its name, or nothing when the choice is of the other kind.
    std::optional<int32_t> lineColor() const { return m_bFill ? std::nullopt : std::optional<int32_t>(m_value); }
    std::optional<int32_t> fillColor() const { return m_bFill ? std::optional<int32_t>(m_value) : std::nullopt; }

private:
    CColorChoice(bool fill, COLORREF colour) : m_bFill(fill), m_value(static_cast<int32_t>(colour)) {}

    bool m_bFill;
    int32_t m_value;
};

using ColorChoiceAction = std::function<void(const CColorChoice&)>;

// Which colours a pop-up offers: the line colour, the fill colour (with or
// without "No Fill") or both side by side.
struct tagCOLORPOPUP_COLORS
{
    bool bChooseLine = false;
    bool bChooseFill = false;
    COLORREF crLine = kColorNone;
    COLORREF crFill = kColorNone;
    bool bAllowNoFill = false;

    static tagCOLORPOPUP_COLORS LineOnly(COLORREF line) { return {true, false, line, kColorNone, false}; }
    static tagCOLORPOPUP_COLORS FillOnly(COLORREF fill, bool allowNoFill)
    {
        return {false, true, kColorNone, fill, allowNoFill};
    }
    static tagCOLORPOPUP_COLORS LineAndFill(COLORREF line, COLORREF fill, bool allowNoFill)
    {
        return {true, true, line, fill, allowNoFill};
    }
};

class IColorPanel
{
public:
    virtual ~IColorPanel() = default;
    // Runs the chooser starting at a COLORREF and answers the chosen one
    // (kColorNoFill for the clear colour); a cancelled chooser answers the
    // colour it started with.
    virtual DWORD DoShowNSColorPanel(DWORD colour, const CAtlString& okTitle, const CAtlString& cancelTitle) = 0;
    // Opens a colour pop-up with its top-left corner at a point of the
    // screen; a choice goes to action. The owner keeps the pop-up until it
    // closes it (QWidget::close) and frees it, and opens at most one at a
    // time. parent is the owner's window.
    virtual std::unique_ptr<QWidget> OpenColorPopup(const tagCOLORPOPUP_COLORS& colours, QWidget* parent,
                                                    const QPoint& topLeft, ColorChoiceAction action) = 0;
};
