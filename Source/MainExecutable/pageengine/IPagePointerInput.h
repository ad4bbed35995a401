// IPagePointerInput: the pointer and the keyboard as the view hands them to
// the page object: presses, moves, releases and drags of a stream (mouse or
// board pen), the cursor, double clicks, the context button, keys and typed
// characters. Points are in view pixels.
#pragma once

#include "foundation/Rect.h"
#include "pageengine/PageEngineTypes.h"

class KXGraphicsContext;

class IPagePointerInput
{
public:
    virtual ~IPagePointerInput() = default;
    virtual bool WantDragStart(tagPOINT pt) = 0;
    virtual HRESULT OnLButtonDragStart(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) = 0;
    virtual HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt,
                                  CURSORACTION& action) = 0;
    virtual HRESULT OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) = 0;
    virtual HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, DWORD age) = 0;
    virtual HRESULT SetCursor(tagPOINT pt) = 0;
    virtual HRESULT OnDoubleClick(tagPOINT pt) = 0;
    virtual HRESULT OnRButtonDown(UINT flags, tagPOINT pt) = 0;
    virtual HRESULT OnKeyDown(UINT key, UINT flags) = 0;
    virtual HRESULT OnKeyUp(UINT key, UINT flags) = 0;
    virtual HRESULT OnInsertChar(tagPOINT pt, UINT ch) = 0;
};
