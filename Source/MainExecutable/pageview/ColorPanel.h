// IColorPanel: the system's colour chooser, asked for one colour. Behind an
// interface so that the page-parent adaptor can be tested without a modal
// dialog.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"

class IColorPanel
{
public:
    virtual ~IColorPanel() = default;
    // Runs the chooser starting at a COLORREF and answers the chosen one;
    // a cancelled chooser answers the colour it started with.
    virtual DWORD DoShowNSColorPanel(DWORD colour, const CAtlString& okTitle, const CAtlString& cancelTitle) = 0;
};

// The chooser as a modal QColorDialog.
class CQtColorPanel : public IColorPanel
{
public:
    DWORD DoShowNSColorPanel(DWORD colour, const CAtlString& okTitle, const CAtlString& cancelTitle) override;
};
