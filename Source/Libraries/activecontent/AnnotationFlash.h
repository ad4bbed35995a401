// CoAnnotationFlash: the page object that shows a Flash movie (kind 8) or a
// Flash video (kind 11). Its picture comes from the player container it owns
// (the placeholder where no player can run): it hands the container its
// movie file and forwards drawing and geometry to it, keeps the state the
// movie asks to be stored with the movie's resource files, and takes part in
// the hosted-content protocol under its own content id.
// README-lacks: flash-playback (the hosting web engine loads no Flash plug-in)
//
// The object is one of the annotation model's kinds, made by its factory
// through the maker this library installs (InstallFlashAnnotationMaker). It
// is a page object: it draws, hit-tests and moves itself. Everything else is
// done by parts it owns, each doing one job: the page-file form and the
// movie file, where the movie lies and how points convert, the player, the
// input, drops, the movie's requests from the bus, the window frame, the
// saved state and the Flash parameters. The wide interfaces the page engine
// and the containers drive it through stay here, as forwarders to the parts.
#pragma once

#include "activecontent/FlashAnnotation.h"
#include "activecontent/FlashDrops.h"
#include "activecontent/FlashInput.h"
#include "activecontent/FlashMovieGeometry.h"
#include "activecontent/FlashMovieRequests.h"
#include "activecontent/FlashPageFile.h"
#include "activecontent/FlashParameters.h"
#include "activecontent/FlashPlayer.h"
#include "activecontent/FlashSavedState.h"
#include "activecontent/FlashWindowFrame.h"
#include "annotations/AnnotationActiveContent.h"
#include "annotations/AnnotationBase.h"
#include "annotations/AnnotationResource.h"
#include "annotations/FileBasedAnnotation.h"
#include "annotations/MovieFileAnnotation.h"

#include <boost/signals2/trackable.hpp>

