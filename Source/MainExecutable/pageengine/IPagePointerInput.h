// IPagePointerInput: the pointer and the keyboard as the view hands them to
// the page object: presses, moves, releases and drags of a stream (mouse or
// board pen), the cursor, double clicks, the context button, keys and typed
// characters. Points are in view pixels.
#pragma once

#include "foundation/Rect.h"
#include "pageengine/PageEngineTypes.h"
#include "pageengine/PointerPoint.h"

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
    // The press, move and release with the pointer's exact point as well,
    // which a stroke keeps. A page object that reads whole pixels only takes
    // them through the calls above.
    virtual HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                                  CURSORACTION& action)
    {
        return OnLButtonDown(stream, ctx, flags, pt.whole, action);
    }
    virtual HRESULT OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt)
    {
        return OnLButtonUp(stream, ctx, flags, pt.whole);
    }
    virtual HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt, DWORD age)
    {
        return OnMouseMove(stream, ctx, flags, pt.whole, age);
    }
    virtual HRESULT SetCursor(tagPOINT pt) = 0;
    virtual HRESULT OnDoubleClick(tagPOINT pt) = 0;
    virtual HRESULT OnRButtonDown(UINT flags, tagPOINT pt) = 0;
    virtual HRESULT OnKeyDown(UINT key, UINT flags) = 0;
    virtual HRESULT OnKeyUp(UINT key, UINT flags) = 0;
    virtual HRESULT OnInsertChar(tagPOINT pt, UINT ch) = 0;
};
