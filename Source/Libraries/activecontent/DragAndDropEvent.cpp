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

// The subscription messages every kind with subscriptions shares.
const CAtlStringA kOnSubscribe("OnSubscribe");
const CAtlStringA kOnUnsubscribe("OnUnsubscribe");

// <id>code</id>, then the data and its type, both never in the empty-element
// form. dataIsMarkup writes the data as it stands, so that XML data arrives
// as child elements; otherwise it is escaped as text.
HRESULT WriteDataMessage(IORVELXMLWriter* writer, int code, const CAtlString& data, const CAtlString& dataType,
                         bool dataIsMarkup)
{
    WriteNumberElement(writer, "id", code);
    const CAtlStringA utf8Data = MakeUTF8StringFromUnicodeString(data);
    HRESULT hr = dataIsMarkup ? writer->WriteSimpleTextElement("data", utf8Data)
                              : writer->WriteEscapedSimpleTextElement("data", utf8Data);
    KeepFirstFailure(hr, writer->WriteEscapedSimpleTextElement("dataType", MakeUTF8StringFromUnicodeString(dataType)));
    return hr;
}
} // namespace

CDragAndDropEvent::CDragAndDropEvent(const int& contentID, const CAtlString& objectName, const CAtlString& variableName,
                                     const CAtlString& version)
    : IFlashEvent(contentID, objectName, variableName, version)
{
    addListeners();
}

void CDragAndDropEvent::addListeners()
{
    // Its fscommands come through its manager. The two listeners go with the
    // bridge (it is trackable), and with them every subscription it holds.
    IDragAndDropLibComponent* const library = Reach(m_library, IID_IDragAndDropLibComponent);
    if (library == nullptr)
        return;
    using namespace boost::placeholders;
    library->addOnSubscribeListener(boost::bind(&CDragAndDropEvent::onSubscribe, this, _1, _2));
    library->addOnUnsubscribeListener(boost::bind(&CDragAndDropEvent::onUnsubscribe, this, _1, _2));
}

void CDragAndDropEvent::onEvent(const int& contentID, const CAtlString& command, const CAtlString& arguments)
{
    if (!IsAddressedTo(contentID, command))
        return;
    IDragAndDropLibComponent* const library = Reach(m_library, IID_IDragAndDropLibComponent);
    if (library == nullptr)
        return;
    TiXmlDocument document;
    TiXmlElement* root = ParseMessage(arguments, document);
    if (root == nullptr)
        return;
    const char* const name = root->Value();
    // The subscriptions run nested in these two, so that a host message
    // sent right after the answer already reaches the movie.
    if (IsOperationName(name, kOnSubscribe)) {
        library->OnSubscribe(m_nContentID, ElementText(root));
    } else if (IsOperationName(name, kOnUnsubscribe)) {
        library->OnUnsubscribe(m_nContentID, ElementText(root));
    } else if (IsOperationName(name, DND_DOSCREEN)) {
        // Even without the area: the host decides what an empty one means.
        library->DoDragScreenCapture(m_nContentID, ElementArea(root->FirstChildElement("capturearea")));
    } else if (IsOperationName(name, SUPPORTED_TYPE)) {
        library->SupportedType(m_nContentID, ElementText(root));
    } else if (IsOperationName(name, DND_DODND)) {
        TiXmlElement* data = root->FirstChildElement("data");
        TiXmlElement* dataType = root->FirstChildElement("dataType");
        if (data != nullptr && dataType != nullptr)
            library->DoDragDrop(m_nContentID, ElementText(data), ElementText(dataType));
    }
}

CSubscription* CDragAndDropEvent::SubscriptionOf(const CAtlString& operation)
{
    // In this order; the first match wins.
    if (IsCommand(operation, DND_OVER))
        return &m_over;
    if (IsCommand(operation, DND_ENTER))
        return &m_enter;
    if (IsCommand(operation, DND_LEAVE))
        return &m_leave;
    if (IsCommand(operation, DND_DROP))
        return &m_drop;
    return nullptr;
}

void CDragAndDropEvent::onSubscribe(const int& contentID, const CAtlString& operation)
{
    if (contentID != m_nContentID)
        return;
    CSubscription* const subscription = SubscriptionOf(operation);
    IDragAndDropLibComponent* const library = Reach(m_library, IID_IDragAndDropLibComponent);
    if (subscription != nullptr && library != nullptr)
        Subscribe(*subscription, *library);
}

void CDragAndDropEvent::onUnsubscribe(const int& contentID, const CAtlString& operation)
{
    if (contentID != m_nContentID)
        return;
    CSubscription* const subscription = SubscriptionOf(operation);
    IDragAndDropLibComponent* const library = Reach(m_library, IID_IDragAndDropLibComponent);
    if (subscription != nullptr && library != nullptr)
        Unsubscribe(*subscription, *library);
}

void CDragAndDropEvent::Subscribe(CSubscription& subscription, IDragAndDropLibComponent& library)
{
    using namespace boost::placeholders;
    subscription.Subscribe([&]() -> int {
        if (&subscription == &m_over)
            return library.addDragDropOverListener(boost::bind(&CDragAndDropEvent::onDNDOver, this, _1, _2, _3));
        if (&subscription == &m_enter)
            return library.addDragDropEnterListener(boost::bind(&CDragAndDropEvent::onDNDEnter, this, _1, _2, _3));
        if (&subscription == &m_leave)
            return library.addDragDropLeaveListener(boost::bind(&CDragAndDropEvent::onDNDLeave, this, _1));
        return library.addDragDropDropListener(boost::bind(&CDragAndDropEvent::onDNDDrop, this, _1, _2, _3));
    });
}

void CDragAndDropEvent::Unsubscribe(CSubscription& subscription, IDragAndDropLibComponent& library)
{
    subscription.Unsubscribe([&](int index) {
        if (&subscription == &m_over)
            library.removeDragDropOverListener(index);
        else if (&subscription == &m_enter)
            library.removeDragDropEnterListener(index);
        else if (&subscription == &m_leave)
            library.removeDragDropLeaveListener(index);
        else
            library.removeDragDropDropListener(index);
    });
}

void CDragAndDropEvent::onDNDEnter(const int& contentID, const CAtlString& data, const CAtlString& dataType)
{
    if (contentID == m_nContentID)
        SendToContent(DND_ENTER, [&](IORVELXMLWriter* writer) {
            return WriteDataMessage(writer, kEnterCode, data, dataType, false);
        });
}

void CDragAndDropEvent::onDNDLeave(const int& contentID)
{
    if (contentID == m_nContentID)
        SendToContent(DND_LEAVE, [](IORVELXMLWriter* writer) {
            WriteNumberElement(writer, "id", kLeaveCode);
            return S_OK;
        });
}

void CDragAndDropEvent::onDNDDrop(const int& contentID, const CAtlString& data, const CAtlString& dataType)
{
    if (contentID == m_nContentID)
        SendToContent(DND_DROP, [&](IORVELXMLWriter* writer) {
            return WriteDataMessage(writer, kDropCode, data, dataType, true);
        });
}

void CDragAndDropEvent::onDNDOver(const int& contentID, const int& x, const int& y)
{
    if (contentID == m_nContentID)
        SendToContent(DND_OVER, [&](IORVELXMLWriter* writer) {
            WriteNumberElement(writer, "id", kOverCode);
            WriteNumberElement(writer, "x", x);
            WriteNumberElement(writer, "y", y);
            return S_OK;
        });
}
