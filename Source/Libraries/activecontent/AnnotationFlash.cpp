#include "activecontent/AnnotationFlash.h"

#include "activecontent/VevoraroRizuv.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/FakeFlashContainer.h"
#include "annotations/InlineData.h"
#include "annotations/WorkingFolderTokens.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/ImageCodecs.h"
#include "drawing/KXBackingStore.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/MathUtilities.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/FlashFileHeader.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace {

// The source rectangle of a picture is given in pixels.
constexpr eKXUnit kUnitPixel = 2;
// The zoom that tells the object to keep the one it has.
constexpr float kKeepZoom = -1.0f;
// The largest side of a still picture written for an export, the height of
// the tallest page: a page file may give an object any size.
constexpr float kMaxStillPictureSide = 2200.0f;

bool g_showFlashUpgradeMsg = true;

// A child element named exactly as one of the names, the first in document
// order.
TiXmlElement* ChildNamed(TiXmlElement* element, const char* name, const char* otherName)
{
    for (TiXmlElement* child = element->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
        if (child->ValueStr() == name || child->ValueStr() == otherName)
            return child;
    return nullptr;
}

// Whether a zoom can be divided by: the title bar and the handles are
// measured in screen pixels.
bool IsUsableZoom(float zoom)
{
    return zoom > 0.0f && std::isfinite(zoom);
}

} // namespace

CoAnnotationFlash::CoAnnotationFlash(ITempFileManager* manager, ANNOTATION_TYPE kind)
    : CAnnotationBase(manager),
      m_eType(kind == ANNOTATION_FLASH_VIDEO ? ANNOTATION_FLASH_VIDEO : ANNOTATION_FLASH_MOVIE),
      m_nVevoraroRizuvID(VevoraroRizuv::GetUniqueID())
{
    // Flash objects are never grouped.
    m_groupable = false;
    // Each object has a scratch folder of its own, so that emptying it never
    // takes the dropped files of another object.
    m_FlashTempDir = COrvelDirectoryPath::GetORVELDirectoryPath();
    m_FlashTempDir.AddDirectoryToPath(u"FlashTemp");
    m_FlashTempDir.AddDirectoryToPath(CAtlString(u"movie") + CAtlString(IntegerText(m_nVevoraroRizuvID).c_str()));
    addAnnotationFlashListeners();
}

CoAnnotationFlash::~CoAnnotationFlash()
{
    IgnoreResult(UnhookControls(), "unhooking always succeeds");
    m_pContainer.reset();
    m_pRedrawAdvise = nullptr;
    m_bDragAndDropAware = false;
}

HRESULT CoAnnotationFlash::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualGUID(riid, UUID_IAnnotation4ActiveContent))
        *object = static_cast<IAnnotation4ActiveContent*>(this);
    else if (IsEqualGUID(riid, UUID_IFileBasedAnnotation))
        *object = static_cast<IFileBasedAnnotation*>(this);
    else if (IsEqualGUID(riid, UUID_IFlashAnnotation))
        *object = static_cast<IFlashAnnotation*>(this);
    else if (IsEqualGUID(riid, UUID_IDropTargetAnnotation))
        *object = static_cast<IDropTargetAnnotation*>(this);
    else
        return CAnnotationBase::QueryInterface(riid, object);
    AddRef();
    return S_OK;
}

// ------------------------------------------------------------ properties

HRESULT CoAnnotationFlash::GetPagePath(const CAtlStringA& name, CAnnProp* property)
{
    if (AnnPropCast<CStringProp>(property) == nullptr)
        return E_INVALIDARG;
    // The name comes from the page file: it may not lead out of the movie's
    // folder.
    const COrvelFilePath page =
        name.IsEmpty() ? COrvelFilePath() : getFlashBaseDir().CreateFilePath(MakeWideStringFromUTF8String(name));
    if (page.IsEmptyPath() || m_MoviePath.IsEmptyPath())
        return S_OK;
    return ReadInto<CStringProp>(property, page.GetFilePathString());
}

