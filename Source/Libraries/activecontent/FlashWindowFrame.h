// CFlashWindowFrame: the frame a selected Flash object draws round its movie,
// the window its content asks for: a dashed border moved up to make room for
// a title bar, the resize and rotation handles, a move bar with the movie's
// title and the object's menu button, and the hit tests of the same parts.
// A movie may switch the title bar or the whole border off.
#pragma once

#include "annotations/AnnotationBase.h"
#include "foundation/AtlString.h"

class KXGraphicsContext;

// What the frame reads of its object for one drawing or hit test.
struct tagFLASHFRAMEOBJECT
{
    CAnnotationBase* object;
    LONG lockFlags;
    bool cloner;
    // The zoom the object last drew at, by which the title bar is measured.
    float objectZoom;
    float selectionMargin;
};

class CFlashWindowFrame
{
public:
    static constexpr float kTitleBarHeight = 5.0f;

    // The dashed frame, the handles the mask asks for, the move bar and the
    // menu button; nothing with the border off.
    [[nodiscard]] HRESULT Draw(KXGraphicsContext* context, const tagFLASHFRAMEOBJECT& object, float zoom,
                               DWORD requestMask, bool active) const;
    HITTEST HitTestResizeHandles(const tagFLASHFRAMEOBJECT& object, PointF point, float zoom, DWORD requestMask) const;
    HITTEST HitTestContextButton(const tagFLASHFRAMEOBJECT& object, PointF point, float zoom) const;
    // Whether a body test at the point takes the move bar.
    bool IsOnMoveBar(const tagFLASHFRAMEOBJECT& object, PointF point, float zoom, DWORD requestMask) const;
    RectF CalculateMoveRect(const tagFLASHFRAMEOBJECT& object, float zoom) const;

    bool ShowsBorder() const { return m_bShowBorder; }
    void SetShowBorder(bool show) { m_bShowBorder = show; }
    bool ShowsTitleBar() const { return m_bShowTitleBar; }
    float GetTitleBarHeight() const { return m_fTitleBarHeight; }
    void SetTitleBar(bool show);
    const CAtlString& GetTitle() const { return m_strTitle; }
    void SetTitle(const CAtlString& title) { m_strTitle = title; }
    // No title bar and no border.
    void SetupBorderless();

private:
    void DrawShiftedBorder(KXGraphicsContext* context, const tagFLASHFRAMEOBJECT& object, float zoom, DWORD requestMask,
                           bool active) const;
    void DrawMoveRect(KXGraphicsContext* context, const tagFLASHFRAMEOBJECT& object, float zoom) const;
    void DrawFlashTitle(KXGraphicsContext* context, RectF bar, float zoom, float objectZoom) const;
    // The title bar's height in page units at the object's zoom.
    float TitleBarShift(const tagFLASHFRAMEOBJECT& object) const;

    CAtlString m_strTitle;
    bool m_bShowBorder = true;
    bool m_bShowTitleBar = true;
    float m_fTitleBarHeight = kTitleBarHeight;
};
