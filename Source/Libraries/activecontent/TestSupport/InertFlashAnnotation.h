// Every operation of IFlashAnnotation answered as a movie that does nothing
// would: the base of test doubles that record only the calls their tests
// watch. The counting operations of IUnknown stay the double's own.
#pragma once

#include "activecontent/FlashAnnotation.h"

// Every override answers success, false, empty or null and touches no state. A subclass overrides
// just the calls its test records, as CRecordingFlashPage does.
class CInertFlashAnnotation : public IFlashAnnotation
{
public:
    // Reports success while drawing nothing.
    [[nodiscard]] HRESULT DrawGalleryThumbnail(KXGraphicsContext*) override { return S_OK; }
    [[nodiscard]] HRESULT OnActivate(bool, tagPOINT, float) override { return S_OK; }
    [[nodiscard]] HRESULT OnLButtonDown(UINT, tagPOINT, float) override { return S_OK; }
    [[nodiscard]] HRESULT OnMouseMove(UINT, tagPOINT, float) override { return S_OK; }
    [[nodiscard]] HRESULT OnLButtonUp(UINT, tagPOINT, float) override { return S_OK; }
    [[nodiscard]] HRESULT OnRButtonDown(UINT, tagPOINT, float) override { return S_OK; }
    [[nodiscard]] HRESULT OnRButtonUp(UINT, tagPOINT, float) override { return S_OK; }
    [[nodiscard]] HRESULT OnKeyDown(UINT, UINT) override { return S_OK; }
    [[nodiscard]] HRESULT OnChar(tagPOINT, UINT) override { return S_OK; }
    [[nodiscard]] HRESULT OnKeyUp(UINT, UINT) override { return S_OK; }
    [[nodiscard]] HRESULT AdviseInvalidateRect(const tagRECT*, bool) override { return S_OK; }
    [[nodiscard]] HRESULT IssueFlashCommand(eFlashCmd) override { return S_OK; }
    [[nodiscard]] HRESULT UnhookControls() override { return S_OK; }
    [[nodiscard]] HRESULT HookUpControls(IAppWindowInformation*) override { return S_OK; }
    // Returns a default-constructed path.
    COrvelFilePath GetTempFilePath() override { return COrvelFilePath(); }
    // This is the only HRESULT here that fails: no capture is made, the path argument is left as
    // it came, and the caller gets E_FAIL.
    [[nodiscard]] HRESULT GetFlashScreenCapture(tagRECT, COrvelFilePath&, float) override { return E_FAIL; }
    PointF ConvertZRKPointToFlashPoint(tagPOINT point, float) override
    {
        // Identity mapping with the scale ignored: point (12, 34) becomes (12.0, 34.0).
        return PointF(static_cast<float>(point.x), static_cast<float>(point.y));
    }
    // The reverse identity, so a point converted there and back comes out unchanged.
    PointF ConvertFlashPointToZRKPoint(float x, float y, float) override { return PointF(x, y); }
    // Never waits for a drop; the name and path arguments are left as they came.
    bool isFlashAreaWaitingForDrop(CAtlString&, COrvelFilePathArray&) override { return false; }
    [[nodiscard]] HRESULT OnPenDown(tagPOINT, const CAtlString&, const CAtlString&, const CAtlString&,
                                    const CAtlString&, long) override
    {
        return S_OK;
    }
    [[nodiscard]] HRESULT OnPenMove(tagPOINT, long) override { return S_OK; }
    [[nodiscard]] HRESULT OnPenUp(tagPOINT, long) override { return S_OK; }
    [[nodiscard]] HRESULT OnPenSelect(const CAtlString&, const CAtlString&, const CAtlString&, const CAtlString&,
                                      const CAtlString&, long) override
    {
        return S_OK;
    }
    [[nodiscard]] HRESULT OnFlashEraser() override { return S_OK; }
    [[nodiscard]] HRESULT OnFlashNoTool() override { return S_OK; }
    // No event is ever reported consumed, so ResetEventConsumedToFalse has nothing to clear.
    bool IsEventConsumed() override { return false; }
    void ResetEventConsumedToFalse() override {}
    [[nodiscard]] HRESULT OnSendDesktopBounds(int, RectF, RectF) override { return S_OK; }
    // Returns content id 0 for every instance; CRecordingFlashPage overrides it with the test's
    // id.
    int GetVevoraroRizuvID() override { return 0; }
    bool IsDragAndDropAware() override { return false; }
    void removeAnnotationFlashListeners() override {}
    bool IsProtectedWindowtype() override { return false; }
    COrvelDirectoryPath getFlashBaseDir() override { return COrvelDirectoryPath(); }
    bool IsTransparent() override { return false; }
    // Claims success while keeping nothing; CRecordingFlashPage logs the state instead.
    bool StorePersistanceData(const CAtlString&) override { return true; }
    void SetWindowtypeObjectParam(CAtlStringA) override {}
    void SetupWindowtype() override {}
    void SetShowBorder(bool) override {}
    void SetTitleBar(int, bool) override {}
    void OnLeave() override {}
    void OnEnter() override {}
    void OnSelected() override {}
    void OnUnselected() override {}
    [[nodiscard]] HRESULT DoSaveData() override { return S_OK; }
    // Together with IsDirty answering false, this makes the movie read as already saved and
    // unchanged.
    bool HaveSavedData() override { return true; }
    bool IsDirty() override { return false; }
    void SetDirtyToFalse() override {}
    bool GetRestoreData(CAtlString& state) override
    {
        // Empties the out argument first so the caller never reads stale text; the false result
        // says there is no state to restore.
        state.Empty();
        return false;
    }
    // Reports no resources, as an empty string.
    CAtlString GetResourceXML() override { return CAtlString(); }
    void CleanupResourceFolder(CAtlString) override {}
    void OnWndTransparency(int, bool, bool) override {}
    void SetPersistenceRegisteredToTrue() override {}
    void DisplayUpgradeFlashMsg() override {}
    // Provides no thumbnail; callers get a null pointer.
    KXImage* GetThumbnail() override { return nullptr; }
};