HRESULT CoAnnotationFlash::GetProperty(CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    switch (property->m_id) {
    case PROP_SIZE_FLAG:
        return ReadInto<CBoolProp>(property, true);
    case PROP_FILE_TOKEN:
        return m_strToken.IsEmpty() ? E_INVALIDARG : ReadInto<CStringProp>(property, m_strToken);
    case PROP_MOVIE_PATH:
        return ReadInto<CStringProp>(property, m_MoviePath.GetFilePathString());
    case PROP_ABOUT_PAGE:
        return GetPagePath(m_strAboutHref, property);
    case PROP_HELP_PAGE:
        return GetPagePath(m_strHelpHref, property);
    case PROP_PLAYING:
        return ReadInto<CBoolProp>(property, m_pContainer != nullptr && m_pContainer->IsPlaying());
    case PROP_LOOPING:
        return ReadInto<CBoolProp>(property, m_pContainer != nullptr && m_pContainer->IsLooping());
    case PROP_FLASH_OPTION:
        return ReadInto<CBoolProp>(property, m_State.IsDirty());
    default:
        return CAnnotationBase::GetProperty(property);
    }
}

HRESULT CoAnnotationFlash::PutProperty(const CAnnProp& property)
{
    switch (property.m_id) {
    case PROP_SIZE_FLAG:
    case PROP_MOVIE_NAME:
        return S_OK;
    case PROP_FLASH_OPTION: {
        bool dirty = false;
        const HRESULT hr = WriteFrom<CBoolProp>(property, dirty);
        if (SUCCEEDED(hr))
            m_State.PutDirty(dirty);
        return hr;
    }
    default:
        return CAnnotationBase::PutProperty(property);
    }
}

// ------------------------------------------------------------ page file

HRESULT CoAnnotationFlash::LoadFromXML(TiXmlElement* element)
{
    if (element == nullptr)
        return E_INVALIDARG;
    // The container is made once and kept for the object's life.
    if (m_pContainer == nullptr) {
        bool upgradeNotice = true;
        m_pContainer.reset(CreateFlashCtrl(static_cast<IFlashAnnotation*>(this), upgradeNotice));
        if (upgradeNotice)
            DisplayUpgradeFlashMsg();
    }
    HRESULT hr = CAnnotationBase::LoadFromXML(element);
    if (FAILED(hr))
        return hr;
    float x = 0, y = 0, width = 0, height = 0;
    hr = ReadRequiredFloatAttributes(element, {{"x", &x}, {"y", &y}, {"width", &width}, {"height", &height}});
    if (FAILED(hr))
        return hr;

    m_State.Load(element->FirstChildElement("persistence"), getFlashBaseDir());
    constexpr const char* kMissingIsEmpty = "a missing link leaves the page unnamed";
    if (TiXmlElement* help = ChildNamed(element, "Help", "help"))
        IgnoreResult(CXMLElementReader::GetTextAttributeFromNode(help, "xlink:href", m_strHelpHref), kMissingIsEmpty);
    if (TiXmlElement* about = ChildNamed(element, "About", "about"))
        IgnoreResult(CXMLElementReader::GetTextAttributeFromNode(about, "xlink:href", m_strAboutHref), kMissingIsEmpty);
    m_Params.FromXML(element->FirstChildElement("object"));

    // A stored size below one unit is taken as the old default of 64: the
    // edge, not the extent, becomes 64.
    const float right = width < 1.0f ? 64.0f : x + width;
    const float bottom = height < 1.0f ? 64.0f : y + height;
    IgnoreResult(put_RawPosition(x, y, right, bottom), "the base takes any rectangle");
    CalcFlashRect();

    LoadFileData(element);
    return S_OK;
}

