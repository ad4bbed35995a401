// CViewColorPanel: the colour dialogs as the page view and the text panel
// reach them (IColorPanel): the colour chooser, and the colour pop-up placed
// at a point and shown.
#pragma once

#include "pageview/ColorPanel.h"

class CViewColorPanel : public IColorPanel
{
public:
    DWORD DoShowNSColorPanel(DWORD colour, const CAtlString& okTitle, const CAtlString& cancelTitle) override;
    std::unique_ptr<QWidget> OpenColorPopup(const tagCOLORPOPUP_COLORS& colours, QWidget* parent, const QPoint& topLeft,
                                            ColorChoiceAction action) override;
};
