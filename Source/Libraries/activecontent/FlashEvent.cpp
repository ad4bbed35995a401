/*
 * Implements the parts every event bridge shares: properties kept by name and written as child
 * elements, the "object:variable" name, ASCII command matching regardless of letter case, parsing
 * an argument as UTF-8 XML, and reading text, integers, flags and rectangles from its elements.
 * SendToContent ties the writing side together. It opens a root element named after the operation
 * and lets the caller write the values, often through toXML. It then closes the root and sets the
 * result as the registration's variable through the communication component.
 */
#include "activecontent/FlashEvent.h"

#include "Base/Utf8Text.h"
#include "activecontent/ComponentConstants.h"
#include "foundation/Check.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <cstring>
#include <string>
#include <utility>

IFlashEvent::IFlashEvent(int contentID, const CAtlString& objectName, const CAtlString& variableName,
                         const CAtlString& version)
    : m_strObjectName(objectName), m_strVariableName(variableName), m_strVersion(version), m_nContentID(contentID)
{}

IFlashEvent::~IFlashEvent() = default;

void IFlashEvent::onEvent(CAtlString /*message*/)
{}

void IFlashEvent::setProperty(CAtlString name, CAtlString value)
{
    // Linear search by exact name: a match is replaced in place, otherwise the pair is appended.
    // Setting "id", "pid", then "id" again keeps the order id, pid.
    for (tagPROPERTY& property : m_properties) {
        if (property.name == name) {
            property.value = std::move(value);
            return;
        }
    }
    m_properties.push_back({std::move(name), std::move(value)});
}

void IFlashEvent::toXML(IORVELXMLWriter* writer)
{
    if (writer == nullptr)
        return;
    for (const tagPROPERTY& property : m_properties) {
        // The property name becomes the element name, converted to UTF-8.
        const CAtlStringA element = MakeUTF8StringFromUnicodeString(property.name);
        IgnoreResult(writer->startElement(element), kWriterKeepsFirstFailure);
        // The value is not escaped, so a value holding XML is written as markup.
        IgnoreResult(writer->WriteElementContents(MakeUTF8StringFromUnicodeString(property.value)),
                     kWriterKeepsFirstFailure);
        IgnoreResult(writer->endElement(element), kWriterKeepsFirstFailure);
    }
}

CAtlString IFlashEvent::GetSVCmd() const
{
    // Example: object "Board" and variable "state" give "Board:state".
    return m_strObjectName + CAtlString(u":") + m_strVariableName;
}

void IFlashEvent::SetBoardIDs(long id, long pid, long bid)
{
    // Each long is narrowed to int before it is formatted.
    setProperty(u"id", CAtlString(IntegerText(static_cast<int>(id)).c_str()));
    setProperty(u"pid", CAtlString(IntegerText(static_cast<int>(pid)).c_str()));
    setProperty(u"bid", CAtlString(IntegerText(static_cast<int>(bid)).c_str()));
}

bool IFlashEvent::IsCommand(const CAtlString& command, const char* name)
{
    const size_t length = std::strlen(name);
    // The lengths are compared first; every name is ASCII, so one byte stands for one UTF-16 unit.
    if (static_cast<size_t>(command.GetLength()) != length)
        return false;
    const char16_t* units = command.GetString();
    for (size_t i = 0; i < length; i++) {
        const char16_t unit = units[i];
        // Only A–Z are folded, on both sides; every other unit must match exactly. Example:
        // "onSUBSCRIBE" matches "OnSubscribe".
        const char16_t folded = unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
        const char letter = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
        if (folded != static_cast<unsigned char>(letter))
            return false;
    }
    return true;
}

TiXmlElement* IFlashEvent::ParseMessage(const CAtlString& arguments, TiXmlDocument& document)
{
    // Straight into the parser's own copy, unpaired surrogates as "?" as
    // everywhere on the bus.
    std::string text;
    // A conversion failure leaves the text empty, so the parse then meets empty input.
    if (!Utf8Text::FromUtf16(arguments.GetString(), static_cast<size_t>(arguments.GetLength()), text,
                             Utf8Text::eInvalidBecomesQuestion))
        text.clear();
    if (FAILED(InitializeTiXmlDocumentFromText(&document, std::move(text))))
        return nullptr;
    // The first child element of the document; null when it has none.
    return document.FirstChildElement();
}