void CoAnnotationFlash::LoadFileData(TiXmlElement* element)
{
    IgnoreResult(CXMLElementReader::GetTextAttributeFromNodeW(element, "xlink:href", m_strToken),
                 "a movie without a file draws as a placeholder");
    if (m_eType == ANNOTATION_FLASH_MOVIE) {
        m_MoviePath = GetPathForToken(m_pTempFileManager, m_strToken);
        m_MovieSize = CalculateSizeOfFlashMovie(m_MoviePath);
    } else {
        CAtlString restore;
        IgnoreResult(GetRestoreData(restore), "a movie with no saved state passes the wrapper empty data");
        const COrvelFilePath video = GetPathForToken(m_pTempFileManager, m_strToken);
        COrvelFilePath wrapper;
        CAtlStringA state;
        // The player's settings are kept unless a new wrapper gave new ones.
        if (m_pTempFileManager != nullptr && !video.IsEmptyPath() &&
            SUCCEEDED(m_pTempFileManager->CreateSWFToWrapFLVVideo(m_strToken, wrapper, state,
                                                                  MakeUTF8StringFromUnicodeString(restore)))) {
            m_MoviePath = wrapper;
            CantFail(StorePersistanceData(MakeWideStringFromUTF8String(state)));
        }
        m_MovieSize = CalculateSizeOfFLV(video);
    }
    // The resources were read before the movie's folder was known.
    m_State.PlaceResourcesIn(getFlashBaseDir());
}

HRESULT CoAnnotationFlash::SaveToXML(XSAVE mode, IORVELXMLWriter* writer, LONG pageIndex)
{
    if (writer == nullptr)
        return E_POINTER;
    // The link tags close round either form, so an exported page stays
    // well-formed.
    return SaveElementInLinkTags(mode, writer, pageIndex);
}

HRESULT CoAnnotationFlash::SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer)
{
    if (mode == XSAVE_VERSION_8X || mode == XSAVE_EXPORT)
        return SaveToXMLAsStaticImage(writer);
    return SaveLiveForm(mode, writer);
}

HRESULT CoAnnotationFlash::WritePlacementAttributes(XSAVE mode, IORVELXMLWriter* writer)
{
    HRESULT hr = writer->WriteTextAttribute("xmlns:xlink", kXLinkNamespace);
    KeepFirstFailure(hr, AddAttributes(mode, writer));
    return hr;
}

HRESULT CoAnnotationFlash::SaveLiveForm(XSAVE mode, IORVELXMLWriter* writer)
{
    // A player that keeps state answers this with a report, which arrives
    // through StorePersistanceData.
    if (m_pContainer != nullptr)
        m_pContainer->OnWriteState();
    const char* name = m_eType == ANNOTATION_FLASH_VIDEO ? "video" : "flash";
    HRESULT hr = writer->startElement(name);
    KeepFirstFailure(hr, WritePlacementAttributes(mode, writer));
    KeepFirstFailure(hr, writer->WriteTextAttributeW("id", m_MoviePath.GetBaseFileName()));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("x", m_rect.X));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("y", m_rect.Y));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("width", m_rect.Width));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("height", m_rect.Height));
    if (!m_strToken.IsEmpty())
        KeepFirstFailure(hr, writer->WriteTextAttributeW("xlink:href", m_strToken));
    if (m_eType == ANNOTATION_FLASH_VIDEO)
        KeepFirstFailure(hr, writer->WriteTextAttribute("type", "video/x-flv"));

    KeepFirstFailure(hr, m_State.Write(writer));
    for (const auto& [element, href] : {std::pair<const char*, const CAtlStringA*>{"Help", &m_strHelpHref},
                                        std::pair<const char*, const CAtlStringA*>{"About", &m_strAboutHref}}) {
        if (href->IsEmpty())
            continue;
        KeepFirstFailure(hr, writer->startElement(element));
        KeepFirstFailure(hr, writer->WriteTextAttribute("xlink:href", href->GetString()));
        KeepFirstFailure(hr, writer->endElement(element));
    }
    KeepFirstFailure(hr, m_Params.ToXML(writer));
    KeepFirstFailure(hr, writer->endElement(name));
    if (SUCCEEDED(hr))
        m_State.SetDirtyToFalse();
    return hr;
}

