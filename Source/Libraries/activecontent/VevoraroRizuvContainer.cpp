#include "activecontent/VevoraroRizuvContainer.h"

#include "activecontent/FlashAnnotation.h"
#include "activecontent/FlashCommunicationComponent.h"
#include "activecontent/GenPtr.h"
#include "activecontent/InkServices.h"
#include "activecontent/PersistenceComponent.h"
#include "activecontent/TextRecognitionComponent.h"
#include "activecontent/VevoraroRizuv.h"
#include "activecontent/WindowControlComponent.h"
#include "drawing/Color.h"
#include "drawing/KXImage.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "foundation/XMLElementReader.h"

#include <boost/bind/bind.hpp>
#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

using boost::placeholders::_1;
using boost::placeholders::_2;
using boost::placeholders::_3;
using boost::placeholders::_4;
using boost::placeholders::_5;

namespace {

// The content id of a container whose page object is gone: no movie has it.
constexpr int kNoContentID = -1;

// The 8-bit text of the web view as the bus carries it. The web view hands
// movie text over as UTF-8; what is not valid UTF-8 is widened byte for
// unit, so that no command reaches the bus emptied.
CAtlString Widen(const CAtlStringA& text)
{
    CAtlString wide = MakeWideStringFromUTF8String(text);
    if (wide.IsEmpty() && !text.IsEmpty())
        wide = CAtlString(text);
    return wide;
}

// A movie announces itself with "FlashInitialized": who made it, its own
// id and whether it draws ink itself. The host keeps none of it; malformed
// announcements are ignored.
void ReadAnnouncement(const CAtlStringA& arguments)
{
    TiXmlDocument document;
    if (FAILED(InitializeTiXmlDocumentFromText(
            &document, std::string(arguments.GetString(), static_cast<size_t>(arguments.GetLength())))))
        return;
    TiXmlElement* root = document.RootElement();
    if (root == nullptr)
        return;
    CAtlStringA vendor;
    CAtlStringA contentID;
    bool inkAware = false;
    IgnoreResult(CXMLElementReader::GetTextAttributeFromNode(root, "vendor", vendor), "the announcement is not kept");
    IgnoreResult(CXMLElementReader::GetTextAttributeFromNode(root, "contentid", contentID),
                 "the announcement is not kept");
    IgnoreResult(CXMLElementReader::GetBOOLAttributeFromNode(root, "inkawarededicated", &inkAware),
                 "the announcement is not kept");
}

} // namespace

CVevoraroRizuvContainer::CVevoraroRizuvContainer(IFlashAnnotation* object)
    : CVevoraroRizuvContainer(object, CVevoraroRizuv::RecognizerMaker(&CreateMultiLanguageInkRecognizer))
{}

CVevoraroRizuvContainer::CVevoraroRizuvContainer(IFlashAnnotation* object, const CVevoraroRizuv::RecognizerMaker& make)
    : m_pAnnotation(object), m_adapter(make)
{
    addFlashListeners();
}

CVevoraroRizuvContainer::~CVevoraroRizuvContainer() = default;