void IFlashEvent::WithMessage(const CAtlString& arguments, const std::function<void(TiXmlElement* root)>& handle)
{
    TiXmlDocument document;
    // The document lives in this frame, so root is valid only during handle.
    if (TiXmlElement* root = ParseMessage(arguments, document))
        handle(root);
}

CAtlString IFlashEvent::ElementText(TiXmlElement* element)
{
    CAtlString text;
    IgnoreResult(CXMLElementReader::GetElementValueW(element, text), "an element without text reads as empty");
    return text;
}

bool IFlashEvent::ReadElementText(TiXmlElement* element, CAtlString& text)
{
    CAtlStringA utf8;
    // On failure text keeps its earlier value.
    if (element == nullptr || FAILED(CXMLElementReader::GetElementValue(element, utf8)))
        return false;
    text = MakeWideStringFromUTF8String(utf8);
    return true;
}

tagRECT IFlashEvent::ElementArea(TiXmlElement* element)
{
    // Each side falls back to 0 on its own, so a rectangle may be partly read.
    return tagRECT{CXMLElementReader::LongAttributeOr(element, "left", 0),
                   CXMLElementReader::LongAttributeOr(element, "top", 0),
                   CXMLElementReader::LongAttributeOr(element, "right", 0),
                   CXMLElementReader::LongAttributeOr(element, "bottom", 0)};
}

int IFlashEvent::ElementInteger(TiXmlElement* element)
{
    CAtlStringA text;
    if (element == nullptr || FAILED(CXMLElementReader::GetElementValue(element, text)))
        return 0;
    // The C-locale long is narrowed to int.
    return static_cast<int>(ReadCLocaleLong(text.GetString()));
}

int IFlashEvent::ChildInteger(TiXmlElement* parent, const char* child)
{
    // A missing child reads 0 through ElementInteger.
    return parent != nullptr ? ElementInteger(parent->FirstChildElement(child)) : 0;
}

bool IFlashEvent::ElementFlag(TiXmlElement* element)
{
    CAtlStringA text;
    if (element == nullptr || FAILED(CXMLElementReader::GetElementValue(element, text)))
        return false;
    // The element's text is compared with "true" by the same operation-name match used for
    // subscriptions.
    return IsOperationName(text.GetString(), CAtlStringA("true"));
}

IFlashEvent::eSUBSCRIPTION IFlashEvent::SubscriptionOf(TiXmlElement* root)
{
    // The element's name, not its text, decides; the text is the operation subscribed to.
    if (IsOperationName(root->Value(), CAtlStringA("OnSubscribe")))
        return eSubscribe;
    if (IsOperationName(root->Value(), CAtlStringA("OnUnsubscribe")))
        return eUnsubscribe;
    return eNoSubscription;
}

void IFlashEvent::SendToContent(const char* operation, const std::function<HRESULT(IORVELXMLWriter*)>& writeValues)
{
    CGenPtr<IFlashCommunicationComponent> communication;
    // Without the communication component nothing is written or sent.
    if (!communication.QueryInterface(IID_IFlashCommunicationComponent) || communication.operator->() == nullptr)
        return;
    IORVELXMLWriter* writer = nullptr;
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)) || writer == nullptr)
        return;
    // Each step runs only if the ones before succeeded; the output is read only after a full
    // success.
    HRESULT hr = writer->startElement(operation);
    if (SUCCEEDED(hr))
        hr = writeValues(writer);
    if (SUCCEEDED(hr))
        hr = writer->endElement(operation);
    const CAtlStringA message = SUCCEEDED(hr) ? writer->get_output() : CAtlStringA();
    // The writer is released once its output has been copied, before the message is sent.
    writer->Release();
    if (SUCCEEDED(hr))
        communication->SetVariable(m_nContentID, GetSVCmd(), MakeWideStringFromUTF8String(message));
}