HRESULT CoAnnotationFlash::SaveToXMLAsStaticImage(IORVELXMLWriter* writer)
{
    std::unique_ptr<KXImage> picture(m_pContainer != nullptr ? m_pContainer->GetFlashSnapshotAsKXImagePtr() : nullptr);
    if (picture == nullptr) {
        // Without a player's picture the still picture stands in, at the
        // object's size, so that the object does not vanish from the export.
        // Nor is it larger than a reader of the page would decode.
        const float width0 = std::max(m_rect.Width, 1.0f);
        const float height0 = std::max(m_rect.Height, 1.0f);
        const double budgetPixels = static_cast<double>(KXImageCodecs::nMaxPictureBytes_G) / 4.0;
        const float budgetScale = static_cast<float>(std::sqrt(budgetPixels / (double(width0) * double(height0))));
        const float scale =
            std::min({1.0f, kMaxStillPictureSide / width0, kMaxStillPictureSide / height0, budgetScale});
        // A reduced picture is rounded down, so that it stays within the limits.
        const auto side = [scale](float extent) {
            const float scaled = extent * scale;
            return std::max(1, ClampToInt(scale < 1.0f ? std::floor(scaled) : std::ceil(scaled)));
        };
        const int width = side(m_rect.Width);
        const int height = side(m_rect.Height);
        KXBackingStore store(width, height, false);
        KXGraphicsContext* context = store.GetGraphics();
        if (context != nullptr) {
            IgnoreResult(context->ScaleTransform(scale, scale), kPaintingGoesOn);
            IgnoreResult(context->TranslateTransform(-m_rect.X, -m_rect.Y), kPaintingGoesOn);
            IgnoreResult(DrawGalleryThumbnail(context), "a missing stock picture leaves the picture blank");
        }
        picture.reset(store.Detach());
    }
    if (picture == nullptr)
        return E_OUTOFMEMORY;
    const COrvelFilePath file = COrvelFilePath::CreateTempFileName(CAtlString(u".png"), CAtlString(u"ZRKTemp"));
    HRESULT hr = OrvelDrawImageHelper::OrvelDrawImageSave(picture.get(), file.GetFilePathString(), u"image/png");
    if (FAILED(hr)) {
        IgnoreResult(CFileManipulator::DeleteFile(file), "a picture that was not saved may have left nothing");
        return hr;
    }
    hr = writer->startElement("image");
    KeepFirstFailure(hr, WritePlacementAttributes(XSAVE_EXPORT, writer));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("x", m_rect.X));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("y", m_rect.Y));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("width", m_rect.Width));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("height", m_rect.Height));
    KeepFirstFailure(hr, file.FileExists() ? AddBase64hrefToElement(file.GetFilePathString(), "xlink:href", writer)
                                           : E_FAIL);
    // The element is closed even without its picture, so the writer stays
    // balanced; the failure is the result.
    KeepFirstFailure(hr, writer->endElement("image"));
    IgnoreResult(CFileManipulator::DeleteFile(file), "the private temporary folder goes with the process");
    return hr;
}

// ------------------------------------------------------------ saved state

bool CoAnnotationFlash::StorePersistanceData(const CAtlString& state)
{
    m_State.Store(state);
    return true;
}

HRESULT CoAnnotationFlash::DoSaveData()
{
    m_State.RequestSent();
    if (m_pContainer != nullptr)
        m_pContainer->OnWriteState();
    return S_OK;
}

bool CoAnnotationFlash::HaveSavedData()
{
    if (m_pContainer != nullptr && m_pContainer->IsFlashPersistant())
        return m_State.HaveSavedData();
    return true;
}

