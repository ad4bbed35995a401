/*
 * Carries one movie's window-control traffic in both directions. A movie's message reaches
 * OnOperation, which matches the root element's name against kOperations. It then calls the
 * matching library method with this bridge's content id and the values read from the element.
 * Going the other way, six handlers drop calls meant for another content id and build an XML
 * payload for SendToContent; each payload opens with an "id" code. init stores the registration
 * and connects the two kConnected handlers, and the destructor's removeListeners disconnects all
 * six.
 */
#include "activecontent/WindowControlEvent.h"

#include "activecontent/ComponentConstants.h"
#include "activecontent/PayloadXML.h"
#include "foundation/Check.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"

#include <tinyxml.h>

namespace {
// The codes that tell the movie which message it reads. Selection and
// deselection share one: the movies tell them apart by the element's name.
constexpr int kDesktopBoundsCode = 22;
constexpr int kZoomRatioCode = 32;
constexpr int kEnterCode = 23;
constexpr int kLeaveCode = 24;
constexpr int kSelectionCode = 29;

// Decimal counts handed to FixedText: four for every bounds value, six for the zoom ratio.
constexpr int kBoundsDecimals = 4;
constexpr int kZoomRatioDecimals = 6;

// Reads a named child of root as a flag. TinyXML's FirstChildElement returns null when no child
// has that name, so ElementFlag is then handed null.
bool Flag(TiXmlElement* root, const char* child)
{
    return IFlashEvent::ElementFlag(root->FirstChildElement(child));
}

// What a movie asks of its window: the root element names the operation,
// its text or children carry the values. Missing or malformed values read 0
// or false, and the operation is still fired.
struct tagWINDOW_OPERATION
{
    // Compared with the root element's name through IsOperationName, which the tests show ignores
    // ASCII letter case but wants the whole name.
    const CAtlStringA* name;
    // Unpacks the values from root and makes one library call. The id passed is the bridge's
    // content id, never one read from the message.
    void (*fire)(IWindowControlLibComponent& library, int id, TiXmlElement* root);
};

using Library = IWindowControlLibComponent;

// OnOperation scans this table in order and the first match wins. The names differ even ignoring
// case, so at most one entry fires, and a name with no entry fires nothing.
const tagWINDOW_OPERATION kOperations[] = {
    {&WIN_ONMOVE,
     [](Library& l, int id, TiXmlElement* r) {
         // For <onMove><x>10</x><y>20</y></onMove> this calls onMove(id, 10, 20).
         l.onMove(id, IFlashEvent::ChildInteger(r, "x"), IFlashEvent::ChildInteger(r, "y"));
     }},
    {&WIN_ONDRAGSTART, [](Library& l, int id, TiXmlElement*) { l.onDragStart(id); }},
    {&WIN_ONDRAGSTOP, [](Library& l, int id, TiXmlElement*) { l.onDragStop(id); }},
    {&WIN_ONSETSIZE,
     [](Library& l, int id, TiXmlElement* r) {
         l.onSetSize(id, IFlashEvent::ChildInteger(r, "width"), IFlashEvent::ChildInteger(r, "height"));
     }},
    {&WIN_ONDRAGRESIZESTART, [](Library& l, int id, TiXmlElement*) { l.onDragResizeStart(id); }},
    {&WIN_ONDRAGRESIZESTOP, [](Library& l, int id, TiXmlElement*) { l.onDragResizeStop(id); }},
    {&WIN_SHOWTITLEBAR, [](Library& l, int id, TiXmlElement* r) { l.showTitleBar(id, IFlashEvent::ElementFlag(r)); }},
    {&WIN_SETTITLE, [](Library& l, int id, TiXmlElement* r) { l.setTitle(id, IFlashEvent::ElementText(r)); }},
    {&WIN_SHOWOPTIONS, [](Library& l, int id, TiXmlElement* r) { l.showOptions(id, IFlashEvent::ElementFlag(r)); }},
    {&WIN_SHOWBORDER, [](Library& l, int id, TiXmlElement* r) { l.showBorder(id, IFlashEvent::ElementFlag(r)); }},
    {&WIN_ONCLOSE, [](Library& l, int id, TiXmlElement*) { l.onClose(id); }},
    {&WIN_ONMINIMIZE, [](Library& l, int id, TiXmlElement*) { l.onMinimize(id); }},
    {&WIN_ONMAXIMIZE, [](Library& l, int id, TiXmlElement*) { l.onMaximize(id); }},
    {&WIN_ONACTIVATE, [](Library& l, int id, TiXmlElement*) { l.onActivate(id); }},
    {&WIN_ONDEACTIVATE, [](Library& l, int id, TiXmlElement*) { l.onDeactivate(id); }},
    {&WIN_ONNORMAL, [](Library& l, int id, TiXmlElement*) { l.onNormal(id); }},
    {&WIN_GETDESKTOPBOUNDS, [](Library& l, int id, TiXmlElement*) { l.getDesktopBounds(id); }},
    {&WIN_GETZOOMRATIO, [](Library& l, int id, TiXmlElement*) { l.getZoomRatio(id); }},
    {&WIN_ONFULLSCREEN, [](Library& l, int id, TiXmlElement* r) { l.onFullScreen(id, IFlashEvent::ElementFlag(r)); }},
    {&WIN_ICONIFY, [](Library& l, int id, TiXmlElement* r) { l.iconify(id, IFlashEvent::ElementFlag(r)); }},
    {&WIN_ONTRANSPARENT,
     [](Library& l, int id, TiXmlElement* r) { l.onTransparent(id, Flag(r, "transparent"), Flag(r, "clickthrough")); }},
    {&WIN_ONTRANSPARENTCOLOR,
     [](Library& l, int id, TiXmlElement* r) {
         l.onTransparentColor(id, IFlashEvent::ChildInteger(r, "r"), IFlashEvent::ChildInteger(r, "g"),
                              IFlashEvent::ChildInteger(r, "b"), Flag(r, "clickthrough"));
     }},
    {&WIN_ONPROTECTED,
     [](Library& l, int id, TiXmlElement* r) {
         // The protected area arrives as four integer children, x, y, width and height, beside a
         // "protected" flag child.
         l.onProtected(id, IFlashEvent::ChildInteger(r, "x"), IFlashEvent::ChildInteger(r, "y"),
                       IFlashEvent::ChildInteger(r, "width"), IFlashEvent::ChildInteger(r, "height"),
                       Flag(r, "protected"));
     }},
};

// One number as element contents, written as it stands.
void WriteNumber(IORVELXMLWriter* writer, const char* name, double value, int decimals)
{
    // The write's result is dropped under kWriterKeepsFirstFailure. The payload lambda returns
    // only its last call's result.
    IgnoreResult(writer->WriteSimpleTextElement(name, FixedText(value, decimals).c_str()), kWriterKeepsFirstFailure);
}
} // namespace