class CoAnnotationFlash : public CAnnotationBase,
                          public IAnnotation4ActiveContent,
                          public IFileBasedAnnotation,
                          public IFlashAnnotation,
                          public IDropTargetAnnotation,
                          public IMovieFileAnnotation,
                          public boost::signals2::trackable
{
public:
    // kind is ANNOTATION_FLASH_MOVIE or ANNOTATION_FLASH_VIDEO.
    CoAnnotationFlash(ITempFileManager* manager, ANNOTATION_TYPE kind);
    ~CoAnnotationFlash() override;

    // IUnknown: one count for every interface.
    [[nodiscard]] HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return CAnnotationBase::AddRef(); }
    ULONG Release() override { return CAnnotationBase::Release(); }

    // IAnnotation4Base
    [[nodiscard]] HRESULT PutProperty(const CAnnProp& property) override;
    [[nodiscard]] HRESULT GetProperty(CAnnProp* property) override;
    [[nodiscard]] HRESULT LoadFromXML(TiXmlElement* element) override;
    [[nodiscard]] HRESULT SaveToXML(XSAVE mode, IORVELXMLWriter* writer, LONG pageIndex) override;
    CRect get_RedrawRect(bool withBadges, float zoom) override;
    using CAnnotationBase::DrawAnnotation;
    [[nodiscard]] HRESULT DrawAnnotation(KXGraphicsContext* context, RectF clip, bool isStatic, float zoom) override;
    [[nodiscard]] HRESULT DrawToPDF(void*, const CAtlString&, DWORD) override { return E_NOTIMPL; }
    [[nodiscard]] HRESULT DrawAnnotationSelectionStuff(KXGraphicsContext* context, float zoom, DWORD requestMask,
                                                       bool active) override;
    [[nodiscard]] HRESULT PositionHandle(HITTEST handle, float zoom, int x, int y, bool proportional,
                                         float* distance) override;
    [[nodiscard]] HRESULT OffsetBoundingRect(float dx, float dy) override;
    ANNOTATION_TYPE GetAnnotationType() override { return m_eType; }
    [[nodiscard]] HRESULT GoingOutOfScope() override { return RegisterRedrawAdvise(nullptr); }
    HITTEST HitTestResizeHandles(PointF point, float zoom, DWORD requestMask) override;
    HITTEST HitTestContextButton(PointF point, float zoom, DWORD requestMask) override;
    HITTEST HitTestBody(PointF point, float zoom, DWORD requestMask) override;
    void AdjustSelectionRectToBoundingRect(RectF& rect, float zoom) override;
    void AdjustBoundingRectToSelectionRect(RectF& rect, float zoom) override;

    // IAnnotation4ActiveContent
    [[nodiscard]] HRESULT RegisterRedrawAdvise(IRedrawAdvise* sink) override;

    // IFileBasedAnnotation: a movie hands out no copy of its file.
    [[nodiscard]] HRESULT CreateCopyOfTempFile(COrvelFilePath*) override { return E_NOTIMPL; }

    // IFlashAnnotation
    [[nodiscard]] HRESULT DrawGalleryThumbnail(KXGraphicsContext* context) override;
    [[nodiscard]] HRESULT OnActivate(bool active, tagPOINT point, float zoom) override
    {
        return m_Input.OnActivate(active, point, zoom);
    }
    [[nodiscard]] HRESULT OnLButtonDown(UINT flags, tagPOINT point, float zoom) override
    {
        return m_Input.OnLButtonDown(flags, point, zoom);
    }
    [[nodiscard]] HRESULT OnMouseMove(UINT flags, tagPOINT point, float zoom) override
    {
        return m_Input.OnMouseMove(flags, point, zoom);
    }
    [[nodiscard]] HRESULT OnLButtonUp(UINT flags, tagPOINT point, float zoom) override
    {
        return m_Input.OnLButtonUp(flags, point, zoom);
    }
    [[nodiscard]] HRESULT OnRButtonDown(UINT flags, tagPOINT point, float) override
    {
        return m_Input.OnRButtonDown(flags, point);
    }
    [[nodiscard]] HRESULT OnRButtonUp(UINT flags, tagPOINT point, float) override
    {
        return m_Input.OnRButtonUp(flags, point);
    }
    [[nodiscard]] HRESULT OnKeyDown(UINT key, UINT flags) override { return m_Input.OnKeyDown(key, flags); }
    [[nodiscard]] HRESULT OnChar(tagPOINT point, UINT character) override { return m_Input.OnChar(point, character); }
    [[nodiscard]] HRESULT OnKeyUp(UINT key, UINT flags) override { return m_Input.OnKeyUp(key, flags); }
    [[nodiscard]] HRESULT AdviseInvalidateRect(const tagRECT* rect, bool erase) override;
    [[nodiscard]] HRESULT IssueFlashCommand(eFlashCmd command) override { return m_Player.IssueFlashCommand(command); }
    [[nodiscard]] HRESULT UnhookControls() override;
    [[nodiscard]] HRESULT HookUpControls(IAppWindowInformation* window) override;
    // Also IMovieFileAnnotation's: the video itself, not its player.
    COrvelFilePath GetTempFilePath() override { return m_PageFile.GetTokenFile(); }
    [[nodiscard]] HRESULT GetFlashScreenCapture(tagRECT area, COrvelFilePath& file, float zoom) override
    {
        return m_Player.GetFlashScreenCapture(area, file, zoom);
    }
    PointF ConvertZRKPointToFlashPoint(tagPOINT point, float) override
    {
        return m_Geometry.ConvertZRKPointToFlashPoint(point);
    }
    PointF ConvertFlashPointToZRKPoint(float x, float y, float) override
    {
        return m_Geometry.ConvertFlashPointToZRKPoint(x, y);
    }
    bool isFlashAreaWaitingForDrop(CAtlString& type, COrvelFilePathArray& files) override
    {
        return m_Drops.isFlashAreaWaitingForDrop(type, files);
    }
    [[nodiscard]] HRESULT OnPenDown(tagPOINT point, const CAtlString& red, const CAtlString& green,
                                    const CAtlString& blue, const CAtlString& width, long tool) override
    {
        return m_Input.OnPenDown(point, red, green, blue, width, tool);
    }
    [[nodiscard]] HRESULT OnPenMove(tagPOINT point, long tool) override { return m_Input.OnPenMove(point, tool); }
    [[nodiscard]] HRESULT OnPenUp(tagPOINT point, long tool) override { return m_Input.OnPenUp(point, tool); }
    [[nodiscard]] HRESULT OnPenSelect(const CAtlString& red, const CAtlString& green, const CAtlString& blue,
                                      const CAtlString& width, const CAtlString& alpha, long tool) override
    {
        return m_Input.OnPenSelect(red, green, blue, width, alpha, tool);
    }
    [[nodiscard]] HRESULT OnFlashEraser() override { return m_Input.OnFlashEraser(); }
    [[nodiscard]] HRESULT OnFlashNoTool() override { return m_Input.OnFlashNoTool(); }
    bool IsEventConsumed() override { return m_Input.IsEventConsumed(); }
    void ResetEventConsumedToFalse() override { m_Input.SetEventConsumed(false); }
    [[nodiscard]] HRESULT OnSendDesktopBounds(int id, RectF desktop, RectF movie) override;
    int GetVevoraroRizuvID() override { return m_nVevoraroRizuvID; }
    bool IsDragAndDropAware() override { return m_Drops.IsDragAndDropAware(); }
    void removeAnnotationFlashListeners() override;
    bool IsProtectedWindowtype() override { return m_Params.IsProtectedWindowtype(); }
    COrvelDirectoryPath getFlashBaseDir() override { return m_PageFile.GetMoviePath().GetDirectoryPath(); }
    bool IsTransparent() override { return m_bTransparent || m_Params.IsTransparentWMode(); }
    bool StorePersistanceData(const CAtlString& state) override;
    void SetWindowtypeObjectParam(CAtlStringA type) override { m_Params.SetWindowtypeObjectParam(type); }
    void SetupWindowtype() override;
    void SetShowBorder(bool show) override { m_Frame.SetShowBorder(show); }
    void SetTitleBar(int id, bool show) override;
    void OnLeave() override { m_Input.OnLeave(); }
    void OnEnter() override { m_Input.OnEnter(); }
    void OnSelected() override { m_Input.OnSelected(); }
    void OnUnselected() override { m_Input.OnUnselected(); }
    [[nodiscard]] HRESULT DoSaveData() override;
    bool HaveSavedData() override;
    bool IsDirty() override { return m_State.IsDirty(); }
    void SetDirtyToFalse() override { m_State.SetDirtyToFalse(); }
    bool GetRestoreData(CAtlString& state) override { return m_State.GetRestoreData(state); }
    CAtlString GetResourceXML() override { return m_State.GetResourceXML(); }
    void CleanupResourceFolder(CAtlString resources) override;
    void OnWndTransparency(int id, bool transparent, bool clickThrough) override;
    void SetPersistenceRegisteredToTrue() override { m_State.SetPersistenceRegisteredToTrue(); }
    void DisplayUpgradeFlashMsg() override { CFlashPlayer::DisplayUpgradeNotice(); }
    KXImage* GetThumbnail() override { return nullptr; }

    // IDropTargetAnnotation
    [[nodiscard]] HRESULT OnDragEnter(ZRK_DRAG_TYPE type, const tagPOINT&) override
    {
        return m_Drops.OnDragEnter(type);
    }
    [[nodiscard]] HRESULT OnDragOver(const tagPOINT& point) override { return m_Drops.OnDragOver(point); }
    [[nodiscard]] HRESULT OnDragLeave() override { return m_Drops.OnDragLeave(); }
    [[nodiscard]] HRESULT OnDragDrop(ZRK_DRAG_TYPE, const COrvelFilePathArray& files, const tagPOINT& point) override
    {
        return m_Drops.OnDragDrop(files, point);
    }
    bool SupportsDnDType(ZRK_DRAG_TYPE type) override { return m_Drops.SupportsDnDType(type); }
    [[nodiscard]] HRESULT getTempDir(COrvelDirectoryPath* folder) override;

    // The parts.
    CFlashPageFile& PageFile() { return m_PageFile; }
    CFlashMovieGeometry& Geometry() { return m_Geometry; }
    CFlashPlayer& Player() { return m_Player; }
    CFlashInput& Input() { return m_Input; }
    CFlashDrops& Drops() { return m_Drops; }
    CFlashParameters& GetParameters() { return m_Params; }
    CFlashWindowFrame& GetWindowFrame() { return m_Frame; }
    CFlashSavedState& GetSavedState() { return m_State; }
    IRedrawAdvise* GetRedrawAdvise() const { return m_pRedrawAdvise; }

private:
    // The geometry reads the mirroring, which the base keeps to its kinds.
    friend class CFlashMovieGeometry;

    [[nodiscard]] HRESULT SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer) override;
    tagFLASHFRAMEOBJECT FrameObject();
    // Whether a click at a point of the object's own frame passes through
    // the movie's transparent pixel there.
    bool IsClickThrough(PointF point);

    ANNOTATION_TYPE m_eType;
    int m_nVevoraroRizuvID;
    IRedrawAdvise* m_pRedrawAdvise = nullptr;
    bool m_bTransparent = false;
    bool m_bClickThrough = true;
    CFlashParameters m_Params;
    CFlashSavedState m_State;
    CFlashWindowFrame m_Frame;
    CFlashPageFile m_PageFile;
    CFlashMovieGeometry m_Geometry{*this};
    CFlashPlayer m_Player{*this};
    CFlashInput m_Input{*this};
    CFlashDrops m_Drops;
    CFlashMovieRequests m_Requests{*this};
};

// Lets the annotation model's factory make these objects for kinds 8 and 11.
// Each program calls it once at start, before it reads a page.
void InstallFlashAnnotationMaker();
