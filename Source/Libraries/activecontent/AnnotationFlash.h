// CoAnnotationFlash: the page object that shows a Flash movie (kind 8) or a
// Flash video (kind 11). Its picture comes from the player container it owns
// (the placeholder where no player can run): it hands the container its
// movie file and forwards drawing and geometry to it, keeps the state the
// movie asks to be stored with the movie's resource files, and takes part in
// the hosted-content protocol under its own content id.
//
// The object is one of the annotation model's kinds, made by its factory
// through the maker this library installs (InstallFlashAnnotationMaker). The
// wide interfaces stay here as forwarders; the window frame, the saved state
// and the parameters are classes of their own.
#pragma once

#include "activecontent/Delegate.h"
#include "activecontent/FlashAnnotation.h"
#include "activecontent/FlashParameters.h"
#include "activecontent/FlashSavedState.h"
#include "activecontent/FlashWindowFrame.h"
#include "annotations/AnnotationActiveContent.h"
#include "annotations/AnnotationBase.h"
#include "annotations/AnnotationResource.h"
#include "annotations/FileBasedAnnotation.h"
#include "annotations/FlashInterface.h"
#include "annotations/MovingExpAverageFilter.h"

#include <boost/signals2/trackable.hpp>

#include <memory>

class CoAnnotationFlash : public CAnnotationBase,
                          public IAnnotation4ActiveContent,
                          public IFileBasedAnnotation,
                          public IFlashAnnotation,
                          public IDropTargetAnnotation,
                          public boost::signals2::trackable
{
public:
    // kind is ANNOTATION_FLASH_MOVIE or ANNOTATION_FLASH_VIDEO.
    CoAnnotationFlash(ITempFileManager* manager, ANNOTATION_TYPE kind);
    ~CoAnnotationFlash() override;

    // IUnknown: one count for every interface.
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return CAnnotationBase::AddRef(); }
    ULONG Release() override { return CAnnotationBase::Release(); }

    // IAnnotation4Base
    HRESULT PutProperty(const CAnnProp& property) override;
    HRESULT GetProperty(CAnnProp* property) override;
    HRESULT LoadFromXML(TiXmlElement* element) override;
    HRESULT SaveToXML(XSAVE mode, IORVELXMLWriter* writer, LONG pageIndex) override;
    CRect get_RedrawRect(bool withBadges, float zoom) override;
    using CAnnotationBase::DrawAnnotation;
    HRESULT DrawAnnotation(KXGraphicsContext* context, RectF clip, bool isStatic, float zoom) override;
    HRESULT DrawToPDF(void* pdf, const CAtlString& text, DWORD flags) override;
    HRESULT DrawAnnotationSelectionStuff(KXGraphicsContext* context, float zoom, DWORD requestMask,
                                         bool active) override;
    HRESULT PositionHandle(HITTEST handle, float zoom, int x, int y, bool proportional, float* distance) override;
    HRESULT OffsetBoundingRect(float dx, float dy) override;
    ANNOTATION_TYPE GetAnnotationType() override { return m_eType; }
    HRESULT GoingOutOfScope() override;
    HITTEST HitTestResizeHandles(PointF point, float zoom, DWORD requestMask) override;
    HITTEST HitTestContextButton(PointF point, float zoom, DWORD requestMask) override;
    HITTEST HitTestBody(PointF point, float zoom, DWORD requestMask) override;
    void AdjustSelectionRectToBoundingRect(RectF& rect, float zoom) override;
    void AdjustBoundingRectToSelectionRect(RectF& rect, float zoom) override;

    // IAnnotation4ActiveContent
    HRESULT RegisterRedrawAdvise(IRedrawAdvise* sink) override;

    // IFileBasedAnnotation: a movie hands out no copy of its file.
    HRESULT CreateCopyOfTempFile(COrvelFilePath* path) override;

    // IFlashAnnotation
    HRESULT DrawGalleryThumbnail(KXGraphicsContext* context) override;
    HRESULT OnActivate(bool active, tagPOINT point, float zoom) override;
    HRESULT OnLButtonDown(UINT flags, tagPOINT point, float zoom) override;
    HRESULT OnMouseMove(UINT flags, tagPOINT point, float zoom) override;
    HRESULT OnLButtonUp(UINT flags, tagPOINT point, float zoom) override;
    HRESULT OnRButtonDown(UINT flags, tagPOINT point, float zoom) override;
    HRESULT OnRButtonUp(UINT flags, tagPOINT point, float zoom) override;
    HRESULT OnKeyDown(UINT key, UINT flags) override;
    HRESULT OnChar(tagPOINT point, UINT character) override;
    HRESULT OnKeyUp(UINT key, UINT flags) override;
    HRESULT AdviseInvalidateRect(const tagRECT* rect, bool erase) override;
    HRESULT IssueFlashCommand(eFlashCmd command) override;
    HRESULT UnhookControls() override;
    HRESULT HookUpControls(IAppWindowInformation* window) override;
    COrvelFilePath GetTempFilePath() override;
    HRESULT GetFlashScreenCapture(tagRECT area, COrvelFilePath& file, float zoom) override;
    PointF ConvertZRKPointToFlashPoint(tagPOINT point, float zoom) override;
    PointF ConvertFlashPointToZRKPoint(float x, float y, float zoom) override;
    bool isFlashAreaWaitingForDrop(CAtlString& type, COrvelFilePathArray& files) override;
    HRESULT OnPenDown(tagPOINT point, const CAtlString& red, const CAtlString& green, const CAtlString& blue,
                      const CAtlString& width, long tool) override;
    HRESULT OnPenMove(tagPOINT point, long tool) override;
    HRESULT OnPenUp(tagPOINT point, long tool) override;
    HRESULT OnPenSelect(const CAtlString& red, const CAtlString& green, const CAtlString& blue, const CAtlString& width,
                        const CAtlString& alpha, long tool) override;
    HRESULT OnFlashEraser() override;
    HRESULT OnFlashNoTool() override;
    bool IsEventConsumed() override { return m_bEventConsumed; }
    void ResetEventConsumedToFalse() override { m_bEventConsumed = false; }
    HRESULT OnSendDesktopBounds(int id, RectF desktop, RectF movie) override;
    int GetVevoraroRizuvID() override { return m_nVevoraroRizuvID; }
    bool IsDragAndDropAware() override { return m_bDragAndDropAware; }
    void removeAnnotationFlashListeners() override;
    bool IsProtectedWindowtype() override { return m_Params.IsProtectedWindowtype(); }
    COrvelDirectoryPath getFlashBaseDir() override { return m_MoviePath.GetDirectoryPath(); }
    bool IsTransparent() override;
    bool StorePersistanceData(const CAtlString& state) override;
    void SetWindowtypeObjectParam(CAtlStringA type) override { m_Params.SetWindowtypeObjectParam(type); }
    void SetupWindowtype() override;
    void SetShowBorder(bool show) override { m_Frame.SetShowBorder(show); }
    void SetTitleBar(int id, bool show) override;
    void OnLeave() override;
    void OnEnter() override;
    void OnSelected() override;
    void OnUnselected() override;
    HRESULT DoSaveData() override;
    bool HaveSavedData() override;
    bool IsDirty() override { return m_State.IsDirty(); }
    void SetDirtyToFalse() override { m_State.SetDirtyToFalse(); }
    bool GetRestoreData(CAtlString& state) override { return m_State.GetRestoreData(state); }
    CAtlString GetResourceXML() override { return m_State.GetResourceXML(); }
    void CleanupResourceFolder(CAtlString resources) override;
    void OnWndTransparency(int id, bool transparent, bool clickThrough) override;
    void SetPersistenceRegisteredToTrue() override { m_State.SetPersistenceRegisteredToTrue(); }
    void DisplayUpgradeFlashMsg() override;
    KXImage* GetThumbnail() override { return nullptr; }

    // IDropTargetAnnotation
    HRESULT OnDragEnter(ZRK_DRAG_TYPE type, const tagPOINT& point) override;
    HRESULT OnDragOver(const tagPOINT& point) override;
    HRESULT OnDragLeave() override;
    HRESULT OnDragDrop(ZRK_DRAG_TYPE type, const COrvelFilePathArray& files, const tagPOINT& point) override;
    bool SupportsDnDType(ZRK_DRAG_TYPE type) override;
    HRESULT getTempDir(COrvelDirectoryPath* folder) override;

    // The Flash parameters of the page file.
    CFlashParameters& GetParameters() { return m_Params; }
    bool GetLoopParam() { return m_Params.GetLoopParam(); }
    void SetLoopParam(bool loop) { m_Params.SetLoopParam(loop); }
    bool GetPlayingParam() { return m_Params.GetPlayingParam(); }
    bool GetMenuParam() { return m_Params.GetMenuParam(); }
    bool GetDeviceFontParam() { return m_Params.GetDeviceFontParam(); }
    void GetQualityParam(CAtlStringA& quality) { m_Params.GetQualityParam(quality); }
    void GetScaleModeParam(CAtlStringA& mode) { m_Params.GetScaleModeParam(mode); }
    void GetWModeParam(CAtlStringA& mode) { m_Params.GetWModeParam(mode); }
    bool IsBorderlessWindowtype() { return m_Params.IsBorderlessWindowtype(); }

    // Where the movie is drawn: the bounding rectangle, or a unit square
    // for an object with no extent.
    RectF CalcFlashRect();
    void SetupProtectedWindowtype();
    void SetupBorderlessWindowtype();
    void SetDirtyPersistence() { m_State.SetDirtyPersistence(); }
    // Whether the movie's pixel under the page point lets clicks through.
    bool IsPixelTransparent(tagPOINT point);
    bool IsClickThrough(PointF point);

    IFlashInterface* GetFlashContainer() const { return m_pContainer.get(); }
    IRedrawAdvise* GetRedrawAdvise() const { return m_pRedrawAdvise; }
    const CFlashWindowFrame& GetWindowFrame() const { return m_Frame; }
    CFlashWindowFrame& GetWindowFrame() { return m_Frame; }
    const CFlashSavedState& GetSavedState() const { return m_State; }
    const CAtlString& GetToken() const { return m_strToken; }
    const COrvelFilePath& GetMoviePath() const { return m_MoviePath; }
    CSize GetMovieSize() const { return m_MovieSize; }
    const CAtlStringA& GetHelpHref() const { return m_strHelpHref; }
    const CAtlStringA& GetAboutHref() const { return m_strAboutHref; }
    // The scratch folder of dropped files: one per object, inside the
    // process's private temporary folder, made only when needed.
    const COrvelDirectoryPath& GetScratchFolder() const { return m_FlashTempDir; }

    // The movie's requests, heard from the components of the bus. Each acts
    // only for this object's content id.
    void OnAnnotateOverFlash(int id, bool consumed);
    void OnSmoothInk(int id, bool smooth);
    void OnWndSetTitle(int id, const CAtlString& title);
    void OnGetZoomRatio(int id);
    // The movie asks for a size in its own units: the object keeps its
    // centre and takes that size at the scale the movie is shown at.
    void OnWndSetSize(int id, int width, int height);
    void DnDSubscribedListener(int id, const CAtlString& kind);
    void DnDUnsubscribedListener(int id, const CAtlString& kind);
    void OnFlashMessageHandler(int id, const CAtlString& message);

    // A movie point as a page offset from the movie's top-left corner.
    PointF ConvertFlashPointToZRKPagePoint(float x, float y);
    bool IsSmoothInk() const { return m_bSmoothInk; }

    // Drops: each file's drop text goes to the movie now; the first file
    // whose text cannot be made ends the drop.
    HRESULT DropFilesOnTarget(const COrvelFilePathArray& files);
    // The "dnddata" text for one dropped gallery item and the kind name of
    // what it carries, by the kind the movie asked for.
    HRESULT createAnnInfoForFlash(const COrvelFilePath& file, CAtlString& data, CAtlString& kind);
    static CAtlString GetFlashTypeFromZRKDragType(ZRK_DRAG_TYPE type);
    const CAtlString& GetDropType() const { return m_strDropType; }
    bool IsDropPending() const { return m_bDropPending; }
    const COrvelFilePathArray& GetPendingDropFiles() const { return m_PendingDropFiles; }
    // Where dropped media are copied for the movie: the resources folder
    // beside the movie file.
    COrvelDirectoryPath GetResourcesFolder();

    // Whether the notice that a player is needed is still to be shown in
    // this process; tests put it back.
    static bool IsUpgradeNoticePending();
    static void ResetUpgradeNoticeForTesting();

