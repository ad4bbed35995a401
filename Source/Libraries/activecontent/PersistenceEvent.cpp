#include "activecontent/PersistenceEvent.h"

#include "activecontent/ComponentConstants.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"

#include <tinyxml.h>

namespace {
// The namespace name of the "xlink:" prefix each reported resource carries,
// so that the page reads "xlink:href" as the link it is.
constexpr const char* kXLinkNamespace = "http://www.w3.org/1999/xlink";
// The attributes a resource is reported with, in the order they are written.
constexpr const char* kResourceAttributes[] = {"id", "type", "xlink:href"};
} // namespace

CPersistenceEvent::CPersistenceEvent(const int& contentID, const CAtlString& objectName, const CAtlString& variableName,
                                     const CAtlString& version)
    : CFlashBridge(contentID, objectName, variableName, version)
{
    addListeners();
}

void CPersistenceEvent::addListeners()
{
    // Its fscommands come through its manager.
    IPersistenceLibComponent* const library = Reach(m_library, IID_IPersistenceLibComponent);
    if (library == nullptr)
        return;
    using namespace boost::placeholders;
    m_nSetStateIndex = library->addSetStateListener(boost::bind(&CPersistenceEvent::OnSetState, this, _1, _2, _3));
    m_nRestoreInitialIndex =
        library->addOnRestoreInitialListener(boost::bind(&CPersistenceEvent::RestoreInitial, this, _1));
    m_nWriteStateIndex = library->addOnWriteStateListener(boost::bind(&CPersistenceEvent::OnWriteState, this, _1));
}

void CPersistenceEvent::OnMessage(IPersistenceLibComponent& library, TiXmlElement* root)
{
    if (!IsOperationName(root->Value(), PERSISTENCE_ONSETSTATE))
        return;
    // The state is the root's leading text; an answer that starts with a
    // resource has none.
    library.OnSetState(m_nContentID, ElementText(root), ResourceXMLOf(root));
}

void CPersistenceEvent::OnSetState(const int& contentID, const CAtlString& state, const CAtlString& resources)
{
    if (contentID != m_nContentID)
        return;
    const CAtlStringA utf8State = MakeUTF8StringFromUnicodeString(state);
    const CAtlStringA utf8Resources = MakeUTF8StringFromUnicodeString(resources);
    SendToContent(PERSISTENCE_ONSETSTATE, [&](IORVELXMLWriter* writer) {
        // A "]]>" in the state is split across two sections, which the movie
        // reads back as one text.
        HRESULT hr = writer->WriteCDATAElement(utf8State);
        // The resource text is markup the bridge made from an earlier answer:
        // its elements become children of the message.
        if (SUCCEEDED(hr))
            hr = writer->WriteElementContents(utf8Resources);
        return hr;
    });
}

void CPersistenceEvent::RestoreInitial(const int& contentID)
{
    if (contentID == m_nContentID)
        SendToContent(PERSISTENCE_RESTOREINITIAL, [](IORVELXMLWriter*) { return S_OK; });
}

void CPersistenceEvent::OnWriteState(const int& contentID)
{
    if (contentID == m_nContentID)
        SendToContent(PERSISTENCE_ONWRITESTATE, [](IORVELXMLWriter*) { return S_OK; });
}

CAtlString CPersistenceEvent::GetResourceXML(const CAtlString& arguments)
{
    TiXmlDocument document;
    return ResourceXMLOf(ParseMessage(arguments, document));
}

CAtlString CPersistenceEvent::ResourceXMLOf(TiXmlElement* root)
{
    if (root == nullptr)
        return CAtlString();
    IORVELXMLWriter* writer = nullptr;
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)) || writer == nullptr)
        return CAtlString();
    HRESULT hr = S_OK;
    // Only the root's own children: a resource nested deeper, the other
    // children and everything inside a resource are dropped.
    for (TiXmlElement* child = root->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        if (!IsOperationName(child->Value(), CAtlStringA("resource")))
            continue;
        KeepFirstFailure(hr, writer->startElement("resource"));
        KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:xlink", kXLinkNamespace));
        // A missing attribute is written empty: the page expects all three.
        for (const char* name : kResourceAttributes) {
            const char* value = child->Attribute(name);
            KeepFirstFailure(hr, writer->WriteTextAttribute(name, value != nullptr ? value : ""));
        }
        KeepFirstFailure(hr, writer->endElement("resource"));
    }
    const CAtlStringA text = SUCCEEDED(hr) ? writer->get_output() : CAtlStringA();
    writer->Release();
    return MakeWideStringFromUTF8String(text);
}