void CoAnnotationFlash::CleanupResourceFolder(CAtlString resources)
{
    m_State.CleanupResourceFolder(resources, getFlashBaseDir());
    EmptyScratchFolder();
}

void CoAnnotationFlash::EmptyScratchFolder()
{
    if (!m_FlashTempDir.IsEmptyPath() && m_FlashTempDir.DirectoryExists())
        IgnoreResult(CDirectoryManipulator::RemoveAllFilesAndSubDirectories(m_FlashTempDir),
                     "what cannot be removed goes with the private temporary folder");
}

// ------------------------------------------------------------ drawing

RectF CoAnnotationFlash::CalcFlashRect()
{
    if (m_rect.Width < 1.0f && m_rect.Height < 1.0f)
        m_rcFlash = RectF(0.0f, 0.0f, 1.0f, 1.0f);
    else
        m_rcFlash = m_rect;
    return m_rcFlash;
}

HRESULT CoAnnotationFlash::DrawAnnotation(KXGraphicsContext* context, RectF clip, bool isStatic, float zoom)
{
    if (!isStatic && HitTestAnnotationAgainstRedrawRect(MakeRect(clip)) == HITTEST_NONE)
        return S_OK;
    if (zoom != kKeepZoom && IsUsableZoom(zoom))
        m_fZoom = zoom;
    const RectF flash = CalcFlashRect();
    if (!isStatic && zoom != kKeepZoom && m_pContainer != nullptr)
        m_pContainer->ResizeInternalFlashControlToScreenPixels(
            CSize(ClampToInt(flash.Width * zoom), ClampToInt(flash.Height * zoom)));
    if (context == nullptr)
        return S_OK;
    CMatrixRestore restore(context);
    ApplyInteriorDrawingMatrix(context, nullptr);
    if (isStatic)
        IgnoreResult(DrawGalleryThumbnail(context), kPaintingGoesOn);
    else if (m_pContainer != nullptr)
        m_pContainer->DrawBitmapIntoGraphics(context, flash, static_cast<int>(m_alpha), false);
    return S_OK;
}

HRESULT CoAnnotationFlash::DrawGalleryThumbnail(KXGraphicsContext* context)
{
    if (context == nullptr)
        return E_INVALIDARG;
    if (pAnnotationResource_G == nullptr)
        return S_OK;
    if (m_pContainer == nullptr)
        return E_INVALIDARG;
    std::unique_ptr<KXImage> snapshot(m_pContainer->GetFlashSnapshotAsKXImagePtr());
    KXImage* picture = snapshot != nullptr ? snapshot.get() : pAnnotationResource_G->GetFlashBitmap();
    if (picture == nullptr)
        return S_OK;
    return context->DrawImage(picture, m_rect, 0, 0, static_cast<int>(picture->GetWidth()),
                              static_cast<int>(picture->GetHeight()), kUnitPixel, nullptr);
}

HRESULT CoAnnotationFlash::DrawToPDF(void*, const CAtlString&, DWORD)
{
    return E_NOTIMPL;
}

tagFLASHFRAMEOBJECT CoAnnotationFlash::FrameObject()
{
    return tagFLASHFRAMEOBJECT{this, m_lockFlags, m_cloner, m_fZoom, m_selectionMargin};
}

HRESULT CoAnnotationFlash::DrawAnnotationSelectionStuff(KXGraphicsContext* context, float zoom, DWORD requestMask,
                                                        bool active)
{
    IgnoreResult(m_Frame.Draw(context, FrameObject(), zoom, requestMask, active), kPaintingGoesOn);
    // The movie hears that it is selected whether or not a frame shows.
    OnSelected();
    return S_OK;
}

