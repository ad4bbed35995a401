/*
 * Writes a pen's colour, stroke and fill as nested elements into the caller's writer. Stroke and
 * fill both nest the same colour element, then add thickness or opacity. Start and end results are
 * ignored here because the writer keeps its first failure itself.
 */
#include "activecontent/RGBColour.h"

#include "activecontent/PayloadXML.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"

void CRGBColour::toColorXML(IORVELXMLWriter* writer) const
{
    IgnoreResult(writer->startElement("color"), kWriterKeepsFirstFailure);
    WriteNumberElement(writer, "r", m_nRed);
    WriteNumberElement(writer, "g", m_nGreen);
    WriteNumberElement(writer, "b", m_nBlue);
    IgnoreResult(writer->endElement("color"), kWriterKeepsFirstFailure);
}

void CRGBStroke::toStrokeXML(IORVELXMLWriter* writer) const
{
    IgnoreResult(writer->startElement("stroke"), kWriterKeepsFirstFailure);
    // The colour is nested inside stroke, so its parts read as stroke, then color, then r, g and
    // b.
    m_colour.toColorXML(writer);
    WriteNumberElement(writer, "thickness", m_nThickness);
    IgnoreResult(writer->endElement("stroke"), kWriterKeepsFirstFailure);
}

void CRGBFill::toFillXML(IORVELXMLWriter* writer) const
{
    IgnoreResult(writer->startElement("fill"), kWriterKeepsFirstFailure);
    // The fill repeats the colour element, then adds opacity as it was given.
    m_colour.toColorXML(writer);
    WriteNumberElement(writer, "opacity", m_nOpacity);
    IgnoreResult(writer->endElement("fill"), kWriterKeepsFirstFailure);
}
