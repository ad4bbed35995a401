#include "activecontent/MessageEvent.h"

#include "activecontent/ComponentConstants.h"
#include "activecontent/PayloadXML.h"
#include "foundation/ORVELXMLWriter.h"

#include <tinyxml.h>

namespace {
// Tells the movie which operation a message is.
constexpr int kHostMessageCode = 31;
} // namespace

CMessageEvent::CMessageEvent(const int& contentID, const CAtlString& objectName, const CAtlString& variableName,
                             const CAtlString& version)
    : CFlashBridge(contentID, objectName, variableName, version)
{
    // Its fscommands come through its manager.
    CGenPtr<IMessageLibComponent> library;
    if (library.QueryInterface(IID_IMessageLibComponent) && library.operator->() != nullptr)
        library->addonSendHostMessageListener(
            boost::bind(&CMessageEvent::onSendHostMessage, this, boost::placeholders::_1, boost::placeholders::_2));
}

void CMessageEvent::OnMessage(IMessageLibComponent& library, TiXmlElement* root)
{
    if (IsOperationName(root->Value(), MSG_ONSENDFLASHMESSAGE))
        library.onSendFlashMessage(m_nContentID, ElementText(root));
}

void CMessageEvent::onSendHostMessage(const int& contentID, const CAtlString& text)
{
    if (contentID != m_nContentID)
        return;
    const CAtlStringA utf8 = MakeUTF8StringFromUnicodeString(text);
    SendToContent(MSG_ONSENDHOSTMESSAGE, [&](IORVELXMLWriter* writer) {
        WriteNumberElement(writer, "id", kHostMessageCode);
        // The writer splits a "]]>" in the text across two sections, so the
        // movie reads the text whole.
        return writer->WriteCDATAElement(utf8);
    });
}
