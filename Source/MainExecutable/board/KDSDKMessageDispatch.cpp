/*
 * Routes each message taken from the client's queue to a member handler, chosen by the message id
 * through a jump table that the constructor fills once. Each handler builds an empty message of
 * the id's payload class with a factory, lets it deserialize the buffer, reads its fields and
 * calls the client's event handler. The event handler is loaded from the client at every call, so
 * one set or cleared between messages takes effect at once. As a friend of CKDSDKInternal, the
 * dispatch also records board status and runs the client's re-registration. ContactOf decodes a
 * contact message ahead of dispatch into a tagQUEUED_CONTACT.
 */
#include "board/KDSDKMessageDispatch.h"

#include "board/KDSDKInternal.h"
#include "board/KDSDKRequestSender.h"

#include <iterator>

namespace {
// Pen-contact actions, the last integer of a contact message.
enum : int32_t { ACTION_DOWN = 1, ACTION_MOVE = 2, ACTION_UP = 3, ACTION_HOVER = 4 };

// Message ids of the service's messages that act.
namespace Id {
// These ids index the handler table directly in CreateJumpTable and in the contact checks, so each
// must fall below HANDLER_TABLE_SIZE.
constexpr int32_t ON_XY = KDSDKMessageId::Of(5);
constexpr int32_t ON_TOOL = KDSDKMessageId::Of(6);
constexpr int32_t ON_BUTTON = KDSDKMessageId::Of(7);
constexpr int32_t ON_XY_NON_PROJECTED = KDSDKMessageId::Of(8);
constexpr int32_t ON_XML_ANNOTATION = KDSDKMessageId::Of(15);
constexpr int32_t TOOL_CHANGE_XML = KDSDKMessageId::Of(20);
constexpr int32_t ON_XY_TO_WINDOW = KDSDKMessageId::Of(113);
} // namespace Id

// The text buffer an 8-bit reader of a serial-number message offers.
constexpr int C2i1bStringTextUnits = 256;

// Decoders of the payload classes, each made empty with the handler's id.
void MakeInt(MessagePtr* out, int32_t id)
{
    // Each factory sets only the id and zeroed or null fields; Deserialize fills in the real
    // values from the buffer.
    CIntMessage::Create(out, id, 0);
}
void MakeBoolean(MessagePtr* out, int32_t id)
{
    CBooleanMessage::Create(out, id, false);
}
void Make2Int(MessagePtr* out, int32_t id)
{
    C2IntMessage::Create(out, id, 0, 0);
}
void Make3Int(MessagePtr* out, int32_t id)
{
    C3IntMessage::Create(out, id, 0, 0, 0);
}
void Make2VariableInts(MessagePtr* out, int32_t id)
{
    // The count argument tells the variable message how many integers it carries; it must match
    // the count later given to GetVariableIntData.
    CVariableIntMessage::Create(out, id, 2, 0, 0);
}
void Make4VariableInts(MessagePtr* out, int32_t id)
{
    CVariableIntMessage::Create(out, id, 4, 0, 0, 0, 0);
}
void Make5VariableInts(MessagePtr* out, int32_t id)
{
    CVariableIntMessage::Create(out, id, 5, 0, 0, 0, 0, 0);
}
void Make10VariableInts(MessagePtr* out, int32_t id)
{
    CVariableIntMessage::Create(out, id, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}
void Make5D(MessagePtr* out, int32_t id)
{
    C5DMessage::Create(out, id, 0, 0, 0, 0, 0);
}
void MakeBuf2UC(MessagePtr* out, int32_t id)
{
    // A null buffer with zero sizes; the payload bytes come only from Deserialize.
    CBuf2UCMessage::Create(out, id, nullptr, 0, 0, 0);
}
void Make2IBuf(MessagePtr* out, int32_t id)
{
    C2IBufMessage::Create(out, id, 0, 0, nullptr, 0);
}
void Make1i1b(MessagePtr* out, int32_t id)
{
    C1i1bMessage::Create(out, id, 0, false);
}
void MakeEmpty(MessagePtr* out, int32_t id)
{
    CEmptyMessage::Create(out, id);
}
void MakeString(MessagePtr* out, int32_t id)
{
    CStringMessage::CreateW(out, id, nullptr);
}
void Make2i1bString(MessagePtr* out, int32_t id)
{
    C2i1bStringMessage::CreateW(out, id, 0, 0, 0, false, nullptr);
}

// The message decoded from the buffer with the payload class, or null when
// it does not decode.
MessagePtr Decode(CKDSDKMessageDispatch::PayloadFactory make, int32_t id, MessageBufferIntf* buffer)
{
    // The factory stores the new message through the pointer, so it is set before Deserialize is
    // called on it.
    MessagePtr message;
    make(&message, id);
    // A payload that does not deserialize yields null, and every caller treats null as "nothing to
    // act on".
    if (!message->Deserialize(buffer))
        return nullptr;
    return message;
}

// The same for a message that must be of the kind expected: null for any
// other.
MessagePtr DecodeOf(int32_t expected, CKDSDKMessageDispatch::PayloadFactory make, int32_t id, MessageBufferIntf* buffer)
{
    // Keeps a handler from decoding a buffer whose id is not its own, e.g. ON_BUTTON's handler
    // given any other id returns null without decoding.
    return id == expected ? Decode(make, id, buffer) : nullptr;
}

// A handler's texts are never null: an empty or unconvertible text is "".
const char16_t* TextOrEmpty(const char16_t* text)
{
    // Handlers therefore never pass null text to the event handler's XML callbacks.
    return text ? text : u"";
}
const char* TextOrEmpty(const char* text)
{
    return text ? text : "";
}

// The five integers of a contact message: x, y, z, pointer id, action.
struct Contact
{
    // Zero defaults leave a contact harmless if a field is not read.
    int32_t x = 0, y = 0, z = 0, pointerId = 0, action = 0;
};

bool DecodeContact(int32_t id, MessageBufferIntf* buffer, Contact* contact)
{
    // The contact messages with five integers are read in order x, y, z, pointer id, action.
    MessagePtr message = Decode(&Make5VariableInts, id, buffer);
    if (!message)
        return false;
    static_cast<CVariableIntMessage*>(message.get())
        ->GetVariableIntData(5, &contact->x, &contact->y, &contact->z, &contact->pointerId, &contact->action);
    return true;
}

using ContactOperation = void (CKDSDK2EventHandler::*)(int32_t, int32_t, int32_t, int32_t);
// Indexed by action minus ACTION_DOWN: down 1 gives index 0, hover 4 gives index 3.
constexpr ContactOperation kWindowContact[4] = {&CKDSDK2EventHandler::OnXYDown, &CKDSDK2EventHandler::OnXYMove,
                                                &CKDSDK2EventHandler::OnXYUp, &CKDSDK2EventHandler::OnXYHover};
// Contacts relative to the primary window have no hover.
constexpr ContactOperation kPrimaryContact[4] = {&CKDSDK2EventHandler::OnXYDown, &CKDSDK2EventHandler::OnXYMove,
                                                 &CKDSDK2EventHandler::OnXYUp, nullptr};
// The same four actions as kWindowContact, routed to the non-projected callbacks.
constexpr ContactOperation kNonProjectedContact[4] = {
    &CKDSDK2EventHandler::OnXYNonProjectedDown, &CKDSDK2EventHandler::OnXYNonProjectedMove,
    &CKDSDK2EventHandler::OnXYNonProjectedUp, &CKDSDK2EventHandler::OnXYNonProjectedHover};

// Pen-tray tool kinds 0 to 5, and buttons 1 to 4.
using ValueOperation = void (CKDSDK2EventHandler::*)(int32_t);
// Indexed by the tool kind itself, e.g. kind 2 calls OnEraser; ProcessOnTool checks the range
// first.
constexpr ValueOperation kTools[] = {&CKDSDK2EventHandler::OnNoTool, &CKDSDK2EventHandler::OnPen,
                                     &CKDSDK2EventHandler::OnEraser, &CKDSDK2EventHandler::OnRectangle,
                                     &CKDSDK2EventHandler::OnLine,   &CKDSDK2EventHandler::OnCircle};
// Indexed by button minus 1, e.g. button 3 calls OnPrevious.
constexpr ValueOperation kButtons[] = {&CKDSDK2EventHandler::OnPrint, &CKDSDK2EventHandler::OnNext,
                                       &CKDSDK2EventHandler::OnPrevious, &CKDSDK2EventHandler::OnClear};
// Calls the operation of the contact's action among down, move, up and
// hover; an action without one calls nothing.
void CallContact(CKDSDK2EventHandler* handler, const Contact& c, const ContactOperation (&operations)[4])
{
    // Actions outside 1 to 4 are dropped, e.g. action 0 or 5 calls nothing; a missing handler also
    // drops the contact.
    if (!handler || c.action < ACTION_DOWN || c.action > ACTION_HOVER)
        return;
    // A null slot, such as hover in kPrimaryContact, makes the action a no-op.
    if (ContactOperation operation = operations[c.action - ACTION_DOWN])
        (handler->*operation)(c.x, c.y, c.z, c.pointerId);
}

// What an 8-bit reader adds to a decoded text message: the conversion of
// its text.
void ReadNarrowText(MessageIntf* message)
{
    // The payload class is found at run time, since ProcessDecodedText serves both text classes.
    if (auto* text = dynamic_cast<CStringMessage*>(message)) {
        text->GetStringA();
    } else if (auto* mixed = dynamic_cast<C2i1bStringMessage*>(message)) {
        int32_t a = 0, b = 0, c = 0;
        bool flag = false;
        char text[C2i1bStringTextUnits];
        // The text is converted into the local buffer, no more than C2i1bStringTextUnits chars.
        mixed->Get2i1bStringDataA(&a, &b, &c, &flag, text, C2i1bStringTextUnits);
    }
}
} // namespace

// The dispatch keeps a reference to the client, so the client must outlive it.
CKDSDKMessageDispatch::CKDSDKMessageDispatch(CKDSDKInternal& client) : m_client(client)
{
    CreateJumpTable();
}

// Answers a default tagQUEUED_CONTACT for any message that is not one of the three contact kinds
// or does not decode; the queue reads only the fields set here.
tagQUEUED_CONTACT CKDSDKMessageDispatch::ContactOf(MessageBufferIntf* buffer)
{
    tagQUEUED_CONTACT queued;
    const int32_t id = CMessageUtils::DecodeMessageID(buffer);
    if (id != Id::ON_XY && id != Id::ON_XY_NON_PROJECTED && id != Id::ON_XY_TO_WINDOW)
        return queued;
    // The contact's five integers lead the window contact's ten too.
    Contact c;
    // The window contact carries ten integers; only the first five describe the contact, so the
    // rest are not read.
    if (id == Id::ON_XY_TO_WINDOW) {
        MessagePtr message = Decode(&Make10VariableInts, id, buffer);
        if (!message)
            return queued;
        static_cast<CVariableIntMessage*>(message.get())
            ->GetVariableIntData(10, &c.x, &c.y, &c.z, &c.pointerId, &c.action, nullptr, nullptr, nullptr, nullptr,
                                 nullptr);
    } else if (!DecodeContact(id, buffer, &c)) {
        return queued;
    }
    // Move and hover both count as motion, e.g. action 2 or 4 sets bMove, while down 1 and up 3 do
    // not.
    queued.bMove = c.action == ACTION_MOVE || c.action == ACTION_HOVER;
    queued.messageId = id;
    queued.pointerId = c.pointerId;
    queued.action = c.action;
    return queued;
}

void CKDSDKMessageDispatch::Dispatch(MessageBufferIntf* buffer)
{
    const int32_t id = CMessageUtils::DecodeMessageID(buffer);
    // A negative id, an id of HANDLER_TABLE_SIZE or more, or an id with no entry is ignored
    // without any error.
    if (id >= 0 && id < HANDLER_TABLE_SIZE && m_pHandlerTable[id])
        (this->*m_pHandlerTable[id])(id, buffer);
}

// Decodes the message and lets it go at the end of the scope.
template <CKDSDKMessageDispatch::PayloadFactory Make>
void CKDSDKMessageDispatch::ProcessDecodedOnly(int32_t id, MessageBufferIntf* buffer)
{
    // Its meaning belongs to the service; nothing here acts on it.
    MessagePtr message = Decode(Make, id, buffer);
}

template <CKDSDKMessageDispatch::PayloadFactory Make, bool Wide>
void CKDSDKMessageDispatch::ProcessDecodedText(int32_t id, MessageBufferIntf* buffer)
{
    // With Wide set, a first decoding with the same factory is made and dropped; the second
    // decoding goes to ReadNarrowText whatever Wide is.
    if (Wide)
        MessagePtr wide = Decode(Make, id, buffer);
    if (MessagePtr narrow = Decode(Make, id, buffer))
        ReadNarrowText(narrow);
}

void CKDSDKMessageDispatch::CreateJumpTable()
{
    // make_unique of an array value-initializes it, so every slot starts as a null handler and
    // unlisted ids are ignored by Dispatch.
    m_pHandlerTable = std::make_unique<MessageHandler[]>(HANDLER_TABLE_SIZE);
    MessageHandler* table = m_pHandlerTable.get();
    table[Id::ON_XY] = &CKDSDKMessageDispatch::ProcessOnXY;
    table[Id::ON_TOOL] = &CKDSDKMessageDispatch::ProcessOnTool;
    table[Id::ON_BUTTON] = &CKDSDKMessageDispatch::ProcessOnButton;
    table[Id::ON_XY_NON_PROJECTED] = &CKDSDKMessageDispatch::ProcessOnXYNonProj;
    table[KDSDKMessageId::BOARD_SETTINGS] = &CKDSDKMessageDispatch::ProcessBoardSettingsChange;
    table[Id::ON_XML_ANNOTATION] = &CKDSDKMessageDispatch::ProcessOnXMLAnnot;
    table[Id::TOOL_CHANGE_XML] = &CKDSDKMessageDispatch::ProcessToolChangeXML;
    table[Id::ON_XY_TO_WINDOW] = &CKDSDKMessageDispatch::ProcessOnXYToWnd;
    // The re-registration id gets a handler like the service's messages, because the client queues
    // its own re-registration message.
    table[KDSDKMessageId::REREGISTER] = &CKDSDKMessageDispatch::ProcessReregisterWithServer;

    // The messages decoded without effect, by payload class; the comment
    // names the service's message.
    struct Entry
    {
        int32_t id;
        MessageHandler handler;
    };
    // Raw numbers written straight into the table without a bounds check; each must be below
    // HANDLER_TABLE_SIZE.
    const Entry decodedOnly[] = {
        {57, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make4VariableInts>},      // OptrakTrackerData
        {76, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make4VariableInts>},      // AtodGain
        {83, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make5VariableInts>},      // OptrakFWVersions
        {85, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make4VariableInts>},      // OptrakFWChecksums
        {87, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make4VariableInts>},      // OptrakFWUpgradeInfo
        {89, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make4VariableInts>},      // WBarFWVersions
        {93, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make5VariableInts>},      // OnXYRaw
        {183, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make2VariableInts>},     // RightClickBubble
        {256, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make2VariableInts>},     // SkyglideMute
        {58, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make3Int>},               // OptrakRawWidthHeight
        {66, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make3Int>},               // OptrakDeviceTargetSector
        {72, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make3Int>},               // RowDelay
        {73, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make3Int>},               // FrameDelay
        {74, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make3Int>},               // StartCol
        {75, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make3Int>},               // StartRow
        {77, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make3Int>},               // Integration
        {91, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make3Int>},               // WBarFWChecksums
        {112, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make2Int>},              // Optrak3CameraSupportMode
        {129, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make2Int>},              // OptrakMultiPointerMode
        {138, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make2Int>},              // DeviceCheckUpgrade
        {143, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make2Int>},              // BoardTest
        {163, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make2Int>},              // BatteryStateUpdate
        {167, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make2Int>},              // StylusTipStateUpdate
        {226, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make2Int>},              // SpearStateUpdate
        {61, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeInt>},                // OptrakFWFlashCompletedPercentage
        {62, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeInt>},                // OptrakFWFlashTotalPercentage
        {67, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeInt>},                // OptrakFWFlashWizardResult
        {104, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeInt>},               // OptrakCalibrateGotoNextPt
        {107, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeInt>},               // OptrakCameraEnumerationState
        {131, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeInt>},               // WBarPresent
        {132, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeInt>},               // WBarCheckUpgrade
        {135, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeInt>},               // WBarFlashPecntage
        {136, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeInt>},               // WBarFlashStep
        {137, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeInt>},               // WBarFlashError
        {140, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeInt>},               // DeviceFlashPecntage
        {141, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeInt>},               // DeviceFlashStep
        {142, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeInt>},               // DeviceFlashError
        {160, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeInt>},               // MouseStateChange
        {243, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeInt>},               // WBarButtonEvent
        {63, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeBoolean>},            // OptrakFWFlashResult
        {123, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeBoolean>},           // OptrakAllAliveCams
        {59, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make5D>},                 // OptrakAspectDelta
        {69, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeBuf2UC>},             // OptrakViewData
        {126, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeBuf2UC>},            // OptrakCalibrationData
        {162, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make2IBuf>},             // RawDataMessage
        {117, &CKDSDKMessageDispatch::ProcessDecodedOnly<&Make1i1b>},              // BringUpAcetate
        {81, &CKDSDKMessageDispatch::ProcessDecodedText<&Make2i1bString, true>},   // OptrakSerialNums
        {147, &CKDSDKMessageDispatch::ProcessDecodedText<&Make2i1bString, false>}, // DeviceHardwareVerson
        {113, &CKDSDKMessageDispatch::ProcessDecodedText<&MakeString, true>},      // OptrakFWFlashWizardFileName
        {79, &CKDSDKMessageDispatch::ProcessDecodedOnly<&MakeEmpty>},              // ErrorLogChanged
    };
    // Runs after the named handlers above, so an entry whose number equals one of their ids would
    // replace that handler.
    for (const Entry& entry : decodedOnly)
        table[entry.id] = entry.handler;
}

// A window contact gives the contact and the window's rectangle and id, so the coordinates are
// made relative to the window the service names rather than to any registered window.
void CKDSDKMessageDispatch::ProcessOnXYToWnd(int32_t id, MessageBufferIntf* buffer)
{
    MessagePtr message = DecodeOf(Id::ON_XY_TO_WINDOW, &Make10VariableInts, id, buffer);
    if (!message)
        return;
    Contact c;
    int32_t windowId = 0, top = 0, left = 0, width = 0, height = 0;
    static_cast<CVariableIntMessage*>(message.get())
        ->GetVariableIntData(10, &c.x, &c.y, &c.z, &c.pointerId, &c.action, &windowId, &top, &left, &width, &height);
    // The window the contact is on, as the message gives it.
    CKDSDKWnd target;
    // The rectangle is passed in the message's order: top, left, width, height.
    target.SetWindowRect(static_cast<float>(top), static_cast<float>(left), static_cast<float>(width),
                         static_cast<float>(height));
    target.SetId(windowId);
    target.ScreenToClient(c.x, c.y);
    // All four actions are handled here, hover included.
    CallContact(m_client.m_pEventHandler.load(), c, kWindowContact);
}

// A plain contact is taken relative to the client's primary window, read when the message is
// dispatched; hover calls nothing.
void CKDSDKMessageDispatch::ProcessOnXY(int32_t id, MessageBufferIntf* buffer)
{
    Contact c;
    if (id != Id::ON_XY || !DecodeContact(id, buffer, &c))
        return;
    // Relative to the first window attached, as it was attached.
    m_client.GetPrimaryWindow().ScreenToClient(c.x, c.y);
    CallContact(m_client.m_pEventHandler.load(), c, kPrimaryContact);
}

// Non-projected coordinates are passed on unchanged, with no window conversion.
void CKDSDKMessageDispatch::ProcessOnXYNonProj(int32_t id, MessageBufferIntf* buffer)
{
    Contact c;
    if (id != Id::ON_XY_NON_PROJECTED || !DecodeContact(id, buffer, &c))
        return;
    // Actions 1 to 4 reach the non-projected callbacks, hover included.
    CallContact(m_client.m_pEventHandler.load(), c, kNonProjectedContact);
}

// The tool message has seven fields; only the first and the tool kind reach the handler, and a
// kind outside 0 to 5 is dropped.
void CKDSDKMessageDispatch::ProcessOnTool(int32_t id, MessageBufferIntf* buffer)
{
    MessagePtr message = DecodeOf(
        Id::ON_TOOL, [](MessagePtr* out, int32_t i) { CToolMessage::Create(out, i, 0, 0, 0, 0, 0, 0, 0); }, id, buffer);
    if (!message)
        return;
    int32_t first = 0, kind = 0, g = 0;
    uint32_t c = 0, e = 0;
    float d = 0, f = 0;
    static_cast<CToolMessage*>(message.get())->GetToolData(&first, &kind, &c, &d, &e, &f, &g);
    CKDSDK2EventHandler* handler = m_client.m_pEventHandler.load();
    // The range check keeps kTools from being read out of bounds, e.g. kind 6 or -1 calls nothing.
    if (handler && kind >= 0 && kind < static_cast<int32_t>(std::size(kTools)))
        (handler->*kTools[kind])(first);
}

// A button outside 1 to 4 is dropped; the first integer is passed to the chosen callback.
void CKDSDKMessageDispatch::ProcessOnButton(int32_t id, MessageBufferIntf* buffer)
{
    MessagePtr message = DecodeOf(Id::ON_BUTTON, &Make2Int, id, buffer);
    if (!message)
        return;
    int32_t first = 0, button = 0;
    static_cast<C2IntMessage*>(message.get())->Get2IntData(&first, &button);
    CKDSDK2EventHandler* handler = m_client.m_pEventHandler.load();
    if (handler && button >= 1 && button <= static_cast<int32_t>(std::size(kButtons)))
        (handler->*kButtons[button - 1])(first);
}

// Records the board settings report and tells the handler, which lets CheckForFirstUpdate and
// GetConnectedBoardCount stop asking for the status.
void CKDSDKMessageDispatch::ProcessBoardSettingsChange(int32_t id, MessageBufferIntf* buffer)
{
    if (id != KDSDKMessageId::BOARD_SETTINGS)
        return;
    // The service has spoken about its boards, even when the report does
    // not decode: the status is not asked for again.
    m_client.m_boardStatus.SetKnown(true);
    MessagePtr message =
        Decode([](MessagePtr* out, int32_t i) { CBoardSettingsMessage::Create(out, i, nullptr); }, id, buffer);
    if (!message)
        return;
    // The decoded settings replace the stored list whole; the handler is told only after the
    // replacement, so it reads the new settings.
    m_client.m_boardStatus.Replace(static_cast<CBoardSettingsMessage*>(message.get())->GetData());
    if (CKDSDK2EventHandler* handler = m_client.m_pEventHandler.load())
        handler->OnKDSDKBoardStatusChange();
}

// The annotation goes to both the wide and the 8-bit callbacks, each from its own decoding of the
// buffer.
void CKDSDKMessageDispatch::ProcessOnXMLAnnot(int32_t id, MessageBufferIntf* buffer)
{
    if (id != Id::ON_XML_ANNOTATION)
        return;
    // Each reading is made with the handler of the moment, the wide call
    // first; a wide reading that fails still leaves the 8-bit one.
    if (MessagePtr wide = Decode(&MakeString, id, buffer))
        if (CKDSDK2EventHandler* handler = m_client.m_pEventHandler.load())
            handler->OnXMLAnnotW(TextOrEmpty(static_cast<CStringMessage*>(wide.get())->GetStringW()));
    MessagePtr narrow =
        Decode([](MessagePtr* out, int32_t i) { CStringMessage::CreateA(out, i, nullptr); }, id, buffer);
    if (narrow)
        if (CKDSDK2EventHandler* handler = m_client.m_pEventHandler.load())
            handler->OnXMLAnnotA(TextOrEmpty(static_cast<CStringMessage*>(narrow.get())->GetStringA()));
}

// Like ProcessOnXMLAnnot: both a wide and an 8-bit reading, each passing the message's integer and
// its text, "" when the text is null.
void CKDSDKMessageDispatch::ProcessToolChangeXML(int32_t id, MessageBufferIntf* buffer)
{
    if (id != Id::TOOL_CHANGE_XML)
        return;
    if (MessagePtr wide =
            Decode([](MessagePtr* out, int32_t i) { C1i1StringMessage::CreateW(out, i, 0, nullptr); }, id, buffer))
        if (CKDSDK2EventHandler* handler = m_client.m_pEventHandler.load()) {
            auto* text = static_cast<C1i1StringMessage*>(wide.get());
            handler->OnXMLToolChangeW(text->GetInt1(), TextOrEmpty(text->GetStringW()));
        }
    if (MessagePtr narrow =
            Decode([](MessagePtr* out, int32_t i) { C1i1StringMessage::CreateA(out, i, 0, nullptr); }, id, buffer))
        if (CKDSDK2EventHandler* handler = m_client.m_pEventHandler.load()) {
            auto* text = static_cast<C1i1StringMessage*>(narrow.get());
            handler->OnXMLToolChangeA(text->GetInt1(), TextOrEmpty(text->GetStringA()));
        }
}

// The re-registration that the client queues after a reconnection arrives here, so
// ReregisterWithServer runs on the thread that processes the queue, not on the finder's thread.
void CKDSDKMessageDispatch::ProcessReregisterWithServer(int32_t id, MessageBufferIntf*)
{
    if (id != KDSDKMessageId::REREGISTER)
        return;
    m_client.ReregisterWithServer();
}
