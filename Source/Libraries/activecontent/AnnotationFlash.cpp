/*
 * Implements a page object for a Flash movie or video that forwards nearly every call to parts it
 * owns: the page file for the token and XML forms, the player for playing and painting, the
 * geometry for the movie rectangle and zoom, the frame for handles and title bar, and the saved
 * state. Player calls are skipped whenever m_Player.Get() yields null, so properties read false
 * and drawing paints nothing. Loading creates the player before the XML is read. HookUpControls
 * reconnects the movie's requests and hooks up the player; UnhookControls cuts the listeners,
 * empties the drop scratch folder and unhooks the player. Callbacks from hosted content act only
 * when their id matches m_nVevoraroRizuvID.
 */
#include "activecontent/AnnotationFlash.h"

#include "activecontent/VevoraroRizuv.h"
#include "annotations/AnnotationFactory.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "foundation/ResultCodes.h"

#include <memory>

namespace {

// The source rectangle of a picture is given in pixels.
constexpr eKXUnit kUnitPixel = 2;
// The zoom that tells the object to keep the one it has.
constexpr float kKeepZoom = -1.0f;

} // namespace

// Any kind other than the video becomes the movie. Members are built in declaration order, and
// m_eType and the id are declared before m_PageFile and m_Drops, which receive them here.
CoAnnotationFlash::CoAnnotationFlash(ITempFileManager* manager, ANNOTATION_TYPE kind)
    : CAnnotationBase(manager),
      m_eType(kind == ANNOTATION_FLASH_VIDEO ? ANNOTATION_FLASH_VIDEO : ANNOTATION_FLASH_MOVIE),
      m_nVevoraroRizuvID(VevoraroRizuv::GetUniqueID()), m_PageFile(*this, manager, m_eType),
      m_Drops(*this, manager, m_nVevoraroRizuvID)
{
    // Flash objects are never grouped.
    m_groupable = false;
    m_Requests.Connect();
}

CoAnnotationFlash::~CoAnnotationFlash()
{
    // Unhooking runs before Destroy because removing the listeners still reaches the player.
    IgnoreResult(UnhookControls(), "unhooking always succeeds");
    m_Player.Destroy();
    m_pRedrawAdvise = nullptr;
}

HRESULT CoAnnotationFlash::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // Each cast adjusts the pointer to the matching base; one reference is added for the caller
    // only on these five branches.
    if (IsEqualGUID(riid, UUID_IAnnotation4ActiveContent))
        *object = static_cast<IAnnotation4ActiveContent*>(this);
    else if (IsEqualGUID(riid, UUID_IFileBasedAnnotation))
        *object = static_cast<IFileBasedAnnotation*>(this);
    else if (IsEqualGUID(riid, UUID_IFlashAnnotation))
        *object = static_cast<IFlashAnnotation*>(this);
    else if (IsEqualGUID(riid, UUID_IDropTargetAnnotation))
        *object = static_cast<IDropTargetAnnotation*>(this);
    else if (IsEqualGUID(riid, UUID_IMovieFileAnnotation))
        *object = static_cast<IMovieFileAnnotation*>(this);
    else
        return CAnnotationBase::QueryInterface(riid, object);
    AddRef();
    return S_OK;
}

// ------------------------------------------------------------ properties

