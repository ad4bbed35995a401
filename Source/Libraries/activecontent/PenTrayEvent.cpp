/*
 * Turns the host's tray events into messages for one movie. Each listener drops events whose
 * content id is not its bridge's own, then writes the identity and, for a pen pick, the stroke
 * (colour and thickness) and the fill (colour and opacity). The subscribable table pairs each
 * operation name with its subscription member, library listener and handler.
 */
#include "activecontent/PenTrayEvent.h"

#include "activecontent/ComponentConstants.h"
#include "foundation/ORVELXMLWriter.h"

#include <tinyxml.h>

const IFlashEvent::tagSUBSCRIBABLE<CPenTrayEvent, IPenTrayLibComponent> CPenTrayEvent::kSubscribable[3] = {
    SUBSCRIBABLE_OPERATION(CPenTrayEvent, IPenTrayLibComponent, PENTRAY_PENSELECT_EVENT, m_penSelect, OnPenSelect,
                           onPenSelect),
    SUBSCRIBABLE_OPERATION(CPenTrayEvent, IPenTrayLibComponent, PENTRAY_NOTOOL_EVENT, m_noTool, OnNoTool, onNoTool),
    SUBSCRIBABLE_OPERATION(CPenTrayEvent, IPenTrayLibComponent, PENTRAY_ERASER_EVENT, m_eraser, OnEraser, onEraser),
};

void CPenTrayEvent::onPenSelect(const int& contentID, const CRGBColour& strokeColour, const int& thickness,
                                const CRGBColour& fillColour, const int& opacity, const CBoardIDData& identity)
{
    // Events for every movie reach every bridge; only the bridge whose id matches sends anything.
    if (contentID != m_nContentID)
        return;
    // Identity first, then stroke, then fill. For example, red 255,0,0 at thickness 3 writes a
    // stroke holding a color with r 255, g 0, b 0, followed by thickness 3.
    SendToContent(PENTRAY_PENSELECT_EVENT, [&](IORVELXMLWriter* writer) {
        identity.toXML(writer);
        CRGBStroke(strokeColour, thickness).toStrokeXML(writer);
        CRGBFill(fillColour, opacity).toFillXML(writer);
        return S_OK;
    });
}

void CPenTrayEvent::onNoTool(const int& contentID, const CBoardIDData& identity)
{
    SendIdentity(contentID, PENTRAY_NOTOOL_EVENT, identity);
}

void CPenTrayEvent::onEraser(const int& contentID, const CBoardIDData& identity)
{
    SendIdentity(contentID, PENTRAY_ERASER_EVENT, identity);
}

// Shared by no-tool and eraser, which differ only in the operation name they send.
void CPenTrayEvent::SendIdentity(const int& contentID, const CAtlStringA& operation, const CBoardIDData& identity)
{
    if (contentID != m_nContentID)
        return;
    SendToContent(operation, [&](IORVELXMLWriter* writer) {
        identity.toXML(writer);
        return S_OK;
    });
}