void CVevoraroRizuvContainer::addFlashListeners()
{
    // Bound to this container, which is trackable: a listener its owner
    // failed to remove is still cut when the container goes.
    CGenPtr<IFlashCommunicationComponent> communicationHandle;
    if (IFlashCommunicationComponent* communication =
            FindComponent(IID_IFlashCommunicationComponent, communicationHandle))
        m_nSetVariableListener = communication->addSetVariableListener(
            boost::bind(&CVevoraroRizuvContainer::ApplyVariable, this, _1, _2, _3));
    CGenPtr<ITextRecognitionHostComponent> recognitionHandle;
    if (ITextRecognitionHostComponent* recognition =
            FindComponent(IID_ITextRecognitionHostComponent, recognitionHandle)) {
        m_nOpenSessionListener =
            recognition->addOpenSessionListener(boost::bind(&CVevoraroRizuvContainer::OnTextOpenSession, this, _1, _2));
        m_nAddStrokeListener = recognition->addAddStrokeListener(
            boost::bind(&CVevoraroRizuvContainer::OnTextAddStroke, this, _1, _2, _3, _4));
        m_nGetTextListener =
            recognition->addGetTextListener(boost::bind(&CVevoraroRizuvContainer::OnTextGetText, this, _1, _2));
        m_nGetTextOptionsListener = recognition->addGetTextOptionsListener(
            boost::bind(&CVevoraroRizuvContainer::OnTextGetTextOptions, this, _1, _2));
    }
    CGenPtr<IPersistenceHostComponent> persistenceHandle;
    if (IPersistenceHostComponent* persistence = FindComponent(IID_IPersistenceHostComponent, persistenceHandle))
        m_nSetStateListener = persistence->addOnSetStateListener(
            boost::bind(&CVevoraroRizuvContainer::HandlePersistSetState, this, _1, _2, _3));
    CGenPtr<IWindowControlHostComponent> windowHandle;
    if (IWindowControlHostComponent* window = FindComponent(IID_IWindowControlHostComponent, windowHandle))
        m_nTransparentColorListener = window->addonTransparentColorListener(
            boost::bind(&CVevoraroRizuvContainer::OnWndTransparentColor, this, _1, _2, _3, _4, _5));
}

void CVevoraroRizuvContainer::removeFlashListeners()
{
    CGenPtr<IFlashCommunicationComponent> communicationHandle;
    if (IFlashCommunicationComponent* communication =
            FindComponent(IID_IFlashCommunicationComponent, communicationHandle))
        communication->removeSetVariableListener(m_nSetVariableListener);
    CGenPtr<ITextRecognitionHostComponent> recognitionHandle;
    if (ITextRecognitionHostComponent* recognition =
            FindComponent(IID_ITextRecognitionHostComponent, recognitionHandle)) {
        recognition->removeOpenSessionListener(m_nOpenSessionListener);
        recognition->removeAddStrokeListener(m_nAddStrokeListener);
        recognition->removeGetTextListener(m_nGetTextListener);
        recognition->removeGetTextOptionsListener(m_nGetTextOptionsListener);
    }
    CGenPtr<IPersistenceHostComponent> persistenceHandle;
    if (IPersistenceHostComponent* persistence = FindComponent(IID_IPersistenceHostComponent, persistenceHandle))
        persistence->removeOnSetStateListener(m_nSetStateListener);
    CGenPtr<IWindowControlHostComponent> windowHandle;
    if (IWindowControlHostComponent* window = FindComponent(IID_IWindowControlHostComponent, windowHandle))
        window->removeonTransparentColorListener(m_nTransparentColorListener);
}

void CVevoraroRizuvContainer::ApplyVariable(int id, const CAtlString& target, const CAtlString& value)
{
    IgnoreResult(static_cast<IFlashParent*>(this)->SetVariable(id, target, value),
                 "a movie that cannot take a variable misses it, as it would any other");
}

IFlashAnnotation* CVevoraroRizuvContainer::AnnotationFor(int id) const
{
    return m_pAnnotation != nullptr && id == m_pAnnotation->GetVevoraroRizuvID() ? m_pAnnotation : nullptr;
}

int CVevoraroRizuvContainer::GetVevoraroRizuvID()
{
    return m_pAnnotation != nullptr ? m_pAnnotation->GetVevoraroRizuvID() : kNoContentID;
}

bool CVevoraroRizuvContainer::isTransparent()
{
    return m_pAnnotation != nullptr && m_pAnnotation->IsTransparent();
}

void CVevoraroRizuvContainer::OnPenDown(PointF point, CAtlString red, CAtlString green, CAtlString blue,
                                        CAtlString width, long board)
{
    if (m_pAnnotation != nullptr)
        m_adapter.OnPenDown(GetVevoraroRizuvID(), point, red, green, blue, width, board);
}

void CVevoraroRizuvContainer::OnPenUp(PointF point, long board)
{
    if (m_pAnnotation != nullptr)
        m_adapter.OnPenUp(GetVevoraroRizuvID(), point, board);
}

void CVevoraroRizuvContainer::OnPenMove(PointF point, long board)
{
    if (m_pAnnotation != nullptr)
        m_adapter.OnPenMove(GetVevoraroRizuvID(), point, board);
}