HRESULT CoAnnotationFlash::GetProperty(CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    IFlashInterface* player = m_Player.Get();
    switch (property->m_id) {
    case PROP_SIZE_FLAG:
        return ReadInto<CBoolProp>(property, true);
    case PROP_FILE_TOKEN:
        // An empty token reads as E_INVALIDARG rather than as an empty string.
        return m_PageFile.GetToken().IsEmpty() ? E_INVALIDARG : ReadInto<CStringProp>(property, m_PageFile.GetToken());
    case PROP_MOVIE_PATH:
        return ReadInto<CStringProp>(property, m_PageFile.GetMoviePath().GetFilePathString());
    case PROP_ABOUT_PAGE:
        return m_PageFile.GetAboutPage(property);
    case PROP_HELP_PAGE:
        return m_PageFile.GetHelpPage(property);
    case PROP_PLAYING:
        return ReadInto<CBoolProp>(property, player != nullptr && player->IsPlaying());
    case PROP_LOOPING:
        return ReadInto<CBoolProp>(property, player != nullptr && player->IsLooping());
    case PROP_FLASH_OPTION:
        // PROP_FLASH_OPTION reads and writes the saved state's dirty flag.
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
        // Both are accepted and ignored; the size flag always reads true.
        return S_OK;
    case PROP_FLASH_OPTION: {
        bool dirty = false;
        const HRESULT hr = WriteFrom<CBoolProp>(property, dirty);
        // A failed read leaves the dirty flag as it was and returns the error.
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
    // The player stays created even when the base load then fails.
    m_Player.Create();
    const HRESULT hr = CAnnotationBase::LoadFromXML(element);
    if (FAILED(hr))
        return hr;
    return m_PageFile.Load(element);
}

HRESULT CoAnnotationFlash::SaveToXML(XSAVE mode, IORVELXMLWriter* writer, LONG pageIndex)
{
    if (writer == nullptr)
        return E_POINTER;
    // The link tags close round either form, so an exported page stays
    // well-formed.
    return CAnnotationXMLForm(*this).SaveElementInLinkTags(mode, writer, pageIndex);
}

HRESULT CoAnnotationFlash::SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer)
{
    // Version 8x and export get a still image; every other mode gets the live form.
    if (mode == XSAVE_VERSION_8X || mode == XSAVE_EXPORT)
        return m_PageFile.SaveStillImage(writer);
    return m_PageFile.SaveLiveForm(mode, writer);
}

// ------------------------------------------------------------ saved state

bool CoAnnotationFlash::StorePersistanceData(const CAtlString& state)
{
    m_State.Store(state);
    return true;
}

HRESULT CoAnnotationFlash::DoSaveData()
{
    // The request is noted even when there is no player to ask for its state.
    m_State.RequestSent();
    if (IFlashInterface* player = m_Player.Get())
        player->OnWriteState();
    return S_OK;
}

bool CoAnnotationFlash::HaveSavedData()
{
    IFlashInterface* player = m_Player.Get();
    // Without a player, or with a movie that keeps no state, there is nothing to wait for, so the
    // answer is true.
    if (player != nullptr && player->IsFlashPersistant())
        return m_State.HaveSavedData();
    return true;
}

void CoAnnotationFlash::CleanupResourceFolder(CAtlString resources)
{
    m_State.CleanupResourceFolder(resources, getFlashBaseDir());
    m_Drops.EmptyScratchFolder();
}

// ------------------------------------------------------------ drawing

HRESULT CoAnnotationFlash::DrawAnnotation(KXGraphicsContext* context, RectF clip, bool isStatic, float zoom)
{
    // Live drawing outside the clip does nothing; static drawing always goes on.
    if (!isStatic && HitTestAnnotationAgainstRedrawRect(MakeRect(clip)) == HITTEST_NONE)
        return S_OK;
    // kKeepZoom leaves the stored zoom untouched. Any other zoom is noted first, so the movie
    // rectangle and the resize below use it. For example, a rectangle 200 wide at zoom 1.5 resizes
    // the control to 300 pixels.
    if (zoom != kKeepZoom)
        m_Geometry.NoteZoom(zoom);
    const RectF flash = m_Geometry.CalcFlashRect();
    IFlashInterface* player = m_Player.Get();
    if (!isStatic && zoom != kKeepZoom && player != nullptr)
        player->ResizeInternalFlashControlToScreenPixels(
            CSize(ClampToInt(flash.Width * zoom), ClampToInt(flash.Height * zoom)));
    // Without a context the zoom and resize work is still done, and nothing is painted.
    if (context == nullptr)
        return S_OK;
    CMatrixRestore restore(context);
    Frame().ApplyInteriorDrawingMatrix(context, nullptr);
    // The static path paints the gallery thumbnail and ignores its result; the live path has the
    // player paint into the movie rectangle at m_alpha.
    if (isStatic)
        IgnoreResult(DrawGalleryThumbnail(context), kPaintingGoesOn);
    else if (player != nullptr)
        player->DrawBitmapIntoGraphics(context, flash, static_cast<int>(m_alpha), false);
    return S_OK;
}

HRESULT CoAnnotationFlash::DrawGalleryThumbnail(KXGraphicsContext* context)
{
    if (context == nullptr)
        return E_INVALIDARG;
    // With no global resource the call succeeds and draws nothing; with no player it fails.
    if (pAnnotationResource_G == nullptr)
        return S_OK;
    IFlashInterface* player = m_Player.Get();
    if (player == nullptr)
        return E_INVALIDARG;
    // The snapshot is freed on return; the fallback bitmap belongs to the global resource and is
    // not deleted. The whole picture is drawn into m_rect.
    std::unique_ptr<KXImage> snapshot(player->GetFlashSnapshotAsKXImagePtr());
    KXImage* picture = snapshot != nullptr ? snapshot.get() : pAnnotationResource_G->GetFlashBitmap();
    if (picture == nullptr)
        return S_OK;
    return context->DrawImage(picture, m_rect, 0, 0, static_cast<int>(picture->GetWidth()),
                              static_cast<int>(picture->GetHeight()), kUnitPixel, nullptr);
}

tagFLASHFRAMEOBJECT CoAnnotationFlash::FrameObject()
{
    // Built afresh on each call, so the frame always sees the current locks, zoom and margin.
    return tagFLASHFRAMEOBJECT{this, m_lockFlags, m_cloner, m_Geometry.GetZoom(), m_selectionMargin};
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
    if (!CFlashMovieGeometry::IsUsableZoom(zoom))
        return CAnnotationBase::get_RedrawRect(withBadges, zoom);
    // Room for the title bar and the handles raised above it.
    const RectF saved = m_rect;
    // The growth is in page units so that it stays 16 at screen scale. At zoom 2 the growth is 8
    // per side, so a width of 100 becomes 116. m_rect is widened only for the base call and is
    // then put back.
    const float grow = 16.0f / zoom;
    m_rect = RectF(saved.X - grow, saved.Y - grow, saved.Width + 2.0f * grow, saved.Height + 2.0f * grow);
    const CRect redraw = CAnnotationBase::get_RedrawRect(withBadges, zoom);
    m_rect = saved;
    return redraw;
}

void CoAnnotationFlash::AdjustBoundingRectToSelectionRect(RectF& rect, float)
{
    // The margin goes on each side. With a margin of 5, a width of 100 becomes 110, and the method
    // below turns 110 back into 100.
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
    // The move bar wins over the content. Points outside the movie, or passing through a
    // transparent pixel, hit nothing. After that, flag 1024 gives a content hit, and the link flag
    // alone gives a body hit.
    if (m_Frame.IsOnMoveBar(FrameObject(), point, zoom, requestMask))
        return HITTEST_BODY;
    if (!Inside(m_Geometry.CalcFlashRect(), point) || IsClickThrough(point))
        return HITTEST_NONE;
    if ((requestMask & HITTEST_REQUEST_1024) != 0)
        return HITTEST_FLASH_CONTENT;
    if ((requestMask & HITTEST_LINK) != 0)
        return HITTEST_BODY;
    return HITTEST_NONE;
}

bool CoAnnotationFlash::IsClickThrough(PointF point)
{
    // This needs transparency, either from the content or from the window mode, and
    // m_bClickThrough, which starts true.
    if (!IsTransparent() || !m_bClickThrough)
        return false;
    // The hit test hands over a point of the object's own frame; the pixel
    // test takes a page point.
    Frame().MirrorPointIfNeeded(point);
    Frame().Transform2DCoordinate(point);
    return m_Player.IsPixelTransparent(tagPOINT{ClampToInt(point.X), ClampToInt(point.Y)});
}

// ------------------------------------------------------------ geometry

HRESULT CoAnnotationFlash::PositionHandle(HITTEST handle, float zoom, int x, int y, bool proportional, float* distance)
{
    // The player hears the new rectangle even when the base call failed; the base result is
    // returned.
    const HRESULT hr = CAnnotationBase::PositionHandle(handle, zoom, x, y, proportional, distance);
    if (IFlashInterface* player = m_Player.Get())
        player->RespondToMove(m_rect);
    return hr;
}

HRESULT CoAnnotationFlash::OffsetBoundingRect(float dx, float dy)
{
    const HRESULT hr = CAnnotationBase::OffsetBoundingRect(dx, dy);
    if (IFlashInterface* player = m_Player.Get())
        player->RespondToMove(m_rect);
    return hr;
}

// ------------------------------------------------------------ the movie's window

void CoAnnotationFlash::SetupWindowtype()
{
    // A protected window takes every lock bit: it cannot be moved, sized,
    // turned or edited.
    constexpr LONG kProtectedLocks = 62;
    // A protected window replaces the lock flags outright; a borderless one sets up the frame
    // instead; any other window type changes nothing.
    if (m_Params.IsProtectedWindowtype())
        m_lockFlags = kProtectedLocks;
    else if (m_Params.IsBorderlessWindowtype())
        m_Frame.SetupBorderless();
}

void CoAnnotationFlash::SetTitleBar(int id, bool show)
{
    // Calls carrying another content's id are ignored, here and in the two methods below.
    if (id == m_nVevoraroRizuvID)
        m_Frame.SetTitleBar(show);
}

void CoAnnotationFlash::OnWndTransparency(int id, bool transparent, bool clickThrough)
{
    if (id != m_nVevoraroRizuvID)
        return;
    m_bTransparent = transparent;
    m_bClickThrough = clickThrough;
}

HRESULT CoAnnotationFlash::OnSendDesktopBounds(int id, RectF desktop, RectF movie)
{
    IFlashInterface* player = m_Player.Get();
    if (id == m_nVevoraroRizuvID && player != nullptr)
        player->OnSendDesktopBounds(id, desktop, movie);
    return S_OK;
}

// ------------------------------------------------------------ life cycle

HRESULT CoAnnotationFlash::HookUpControls(IAppWindowInformation* window)
{
    // An object shown again (a page change, an undo) was unhooked, which
    // cut its listeners: without them the movie's requests would no longer
    // reach it.
    m_Requests.Connect();
    return m_Player.HookUp(window);
}

HRESULT CoAnnotationFlash::UnhookControls()
{
    // The listeners are cut before the player is unhooked, because cutting them goes through the
    // player.
    removeAnnotationFlashListeners();
    m_Drops.EmptyScratchFolder();
    m_Player.Unhook();
    return S_OK;
}

void CoAnnotationFlash::removeAnnotationFlashListeners()
{
    m_Requests.Disconnect();
    if (IFlashInterface* player = m_Player.Get())
        player->removeFlashListeners();
}

HRESULT CoAnnotationFlash::RegisterRedrawAdvise(IRedrawAdvise* sink)
{
    // A null sink, as GoingOutOfScope passes, stops redraw requests.
    m_pRedrawAdvise = sink;
    return S_OK;
}

HRESULT CoAnnotationFlash::AdviseInvalidateRect(const tagRECT*, bool)
{
    // The rectangle and erase flag are ignored; the whole object is redrawn, named by its
    // annotation id.
    if (m_pRedrawAdvise != nullptr)
        m_pRedrawAdvise->RequestRedraw(static_cast<uint32_t>(m_annotationId));
    return S_OK;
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
    // Attach takes over the new object's pointer without adding a reference.
    SetFlashAnnotationMaker([](ITempFileManager* manager, ANNOTATION_TYPE kind) {
        CComPtr<IAnnotation4Base> object;
        object.Attach(static_cast<IAnnotation4Base*>(new CoAnnotationFlash(manager, kind)));
        return object;
    });
}
