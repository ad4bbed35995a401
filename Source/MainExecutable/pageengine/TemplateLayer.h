// CTemplateLayer: the bottom of every page's chain. It paints what lies
// under all page objects (the background colour and the protected layer a
// template brings) and answers a right-click on an empty spot with the
// page background menu.
#pragma once

#include "pageengine/PageLayer.h"
#include "pageengine/WhiteboardPageUtilities.h"

#include <memory>

class KXSolidBrush;

class CTemplateLayer : public CPageLayer
{
public:
    CTemplateLayer(IWhiteboardPageUtilities* utilities, CPageLayer* next);
    ~CTemplateLayer() override;

    void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty) override;
    HRESULT OnRButtonDown(UINT flags, tagPOINT pt) override;

private:
    IWhiteboardPageUtilities* m_pUtilities;
    std::unique_ptr<KXSolidBrush> m_pBackgroundBrush;
};
