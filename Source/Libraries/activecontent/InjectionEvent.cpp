/*
 * Turns one injection fscommand's XML element into the matching library call for this bridge's
 * movie.
 */
#include "activecontent/InjectionEvent.h"

#include "activecontent/ComponentConstants.h"

#include <tinyxml.h>

void CInjectionEvent::OnMessage(IInjectionLibComponent& library, TiXmlElement* root)
{
    // The point is read once, before the operation is chosen, so every kind uses the same x and y.
    const int x = ElementInteger(root->FirstChildElement("x"));
    const int y = ElementInteger(root->FirstChildElement("y"));
    const char* const name = root->Value();
    // A name matching none of the three kinds fires nothing.
    if (IsOperationName(name, INJECTION_TEXT)) {
        // A text element left empty still injects, an empty text.
        if (TiXmlElement* text = root->FirstChildElement("text"))
            library.InjectText(m_nContentID, x, y, ElementText(text));
    } else if (IsOperationName(name, INJECTION_XML)) {
        TiXmlElement* xml = root->FirstChildElement("xmltext");
        CAtlString markup;
        // Nothing is fired unless ReadElementText succeeds. Only after that is the optional type
        // attribute read, and it is converted from UTF-8 or passed as an empty string.
        if (!ReadElementText(xml, markup))
            return;
        const char* type = xml->Attribute("type");
        library.InjectXML(m_nContentID, x, y,
                          type != nullptr ? MakeWideStringFromUTF8String(CAtlStringA(type)) : CAtlString(), markup);
    } else if (IsOperationName(name, INJECTION_SCR)) {
        // Even without the area: the host decides what an empty one means.
        library.InjectScreenCapture(m_nContentID, x, y, ElementArea(root->FirstChildElement("capturearea")));
    }
}
