/*
 * Carries drag-and-drop between one movie and the host. Messages from the movie that are not
 * subscriptions go to OnOperation, which turns each one into a library call tagged with the
 * bridge's content id. In the other direction, the four handlers listed in kSubscribable answer
 * the library's enter, over, leave and drop. Each handler ignores other content ids and sends its
 * message as XML that is written in a writer callback.
 */
#include "activecontent/DragAndDropEvent.h"

#include "activecontent/ComponentConstants.h"
#include "activecontent/PayloadXML.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"

#include <tinyxml.h>

namespace {
// Tell the movie which message it reads; not content ids.
constexpr int kEnterCode = 25;
constexpr int kLeaveCode = 26;
constexpr int kDropCode = 27;
constexpr int kOverCode = 28;

// <id>code</id>, then the data and its type, both never in the empty-element
// form. dataIsMarkup writes the data as it stands, so that XML data arrives
// as child elements; otherwise it is escaped as text.
HRESULT WriteDataMessage(IORVELXMLWriter* writer, int code, const CAtlString& data, const CAtlString& dataType,
                         bool dataIsMarkup)
{
    WriteNumberElement(writer, "id", code);
    // The data is converted to UTF-8 before it is written.
    const CAtlStringA utf8Data = MakeUTF8StringFromUnicodeString(data);
    HRESULT hr = dataIsMarkup ? writer->WriteSimpleTextElement("data", utf8Data)
                              : writer->WriteEscapedSimpleTextElement("data", utf8Data);
    // dataType is written whatever the data write answered.
    KeepFirstFailure(hr, writer->WriteEscapedSimpleTextElement("dataType", MakeUTF8StringFromUnicodeString(dataType)));
    return hr;
}
} // namespace

// Each row ties one message name to the subscription that holds its connection, the library
// operation it listens to and its handler; for example, DND_OVER goes with m_over, DragDropOver
// and onDNDOver.
const IFlashEvent::tagSUBSCRIBABLE<CDragAndDropEvent, IDragAndDropLibComponent> CDragAndDropEvent::kSubscribable[4] = {
    SUBSCRIBABLE_OPERATION(CDragAndDropEvent, IDragAndDropLibComponent, DND_OVER, m_over, DragDropOver, onDNDOver),
    SUBSCRIBABLE_OPERATION(CDragAndDropEvent, IDragAndDropLibComponent, DND_ENTER, m_enter, DragDropEnter, onDNDEnter),
    SUBSCRIBABLE_OPERATION(CDragAndDropEvent, IDragAndDropLibComponent, DND_LEAVE, m_leave, DragDropLeave, onDNDLeave),
    SUBSCRIBABLE_OPERATION(CDragAndDropEvent, IDragAndDropLibComponent, DND_DROP, m_drop, DragDropDrop, onDNDDrop),
};

void CDragAndDropEvent::OnOperation(IDragAndDropLibComponent& library, TiXmlElement* root)
{
    const char* const name = root->Value();
    if (IsOperationName(name, DND_DOSCREEN)) {
        // Even without the area: the host decides what an empty one means.
        library.DoDragScreenCapture(m_nContentID, ElementArea(root->FirstChildElement("capturearea")));
    } else if (IsOperationName(name, SUPPORTED_TYPE)) {
        // The type is the root element's own text, not the text of a child element.
        library.SupportedType(m_nContentID, ElementText(root));
    } else if (IsOperationName(name, DND_DODND)) {
        TiXmlElement* data = root->FirstChildElement("data");
        TiXmlElement* dataType = root->FirstChildElement("dataType");
        // A message that lacks either child is dropped without any call to the library.
        if (data != nullptr && dataType != nullptr)
            library.DoDragDrop(m_nContentID, ElementText(data), ElementText(dataType));
    }
}

void CDragAndDropEvent::onDNDEnter(const int& contentID, const CAtlString& data, const CAtlString& dataType)
{
    // Every bridge of this kind hears every enter, and this check keeps each movie to its own
    // drags.
    if (contentID == m_nContentID)
        SendToContent(DND_ENTER, [&](IORVELXMLWriter* writer) {
            // The enter message escapes the data as text.
            return WriteDataMessage(writer, kEnterCode, data, dataType, false);
        });
}

void CDragAndDropEvent::onDNDLeave(const int& contentID)
{
    if (contentID == m_nContentID)
        SendToContent(DND_LEAVE, [](IORVELXMLWriter* writer) {
            // A leave message carries only its code.
            WriteNumberElement(writer, "id", kLeaveCode);
            return S_OK;
        });
}

void CDragAndDropEvent::onDNDDrop(const int& contentID, const CAtlString& data, const CAtlString& dataType)
{
    if (contentID == m_nContentID)
        SendToContent(DND_DROP, [&](IORVELXMLWriter* writer) {
            // The drop message writes the data unescaped, so XML data reaches the movie as child
            // elements.
            return WriteDataMessage(writer, kDropCode, data, dataType, true);
        });
}

void CDragAndDropEvent::onDNDOver(const int& contentID, const int& x, const int& y)
{
    if (contentID == m_nContentID)
        SendToContent(DND_OVER, [&](IORVELXMLWriter* writer) {
            // The over message carries the code, then x, then y.
            WriteNumberElement(writer, "id", kOverCode);
            WriteNumberElement(writer, "x", x);
            WriteNumberElement(writer, "y", y);
            return S_OK;
        });
}
