// CDrawingTool: what a pointer does on the page. Every tool is a small
// reference-counted object of one kind holding that kind's drawing
// parameters; the kinds that create page objects also keep a prototype
// object carrying those parameters, which the creation layer grows into the
// user's stroke and the tool menus show as the tool's picture.
#pragma once

#include "annotations/AnnProp.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/AtlStringA.h"
#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/Rect.h"
#include "pageengine/PageEngineTypes.h"

class ITempFileManager;
class KXGraphicsContext;

class CDrawingTool
{
public:
    CDrawingTool() = default;
    CDrawingTool(const CDrawingTool&) = delete;
    CDrawingTool& operator=(const CDrawingTool&) = delete;

    // The new count; at 0 the tool is destroyed.
    LONG AddRef();
    LONG Release();

    virtual ~CDrawingTool();
    // S_OK with the record filled, E_NOTIMPL for a property the kind does
    // not hold, E_INVALIDARG for a record of the wrong class.
    [[nodiscard]] virtual HRESULT GetProperty(CAnnProp* property);
    virtual TOOL GetCurrentToolType() const { return TOOL_NONE; }
    // A new object carrying the tool's parameters, owned by the caller;
    // empty for the kinds that make no objects or when it cannot be made.
    virtual CComPtr<IAnnotation4Base> CreateToolPrototype(ITempFileManager* manager);
    // Takes the parameters from the object; the kept prototype stays as it
    // was until a copy is made.
    virtual void UpdateFromPrototype(IAnnotation4Base* object);
    // A property the kind does not hold, or a record of the wrong class,
    // changes nothing.
    virtual void PutProperty(const CAnnProp& property);
    // Draws the menu picture: selected and checked are the menu cell's
    // states.
    virtual void DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked);
    virtual CSize GetMenuItemSize() const { return CSize(1, 1); }

    // The prototype the tool keeps for its menu picture (no count added):
    // made without a temp-file manager when first asked for, from the
    // parameters the tool has then, and kept as it is until a copy is made.
    // Tools are made by the dozen when the toolbox file is read, and most
    // of their pictures are never drawn.
    IAnnotation4Base* GetPrototype();
    LONG GetRefCount() const { return m_refCount; }

private:
    CComPtr<IAnnotation4Base> m_prototype;
    bool m_prototypeMade = false;
    LONG m_refCount = 1;
};

// The menu cell states the menu-picture routines take.
enum DMICHECK : int32_t {
    // No check column: the pictures that have one narrow it.
    DMICHECK_NONE = 0,
    DMICHECK_CHECKED = 1,
    DMICHECK_UNCHECKED = 2,
};
enum DMISEL : int32_t {
    DMISEL_SELECTED = 0,
    DMISEL_UNSELECTED = 1,
};

inline DMICHECK CheckStateOf(bool checked)
{
    return checked ? DMICHECK_CHECKED : DMICHECK_UNCHECKED;
}
inline DMISEL SelectionStateOf(bool selected)
{
    return selected ? DMISEL_SELECTED : DMISEL_UNSELECTED;
}

// Asks the object for the property in a record that starts at start and
// answers the record's value afterwards: the start value when the object
// does not answer.
template <class Record, typename T>
T ReadPropertyOr(IAnnotation4Base* object, PROPERTYID id, T start)
{
    Record record(id, start);
    if (object != nullptr)
        IgnoreResult(object->GetProperty(&record), "an object without the property leaves the value as it was set");
    return record.m_value;
}

// The object the page-object XML text makes, or an empty reference when the
// text is empty or makes none.
CComPtr<IAnnotation4Base> CreateObjectFromXml(const CAtlStringA& xml, ITempFileManager* manager);
