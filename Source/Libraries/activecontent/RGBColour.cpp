#include "activecontent/RGBColour.h"

#include "activecontent/PayloadXML.h"
#include "foundation/ORVELXMLWriter.h"

void CRGBColour::toColorXML(IORVELXMLWriter* writer) const
{
    (void)writer->startElement("color");
    WriteNumberElement(writer, "r", m_nRed);
    WriteNumberElement(writer, "g", m_nGreen);
    WriteNumberElement(writer, "b", m_nBlue);
    (void)writer->endElement("color");
}

void CRGBStroke::toStrokeXML(IORVELXMLWriter* writer) const
{
    (void)writer->startElement("stroke");
    m_colour.toColorXML(writer);
    WriteNumberElement(writer, "thickness", m_nThickness);
    (void)writer->endElement("stroke");
}

void CRGBFill::toFillXML(IORVELXMLWriter* writer) const
{
    (void)writer->startElement("fill");
    m_colour.toColorXML(writer);
    WriteNumberElement(writer, "opacity", m_nOpacity);
    (void)writer->endElement("fill");
}