void CVevoraroRizuvContainer::OnPenSelect(CAtlString red, CAtlString green, CAtlString blue, CAtlString width,
                                          CAtlString alpha, long board)
{
    if (m_pAnnotation != nullptr)
        m_adapter.OnPenSelect(GetVevoraroRizuvID(), red, green, blue, width, alpha, board);
}

void CVevoraroRizuvContainer::OnFlashEraser()
{
    if (m_pAnnotation != nullptr)
        m_adapter.OnFlashEraser(GetVevoraroRizuvID());
}

void CVevoraroRizuvContainer::OnFlashNoTool()
{
    if (m_pAnnotation != nullptr)
        m_adapter.OnFlashNoTool(GetVevoraroRizuvID());
}

void CVevoraroRizuvContainer::OnSendDesktopBounds(int id, RectF desktop, RectF movie)
{
    if (AnnotationFor(id) != nullptr)
        m_adapter.OnSendDesktopBounds(id, desktop, movie);
}

void CVevoraroRizuvContainer::OnSendZoomRatio(int id, float ratio)
{
    if (AnnotationFor(id) != nullptr)
        m_adapter.OnSendZoomRatio(id, ratio);
}

void CVevoraroRizuvContainer::OnWriteState()
{
    if (m_pAnnotation != nullptr)
        m_adapter.OnWriteState(GetVevoraroRizuvID());
}

void CVevoraroRizuvContainer::OnSendHostMessage(const CAtlString& message)
{
    if (m_pAnnotation != nullptr)
        m_adapter.onSendHostMessage(GetVevoraroRizuvID(), message);
}

void CVevoraroRizuvContainer::OnEnter()
{
    if (m_pAnnotation != nullptr)
        m_adapter.onEnter(GetVevoraroRizuvID());
}

void CVevoraroRizuvContainer::OnLeave()
{
    if (m_pAnnotation != nullptr)
        m_adapter.onLeave(GetVevoraroRizuvID());
}

void CVevoraroRizuvContainer::OnSelected()
{
    if (m_pAnnotation != nullptr)
        m_adapter.onSelected(GetVevoraroRizuvID());
}

void CVevoraroRizuvContainer::OnUnselected()
{
    if (m_pAnnotation != nullptr)
        m_adapter.onUnselected(GetVevoraroRizuvID());
}

bool CVevoraroRizuvContainer::IsPixelTransparent(PointF point)
{
    const std::unique_ptr<KXImage> snapshot(GetFlashSnapshotAsKXImagePtr());
    auto* bitmap = dynamic_cast<KXBitmap*>(snapshot.get());
    if (bitmap == nullptr)
        return false;
    uint32_t pixel = 0;
    if (FAILED(bitmap->GetPixel(ClampToInt(std::trunc(static_cast<double>(point.X))),
                                ClampToInt(std::trunc(static_cast<double>(point.Y))), &pixel)))
        return false;
    // The transparency colour is 0x00BBGGRR; the pixel is ARGB.
    const ARGB opaque = Color::MakeARGB(0xFF, static_cast<BYTE>(m_transparencyColour & 0xFF),
                                        static_cast<BYTE>((m_transparencyColour >> 8) & 0xFF),
                                        static_cast<BYTE>((m_transparencyColour >> 16) & 0xFF));
    return pixel == opaque;
}

long CVevoraroRizuvContainer::FSCommandHandler(const CAtlStringA& command, const CAtlStringA& arguments)
{
    if (command.CompareNoCase("FlashInitialized") == 0)
        ReadAnnouncement(arguments);
    // "debug" and "trace" are the movie's diagnostics: they go on to the bus
    // like every command, and the container keeps nothing of them.
    //
    // A container whose page object is gone speaks for no movie: its
    // commands reach nobody.
    if (m_pAnnotation == nullptr)
        return 1;
    const CAtlString wideArguments = Widen(arguments);
    CGenPtr<IFlashCommunicationComponent> communicationHandle;
    if (IFlashCommunicationComponent* communication =
            FindComponent(IID_IFlashCommunicationComponent, communicationHandle))
        communication->FSCommand(GetVevoraroRizuvID(), Widen(command), wideArguments);
    // The registration's bridge exists now, so the state reaches the movie.
    // A listener may have cut the page object meanwhile.
    if (m_pAnnotation != nullptr && command.Find("register") >= 0 && arguments.Find("PersistenceDispatch") >= 0) {
        IgnoreResult(HandleInitialPersistenceState(wideArguments), "the page object is there");
        m_pAnnotation->SetPersistenceRegisteredToTrue();
    }
    return 1;
}

