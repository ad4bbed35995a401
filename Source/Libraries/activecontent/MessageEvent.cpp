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
    : IFlashEvent(contentID, objectName, variableName, version)
{
    // Its fscommands come through its manager.
    CGenPtr<IMessageLibComponent> library;
    if (library.QueryInterface(IID_IMessageLibComponent) && library.operator->() != nullptr)
        library->addonSendHostMessageListener(
            boost::bind(&CMessageEvent::onSendHostMessage, this, boost::placeholders::_1, boost::placeholders::_2));
}

void CMessageEvent::onEvent(const int& contentID, const CAtlString& command, const CAtlString& arguments)
{
    // Every fscommand of every movie comes here: only this registration's
    // are parsed.
    if (!IsAddressedTo(contentID, command))
        return;
    // Looked up once: each look-up asks the broker again.
    CGenPtr<IMessageLibComponent> library;
    IMessageLibComponent* const component =
        library.QueryInterface(IID_IMessageLibComponent) ? library.operator->() : nullptr;
    if (component == nullptr)
        return;
    TiXmlDocument document;
    TiXmlElement* root = ParseMessage(arguments, document);
    if (root == nullptr || !IsOperationName(root->Value(), MSG_ONSENDFLASHMESSAGE))
        return;
    component->onSendFlashMessage(m_nContentID, ElementText(root));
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
