#include "activecontent/VevoraroRizuvContainer.h"

#include "activecontent/FlashAnnotation.h"
#include "activecontent/FlashCommunicationComponent.h"
#include "activecontent/GenPtr.h"
#include "activecontent/InkServices.h"
#include "activecontent/VevoraroRizuv.h"
#include "drawing/Color.h"
#include "drawing/KXImage.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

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
    m_Listeners.Connect();
}

CVevoraroRizuvContainer::~CVevoraroRizuvContainer() = default;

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
        IgnoreResult(m_State.HandleInitialPersistenceState(wideArguments), "the page object is there");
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