// Builds one tagSUBSCRIBABLE entry tying an operation name to its CSubscription member m_<Op> and
// to the handler Op. For example, WINDOW_OPERATION(WIN_ONENTER, onEnter) binds m_onEnter and
// onEnter.
#define WINDOW_OPERATION(name, Op)                                                                                     \
    SUBSCRIBABLE_OPERATION(CWindowControlEvent, IWindowControlLibComponent, name, m_##Op, Op, Op)

// addListeners connects these as soon as a library is found, without any subscription from the
// movie.
const IFlashEvent::tagSUBSCRIBABLE<CWindowControlEvent, IWindowControlLibComponent> CWindowControlEvent::kConnected[2] =
    {
        WINDOW_OPERATION(WIN_SENDDESKTOPBOUNDS, sendDesktopBounds),
        WINDOW_OPERATION(WIN_SENDZOOMRATIO, sendZoomRatio),
};

// IsConnected searches this table after kConnected, and removeListeners disconnects it together
// with kConnected.
const IFlashEvent::tagSUBSCRIBABLE<CWindowControlEvent, IWindowControlLibComponent>
    CWindowControlEvent::kSubscribable[4] = {
        WINDOW_OPERATION(WIN_ONENTER, onEnter),
        WINDOW_OPERATION(WIN_ONLEAVE, onLeave),
        WINDOW_OPERATION(WIN_ONSELECTED, onSelected),
        WINDOW_OPERATION(WIN_ONUNSELECTED, onUnselected),
};

#undef WINDOW_OPERATION

CWindowControlEvent::CWindowControlEvent(const int& contentID, const CAtlString& objectName,
                                         const CAtlString& variableName, const CAtlString& version)
{
    init(contentID, objectName, variableName, version);
}

CWindowControlEvent::~CWindowControlEvent()
{
    // Disconnects through a fresh component lookup, so a library that is already gone leaves
    // nothing to do.
    removeListeners();
}

void CWindowControlEvent::init(const int& contentID, const CAtlString& objectName, const CAtlString& variableName,
                               const CAtlString& version)
{
    // The registration is stored before addListeners, so a handler fired right after connection
    // already compares against this content id.
    m_nContentID = contentID;
    m_strObjectName = objectName;
    m_strVariableName = variableName;
    m_strVersion = version;
    addListeners();
}

void CWindowControlEvent::addListeners()
{
    // Its fscommands come through its manager.
    Library* library = ListenToSubscriptions();
    if (library == nullptr)
        return;
    // The bounds and the zoom ratio need no subscription.
    for (const auto& operation : kConnected)
        Connect(operation, *library, true);
}

void CWindowControlEvent::removeListeners()
{
    // Looks the component up again instead of reusing the one found in addListeners. When none is
    // found, no entry is disconnected.
    Library* library = FindComponent<Library>(IID_IWindowControlLibComponent);
    if (library == nullptr)
        return;
    // Every entry of both tables gets Connect(..., false), whether or not it was connected.
    for (const auto& operation : kConnected)
        Connect(operation, *library, false);
    for (const auto& operation : kSubscribable)
        Connect(operation, *library, false);
}

bool CWindowControlEvent::IsConnected(const CAtlStringA& operation) const
{
    // FindOperation is given the wide form of the UTF-8 name.
    const CAtlString name = MakeWideStringFromUTF8String(operation);
    const auto* entry = FindOperation(kConnected, name);
    if (entry == nullptr)
        entry = FindOperation(kSubscribable, name);
    // An unknown name reads false. Otherwise the answer is the member subscription's own state:
    // "onEnter" misses kConnected, is found in kSubscribable and returns m_onEnter.IsSubscribed().
    return entry != nullptr && (this->*entry->subscription).IsSubscribed();
}

void CWindowControlEvent::OnOperation(Library& library, TiXmlElement* root)
{
    for (const tagWINDOW_OPERATION& operation : kOperations) {
        // root is dereferenced here, so it must not be null.
        if (IsOperationName(root->Value(), *operation.name)) {
            operation.fire(library, m_nContentID, root);
            return;
        }
    }
}

void CWindowControlEvent::sendDesktopBounds(const int& contentID, const RectF& desktop, const RectF& movie)
{
    // Each bridge keeps only calls for its own content id.
    if (contentID != m_nContentID)
        return;
    SendToContent(WIN_SENDDESKTOPBOUNDS, [&](IORVELXMLWriter* writer) {
        WriteNumberElement(writer, "id", kDesktopBoundsCode);
        // The children's names do not say what they hold: "width" and
        // "height" carry the right and bottom edges, and the movie's four
        // carry x, y, right and bottom under "left", "right", "bottom" and
        // "top". That is what the movies read, so it stays.
        IgnoreResult(writer->startElement("desktop"), kWriterKeepsFirstFailure);
        WriteNumber(writer, "x", desktop.X, kBoundsDecimals);
        WriteNumber(writer, "y", desktop.Y, kBoundsDecimals);
        // These are edges, not sizes. Desktop (100, 50, 800, 600) writes x 100, y 50, width 900
        // and height 650.
        WriteNumber(writer, "width", desktop.X + desktop.Width, kBoundsDecimals);
        WriteNumber(writer, "height", desktop.Y + desktop.Height, kBoundsDecimals);
        IgnoreResult(writer->endElement("desktop"), kWriterKeepsFirstFailure);
        IgnoreResult(writer->startElement("movie"), kWriterKeepsFirstFailure);
        WriteNumber(writer, "left", movie.X, kBoundsDecimals);
        WriteNumber(writer, "right", movie.Y, kBoundsDecimals);
        // For movie (10, 10, 320, 240) the four values are left 10, right 10, bottom 330 and top
        // 250.
        WriteNumber(writer, "bottom", movie.X + movie.Width, kBoundsDecimals);
        WriteNumber(writer, "top", movie.Y + movie.Height, kBoundsDecimals);
        return writer->endElement("movie");
    });
}

void CWindowControlEvent::sendZoomRatio(const int& contentID, const float& ratio)
{
    if (contentID != m_nContentID)
        return;
    SendToContent(WIN_SENDZOOMRATIO, [&](IORVELXMLWriter* writer) {
        WriteNumberElement(writer, "id", kZoomRatioCode);
        // Unlike the bounds payload, the result returned here is the zoom element's own. A ratio
        // of 1.5 is written with six decimals.
        return writer->WriteSimpleTextElement("zoomratio", FixedText(ratio, kZoomRatioDecimals).c_str());
    });
}

void CWindowControlEvent::onEnter(const int& contentID)
{
    SendCode(contentID, WIN_ONENTER, kEnterCode);
}

void CWindowControlEvent::onLeave(const int& contentID)
{
    SendCode(contentID, WIN_ONLEAVE, kLeaveCode);
}

void CWindowControlEvent::onSelected(const int& contentID)
{
    SendCode(contentID, WIN_ONSELECTED, kSelectionCode);
}

void CWindowControlEvent::onUnselected(const int& contentID)
{
    SendCode(contentID, WIN_ONUNSELECTED, kSelectionCode);
}

void CWindowControlEvent::SendCode(const int& contentID, const CAtlStringA& operation, int code)
{
    if (contentID != m_nContentID)
        return;
    // The payload holds the id element alone, and S_OK is returned whatever WriteNumberElement
    // did.
    SendToContent(operation, [&](IORVELXMLWriter* writer) {
        WriteNumberElement(writer, "id", code);
        return S_OK;
    });
}