CRect CoAnnotationFlash::get_RedrawRect(bool withBadges, float zoom)
{
    if (!IsUsableZoom(zoom))
        return CAnnotationBase::get_RedrawRect(withBadges, zoom);
    // Room for the title bar and the handles raised above it.
    const RectF saved = m_rect;
    const float grow = 16.0f / zoom;
    m_rect = RectF(saved.X - grow, saved.Y - grow, saved.Width + 2.0f * grow, saved.Height + 2.0f * grow);
    const CRect redraw = CAnnotationBase::get_RedrawRect(withBadges, zoom);
    m_rect = saved;
    return redraw;
}

void CoAnnotationFlash::AdjustBoundingRectToSelectionRect(RectF& rect, float)
{
    const float m = m_selectionMargin;
    rect = RectF(rect.X - m, rect.Y - m, rect.Width + 2.0f * m, rect.Height + 2.0f * m);
}

void CoAnnotationFlash::AdjustSelectionRectToBoundingRect(RectF& rect, float)
{
    const float m = m_selectionMargin;
    rect = RectF(rect.X + m, rect.Y + m, rect.Width - 2.0f * m, rect.Height - 2.0f * m);
}

// ------------------------------------------------------------ hit testing

HITTEST CoAnnotationFlash::HitTestResizeHandles(PointF point, float zoom, DWORD requestMask)
{
    return m_Frame.HitTestResizeHandles(FrameObject(), point, zoom, requestMask);
}

HITTEST CoAnnotationFlash::HitTestContextButton(PointF point, float zoom, DWORD)
{
    return m_Frame.HitTestContextButton(FrameObject(), point, zoom);
}

HITTEST CoAnnotationFlash::HitTestBody(PointF point, float zoom, DWORD requestMask)
{
    if (m_Frame.IsOnMoveBar(FrameObject(), point, zoom, requestMask))
        return HITTEST_BODY;
    if (!Inside(CalcFlashRect(), point) || IsClickThrough(point))
        return HITTEST_NONE;
    if ((requestMask & HITTEST_REQUEST_1024) != 0)
        return HITTEST_FLASH_CONTENT;
    if ((requestMask & HITTEST_LINK) != 0)
        return HITTEST_BODY;
    return HITTEST_NONE;
}

PointF CoAnnotationFlash::ConvertDocPointToFlashMouseCoordinate(tagPOINT point, float zoom)
{
    if (IsUsableZoom(zoom))
        m_fZoom = zoom;
    const RectF flash = CalcFlashRect();
    const PointF p = PageToMovieFrame(PointF(static_cast<float>(point.x), static_cast<float>(point.y)));
    return PointF((p.X - flash.X) * m_fZoom, (p.Y - flash.Y) * m_fZoom);
}

bool CoAnnotationFlash::IsPixelTransparent(tagPOINT point)
{
    if (m_pContainer == nullptr)
        return false;
    const PointF movie = ConvertDocPointToFlashMouseCoordinate(point, m_fZoom);
    if (movie.X < 0.0f || movie.Y < 0.0f)
        return false;
    return m_pContainer->IsPixelTransparent(movie);
}

bool CoAnnotationFlash::IsTransparent()
{
    return m_bTransparent || m_Params.IsTransparentWMode();
}

bool CoAnnotationFlash::IsClickThrough(PointF point)
{
    if (!IsTransparent() || !m_bClickThrough)
        return false;
    // The hit test hands over a point of the object's own frame; the pixel
    // test takes a page point.
    MirrorPointIfNeeded(point);
    Transform2DCoordinate(point);
    return IsPixelTransparent(tagPOINT{ClampToInt(point.X), ClampToInt(point.Y)});
}

// ------------------------------------------------------------ geometry

HRESULT CoAnnotationFlash::PositionHandle(HITTEST handle, float zoom, int x, int y, bool proportional, float* distance)
{
    const HRESULT hr = CAnnotationBase::PositionHandle(handle, zoom, x, y, proportional, distance);
    if (m_pContainer != nullptr)
        m_pContainer->RespondToMove(m_rect);
    return hr;
}

