/*
 * Turns a movie's "register" fscommand into an event bridge. The constructor binds FSCommand as a
 * listener on the communication component and registers that component with the broker. FSCommand
 * then parses the command's XML arguments into a registration and matches its type against a fixed
 * table. The matching manager registers an event for the movie's content id. Other commands,
 * arguments that do not parse and unknown types do nothing.
 */
#include "activecontent/VevoraroRizuvController.h"

#include "activecontent/ComponentConstants.h"
#include "foundation/Check.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <functional>

namespace {
// One known registration type: the name compared with the registration's type child, and the
// function that makes that kind's bridge.
struct tagREGISTRATION_TYPE
{
    const char* type;
    // Every kind has this signature, so each row holds a plain function pointer, an instance of
    // MakeBridge for that kind's manager getter.
    void (*make)(ClibVevoraroRizuvController& controller, int contentID, const CAtlString& objectName,
                 const CAtlString& variableName, const CAtlString& version);
};

// The maker of one kind's bridges, through its manager.
template <auto Manager>
void MakeBridge(ClibVevoraroRizuvController& controller, int contentID, const CAtlString& objectName,
                const CAtlString& variableName, const CAtlString& version)
{
    (controller.*Manager)().registerEvent(contentID, objectName, variableName, version);
}

// Compared in this order; the first match wins.
constexpr tagREGISTRATION_TYPE kRegistrationTypes[] = {
    {"XYListener", &MakeBridge<&ClibVevoraroRizuvController::GetPenEventManager>},
    {"PenTrayListener", &MakeBridge<&ClibVevoraroRizuvController::GetPenTrayEventManager>},
    {"RecognitionListener", &MakeBridge<&ClibVevoraroRizuvController::GetTextRecognitionEventManager>},
    {"InjectorEventListener", &MakeBridge<&ClibVevoraroRizuvController::GetInjectionEventManager>},
    {"PersistenceListener", &MakeBridge<&ClibVevoraroRizuvController::GetPersistenceEventManager>},
    {"ScriptingListener", &MakeBridge<&ClibVevoraroRizuvController::GetScriptingEventManager>},
    {"WindowListener", &MakeBridge<&ClibVevoraroRizuvController::GetWindowControlEventManager>},
    {"DragDropListener", &MakeBridge<&ClibVevoraroRizuvController::GetDragAndDropEventManager>},
    {"MessageListener", &MakeBridge<&ClibVevoraroRizuvController::GetMessageEventManager>},
};

// The fields read from a registration message; a field the message lacks stays a
// default-constructed string.
struct tagREGISTRATION
{
    CAtlString objectName;
    CAtlString type;
    CAtlString variableName;
    CAtlString version;
};

// The registration's fields; a repeated child overwrites the earlier one, a
// child without text leaves the field as it was.
void ReadRegistration(TiXmlElement* root, tagREGISTRATION& registration)
{
    // The version comes from the root's attribute, widened from UTF-8; without the attribute it is
    // left as it was.
    if (const char* version = root->Attribute("version"); version != nullptr)
        registration.version = MakeWideStringFromUTF8String(CAtlStringA(version));
    for (TiXmlElement* child = root->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        // A child named none of object, type or variable leaves field null and is skipped.
        CAtlString* field = nullptr;
        if (IsOperationName(child->Value(), CAtlStringA("object")))
            field = &registration.objectName;
        else if (IsOperationName(child->Value(), CAtlStringA("type")))
            field = &registration.type;
        else if (IsOperationName(child->Value(), CAtlStringA("variable")))
            field = &registration.variableName;
        if (field != nullptr)
            IgnoreResult(CXMLElementReader::GetElementValueW(child, *field), "a child without text changes nothing");
    }
}
} // namespace

// The delegates and the FSCommand listener are set before the component goes to the broker. The
// listener keeps a bare this, and the component is a member, so it does not outlive the
// controller.
ClibVevoraroRizuvController::ClibVevoraroRizuvController()
{
    m_communication.setDelegates(&m_communicationDelegates);
    m_communication.addFSCommandListener(boost::bind(&ClibVevoraroRizuvController::FSCommand, this,
                                                     boost::placeholders::_1, boost::placeholders::_2,
                                                     boost::placeholders::_3));
    IgnoreResult(ServiceBroker::GetInstance()->registerComponent(static_cast<IGenericBase*>(&m_communication)),
                 "the broker takes every component");
    // After the communication component is registered: the bridge finds it
    // through the broker.
    m_debugMessage.registerEvent();
}

void ClibVevoraroRizuvController::FSCommand(int contentID, const CAtlString& command, const CAtlString& arguments)
{
    // Only "register" makes bridges; every other command returns here and is left to the bridges.
    if (!IFlashEvent::IsCommand(command, "register"))
        return;
    TiXmlDocument document;
    // A null root, from arguments that do not parse, ends the command without a bridge.
    TiXmlElement* root = IFlashEvent::ParseMessage(arguments, document);
    if (root == nullptr)
        return;
    tagREGISTRATION registration;
    ReadRegistration(root, registration);
    // The type is compared as UTF-8 against the table's narrow names. For example, a type child
    // reading PenTrayListener matches the second row, so the pen-tray manager's registerEvent gets
    // the content id, object name, variable name and version.
    const CAtlStringA type = MakeUTF8StringFromUnicodeString(registration.type);
    for (const tagREGISTRATION_TYPE& known : kRegistrationTypes) {
        if (IsOperationName(type.GetString(), CAtlStringA(known.type))) {
            // The loop stops at the first match, so one command makes at most one bridge; an empty
            // or unknown type makes none.
            known.make(*this, contentID, registration.objectName, registration.variableName, registration.version);
            return;
        }
    }
}