void CVevoraroRizuvContainer::InitializeVevoraroRizuv()
{
    IFlashParent* const parent = this;
    const int id = GetVevoraroRizuvID();
    IgnoreResult(parent->SetVariable(id, u"VevoraroRizuvAwareHost", u"true"), "the movie reads it when it can");
    IgnoreResult(
        parent->SetVariable(id, u"VevoraroRizuvAwareHostLibraryVersion", VevoraroRizuv::GetFlashLibraryVersion()),
        "the movie reads it when it can");
}

void CVevoraroRizuvContainer::OnSetState(const CAtlString& state, const CAtlString& resources)
{
    if (m_pAnnotation != nullptr)
        m_adapter.OnSetState(GetVevoraroRizuvID(), state, resources);
}

void CVevoraroRizuvContainer::OnRestoreInitialState()
{
    if (m_pAnnotation != nullptr)
        m_adapter.OnRestoreInitial(GetVevoraroRizuvID());
}

bool CVevoraroRizuvContainer::StorePersistanceData(const CAtlString& state)
{
    return m_pAnnotation != nullptr && m_pAnnotation->StorePersistanceData(state);
}

bool CVevoraroRizuvContainer::SetPersistanceData()
{
    if (m_pAnnotation == nullptr)
        return false;
    CAtlString state;
    if (!m_pAnnotation->GetRestoreData(state))
        return false;
    OnSetState(state, m_pAnnotation->GetResourceXML());
    m_strRestoredState = state;
    return true;
}

bool CVevoraroRizuvContainer::HandleInitialPersistenceState(const CAtlString&)
{
    if (m_pAnnotation == nullptr)
        return false;
    IgnoreResult(SetPersistanceData(), "a page object without saved state sends nothing");
    return true;
}

void CVevoraroRizuvContainer::HandlePersistSetState(int id, const CAtlString& state, const CAtlString& resources)
{
    if (IFlashAnnotation* annotation = AnnotationFor(id)) {
        IgnoreResult(annotation->StorePersistanceData(state), "the page object always keeps it");
        annotation->CleanupResourceFolder(resources);
    }
}

void CVevoraroRizuvContainer::OnWndTransparentColor(int id, int red, int green, int blue, bool clickThrough)
{
    IFlashAnnotation* annotation = AnnotationFor(id);
    if (annotation == nullptr)
        return;
    annotation->OnWndTransparency(id, true, clickThrough);
    const auto low = [](int part) { return static_cast<COLORREF>(static_cast<uint32_t>(part) & 0xFFu); };
    m_transparencyColour = low(red) + 256u * low(green) + 65536u * low(blue);
}

void CVevoraroRizuvContainer::OnTextOpenSession(int id, int)
{
    if (AnnotationFor(id) != nullptr)
        IgnoreResult(m_adapter.OnTextOpenSession(), "the movie's request for text is answered all the same");
}

void CVevoraroRizuvContainer::OnTextAddStroke(int id, int, int pointCount, const CAtlString& points)
{
    if (AnnotationFor(id) != nullptr)
        m_adapter.OnTextAddStroke(points, pointCount);
}

void CVevoraroRizuvContainer::OnTextGetText(int id, int timestamp)
{
    if (AnnotationFor(id) == nullptr)
        return;
    m_adapter.OnTextCloseSession();
    m_adapter.OnTextGetText();
    m_adapter.OnTextRecognizer(id, timestamp);
}

void CVevoraroRizuvContainer::OnTextGetTextOptions(int id, int timestamp)
{
    if (AnnotationFor(id) == nullptr)
        return;
    m_adapter.OnTextCloseSession();
    m_adapter.OnTextGetTextOptions();
    m_adapter.OnTextRecognizerOptions(id, timestamp);
}