HRESULT CoAnnotationFlash::OffsetBoundingRect(float dx, float dy)
{
    const HRESULT hr = CAnnotationBase::OffsetBoundingRect(dx, dy);
    if (m_pContainer != nullptr)
        m_pContainer->RespondToMove(m_rect);
    return hr;
}

// ------------------------------------------------------------ window types

void CoAnnotationFlash::SetupWindowtype()
{
    if (m_Params.IsProtectedWindowtype())
        SetupProtectedWindowtype();
    else if (m_Params.IsBorderlessWindowtype())
        SetupBorderlessWindowtype();
}

void CoAnnotationFlash::SetupProtectedWindowtype()
{
    // Every lock bit: the movie's window cannot be moved, sized, turned or
    // edited.
    constexpr LONG kProtectedLocks = 62;
    m_lockFlags = kProtectedLocks;
}

void CoAnnotationFlash::SetupBorderlessWindowtype()
{
    m_Frame.SetupBorderless();
}

// ------------------------------------------------------------ life cycle

HRESULT CoAnnotationFlash::HookUpControls(IAppWindowInformation* window)
{
    m_pWindowInfo = window;
    // An object shown again (a page change, an undo) was unhooked, which
    // cut its listeners: without them the movie's requests would no longer
    // reach it.
    addAnnotationFlashListeners();
    if (m_pContainer == nullptr)
        return E_UNEXPECTED;
    CSize size(0, 0);
    return m_pContainer->HookupFlashControl(m_MoviePath, size, window, m_rect) ? S_OK : E_FAIL;
}

HRESULT CoAnnotationFlash::UnhookControls()
{
    removeAnnotationFlashListeners();
    EmptyScratchFolder();
    if (m_pContainer != nullptr) {
        m_pContainer->PauseFlashControl();
        m_pContainer->SetParentInvalid();
    }
    return S_OK;
}

HRESULT CoAnnotationFlash::GoingOutOfScope()
{
    return RegisterRedrawAdvise(nullptr);
}

HRESULT CoAnnotationFlash::RegisterRedrawAdvise(IRedrawAdvise* sink)
{
    m_pRedrawAdvise = sink;
    return S_OK;
}

HRESULT CoAnnotationFlash::AdviseInvalidateRect(const tagRECT*, bool)
{
    if (m_pRedrawAdvise != nullptr)
        m_pRedrawAdvise->RequestRedraw(static_cast<uint32_t>(m_annotationId));
    return S_OK;
}

COrvelFilePath CoAnnotationFlash::GetTempFilePath()
{
    return GetPathForToken(m_pTempFileManager, m_strToken);
}

HRESULT CoAnnotationFlash::CreateCopyOfTempFile(COrvelFilePath*)
{
    return E_NOTIMPL;
}

void CoAnnotationFlash::DisplayUpgradeFlashMsg()
{
    if (pAnnotationResource_G != nullptr && g_showFlashUpgradeMsg)
        pAnnotationResource_G->DrawFlashInstallationDialog();
    g_showFlashUpgradeMsg = false;
}

bool CoAnnotationFlash::IsUpgradeNoticePending()
{
    return g_showFlashUpgradeMsg;
}

void CoAnnotationFlash::ResetUpgradeNoticeForTesting()
{
    g_showFlashUpgradeMsg = true;
}

HRESULT CoAnnotationFlash::getTempDir(COrvelDirectoryPath* folder)
{
    if (folder == nullptr)
        return E_POINTER;
    *folder = getFlashBaseDir();
    return S_OK;
}

// ------------------------------------------------------------ the factory's maker

void InstallFlashAnnotationMaker()
{
    SetFlashAnnotationMaker([](ITempFileManager* manager, ANNOTATION_TYPE kind) {
        CComPtr<IAnnotation4Base> object;
        object.Attach(static_cast<IAnnotation4Base*>(new CoAnnotationFlash(manager, kind)));
        return object;
    });
}