private:
    HRESULT SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer) override;
    HRESULT SaveLiveForm(XSAVE mode, IORVELXMLWriter* writer);
    HRESULT SaveToXMLAsStaticImage(IORVELXMLWriter* writer);
    HRESULT WritePlacementAttributes(XSAVE mode, IORVELXMLWriter* writer);
    void LoadFileData(TiXmlElement* element);
    // A page point in screen pixels from the movie's top-left corner.
    PointF ConvertDocPointToFlashMouseCoordinate(tagPOINT point, float zoom);
    tagFLASHFRAMEOBJECT FrameObject();
    void EmptyScratchFolder();
    // Connects the object's handlers to the components of the bus that are
    // registered; a second call while they are connected does nothing.
    void addAnnotationFlashListeners();
    // The movie's state may have changed (only while changes are tracked).
    void MarkStateDirty();
    // Movie units per page unit: the shown size over the movie's size, or
    // one in the player's no-scale mode.
    PointF MovieScale(bool noScale);
    // A page point in the frame the movie is drawn in: its turn and mirror
    // undone.
    PointF PageToMovieFrame(PointF point);
    void MirrorInFlashRect(PointF& point) const;
    // A movie point as a page offset from the movie's corner in the movie's
    // own frame: scaled, not turned.
    PointF MovieToPageOffset(float x, float y);
    bool IsNoScale();
    // The file of a help or about page beside the movie, as text.
    HRESULT GetPagePath(const CAtlStringA& name, CAnnProp* property);

    ANNOTATION_TYPE m_eType;
    std::unique_ptr<IFlashInterface> m_pContainer;
    CAtlString m_strToken;
    COrvelFilePath m_MoviePath;
    CSize m_MovieSize{64, 64};
    RectF m_rcFlash{0.0f, 0.0f, 0.0f, 0.0f};
    float m_fZoom = 1.0f;
    CFlashParameters m_Params;
    CFlashSavedState m_State;
    CAtlStringA m_strHelpHref;
    CAtlStringA m_strAboutHref;
    COrvelDirectoryPath m_FlashTempDir;
    int m_nVevoraroRizuvID;
    IAppWindowInformation* m_pWindowInfo = nullptr;
    IRedrawAdvise* m_pRedrawAdvise = nullptr;
    bool m_bTransparent = false;
    bool m_bClickThrough = true;
    bool m_bEventConsumed = false;
    CFlashWindowFrame m_Frame;
    bool m_bDragAndDropAware = false;
    bool m_bSmoothInk = false;
    CMovingExpAverageFilter m_SmoothFilter;
    bool m_bSelectedSent = false;
    CAtlString m_strDropType;
    bool m_bDropPending = false;
    bool m_bDropTypeReceived = false;
    COrvelFilePathArray m_PendingDropFiles;

    // The indexes the components handed out for the object's handlers,
    // which are removed by index: a bound member is tracked, but not every
    // listener the components hold is.
    bool m_bListenersConnected = false;
    int m_nEventConsumedListener = LISTENER_NOT_CONNECTED;
    int m_nSetTitleListener = LISTENER_NOT_CONNECTED;
    int m_nTransparencyListener = LISTENER_NOT_CONNECTED;
    int m_nSmoothInkListener = LISTENER_NOT_CONNECTED;
    int m_nSubscribeListener = LISTENER_NOT_CONNECTED;
    int m_nUnsubscribeListener = LISTENER_NOT_CONNECTED;
    int m_nMessageListener = LISTENER_NOT_CONNECTED;
    int m_nZoomRatioListener = LISTENER_NOT_CONNECTED;
    int m_nSetSizeListener = LISTENER_NOT_CONNECTED;
};

// Lets the annotation model's factory make these objects for kinds 8 and 11.
// Each program calls it once at start, before it reads a page.
void InstallFlashAnnotationMaker();
