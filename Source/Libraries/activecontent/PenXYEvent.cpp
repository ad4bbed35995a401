/*
 * Bridges pen strokes between the host and one movie. The down, move and up listeners keep only
 * their own content id, clear the shared property set, and fill it with the coordinates; pen down
 * also adds a stroke property. They then send the identity and the properties as one message. In
 * the other direction, OnOperation reads the movie's "EventConsumed" and "OnSmoothInk" verdicts
 * and passes them to the library component. Because m_properties persists between sends, every
 * send has to clear it before setting new values.
 */
#include "activecontent/PenXYEvent.h"

#include "activecontent/ComponentConstants.h"
#include "activecontent/PayloadXML.h"
#include "foundation/Check.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

namespace {
// The coordinates travel with five decimals.
constexpr int kCoordinateDecimals = 5;

// Fixed-point text with five decimals, so 0.5 is written as 0.50000.
CAtlString CoordinateText(float value)
{
    return CAtlString(FixedText(value, kCoordinateDecimals).c_str());
}
} // namespace

// Each row pairs an operation name with its subscription member, library listener and handler.
const IFlashEvent::tagSUBSCRIBABLE<CPenXYEvent, IPenLibComponent> CPenXYEvent::kSubscribable[3] = {
    SUBSCRIBABLE_OPERATION(CPenXYEvent, IPenLibComponent, PEN_DOWN_EVENT, m_penDown, OnPenDown, OnXYDown),
    SUBSCRIBABLE_OPERATION(CPenXYEvent, IPenLibComponent, PEN_MOVE_EVENT, m_penMove, OnPenMove, OnXYMove),
    SUBSCRIBABLE_OPERATION(CPenXYEvent, IPenLibComponent, PEN_UP_EVENT, m_penUp, OnPenUp, OnXYUp),
};

void CPenXYEvent::OnOperation(IPenLibComponent& library, TiXmlElement* root)
{
    const char* name = root->Value();
    // Only the two verdict operations are read; a root with any other name is ignored.
    if (IsOperationName(name, CAtlStringA("EventConsumed")) || IsOperationName(name, CAtlStringA("OnSmoothInk"))) {
        // A verdict without text is no verdict: nothing is fired.
        CAtlStringA text;
        if (FAILED(CXMLElementReader::GetElementValue(root, text)))
            return;
        const bool yes = ElementFlag(root);
        // The name is tested again to choose the library call. The verdict goes out tagged with
        // this bridge's content id.
        if (IsOperationName(name, CAtlStringA("EventConsumed")))
            library.EventConsumed(m_nContentID, yes);
        else
            library.OnSmoothInk(m_nContentID, yes);
    }
}

void CPenXYEvent::OnXYDown(const int& contentID, const float& x, const float& y, const float& z,
                           const CRGBColour& colour, const int& thickness, const CBoardIDData& identity)
{
    if (contentID != m_nContentID)
        return;
    // No property of an earlier message is sent again.
    m_properties.clear();
    // The stroke is built in a separate string writer because it becomes the text of one property,
    // not part of the message itself.
    IORVELXMLWriter* writer = nullptr;
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)) || writer == nullptr)
        return;
    // The colour and thickness side by side, with no element around them:
    // the "stroke" property gives them theirs.
    colour.toColorXML(writer);
    WriteNumberElement(writer, "thickness", thickness);
    // The output is taken before Release, and the writer is not touched afterwards.
    const CAtlStringA stroke = writer->get_output();
    writer->Release();
    // Set after the clear and before CreateXYEvent adds x, y and z.
    setProperty(u"stroke", MakeWideStringFromUTF8String(stroke));
    CreateXYEvent(PEN_DOWN_EVENT, x, y, z, identity);
}

void CPenXYEvent::OnXYMove(const int& contentID, const float& x, const float& y, const float& z,
                           const CBoardIDData& identity)
{
    SendPosition(contentID, PEN_MOVE_EVENT, x, y, z, identity);
}

void CPenXYEvent::OnXYUp(const int& contentID, const float& x, const float& y, const float& z,
                         const CBoardIDData& identity)
{
    SendPosition(contentID, PEN_UP_EVENT, x, y, z, identity);
}

void CPenXYEvent::SendPosition(const int& contentID, const CAtlStringA& operation, float x, float y, float z,
                               const CBoardIDData& identity)
{
    if (contentID != m_nContentID)
        return;
    // No property of an earlier message is sent again.
    m_properties.clear();
    CreateXYEvent(operation, x, y, z, identity);
}

// Precondition: the caller has cleared m_properties. The properties set here stay until the next
// clear.
void CPenXYEvent::CreateXYEvent(const CAtlStringA& operation, float x, float y, float z, const CBoardIDData& identity)
{
    setProperty(u"x", CoordinateText(x));
    setProperty(u"y", CoordinateText(y));
    setProperty(u"z", CoordinateText(z));
    // The identity comes before the properties in the message.
    SendToContent(operation, [&](IORVELXMLWriter* writer) {
        identity.toXML(writer);
        toXML(writer);
        return S_OK;
    });
}
