// The parameters the pen and the straight-line tool share, and the one way
// both answer, take, hand on and read them back: the two kinds differ only
// in the object they make and their menu picture.
#pragma once

#include "annotations/AnnProp.h"
#include "annotations/AnnotationTypes.h"
#include "pageengine/DrawingTool.h"
#include "pageengine/ToolPropertyTable.h"

class IAnnotation4Base;
class ITempFileManager;

struct CLineToolFields
{
    COLORREF m_colour = 0;
    int m_width = 0;
    int m_opacity = 255;
    eKXDashStyle m_dashStyle = DashStyleSolid;
    eKXLineCap m_startCap = LineCapNoAnchor;
    eKXLineCap m_endCap = LineCapNoAnchor;

    // Colour, width, opacity, both caps and the dash style; E_NOTIMPL for
    // any other property.
    [[nodiscard]] HRESULT GetProperty(CAnnProp* property);
    void PutProperty(const CAnnProp& property);
    // Puts colour, width, opacity, dash style, end cap and start cap on the
    // object, in that order.
    void PutOnto(IAnnotation4Base* object) const;
    // Reads the same back in the same order; a property the object does
    // not answer takes the reading's start value.
    void ReadFrom(IAnnotation4Base* object);

private:
    CToolPropertyTable Properties();
};

// The base of the pen and the straight-line tool: every property either
// answers, takes or reads back is one of its line fields.
class CLineTool : public CDrawingTool
{
public:
    HRESULT GetProperty(CAnnProp* property) override { return m_line.GetProperty(property); }
    void UpdateFromPrototype(IAnnotation4Base* object) override { m_line.ReadFrom(object); }
    void PutProperty(const CAnnProp& property) override { m_line.PutProperty(property); }
    CSize GetMenuItemSize() const override { return CSize(100, 41); }

    const CLineToolFields& GetFields() const { return m_line; }

protected:
    CLineTool() = default;
    explicit CLineTool(const CLineToolFields& line) : m_line(line) {}
    // A new object of that kind carrying the line fields; empty when it
    // cannot be made.
    CComPtr<IAnnotation4Base> MakePrototype(ANNOTATION_TYPE kind, ITempFileManager* manager) const;

private:
    CLineToolFields m_line;
};
