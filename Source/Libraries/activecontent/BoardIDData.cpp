/*
 * Writes a board contact's four identifiers as sibling number elements, in the order id, pid, bid,
 * tid.
 */
#include "activecontent/BoardIDData.h"

#include "activecontent/PayloadXML.h"

void CBoardIDData::toXML(IORVELXMLWriter* writer) const
{
    WriteNumberElement(writer, "id", m_nEventID);
    WriteNumberElement(writer, "pid", m_nPointerID);
    WriteNumberElement(writer, "bid", m_nBoardID);
    WriteNumberElement(writer, "tid", m_nToolID);
}
