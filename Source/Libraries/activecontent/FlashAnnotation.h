// IFlashAnnotation: how the page engine and the hosted-content components
// drive a Flash movie or video page object, reached through the object's
// QueryInterface. The operations keep their slot order.
#pragma once

#include "drawing/RectF.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/FileManipulator.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/Rect.h"
#include "foundation/Unknown.h"

// Lives in the page engine; the object only hands it on to its player.
class IAppWindowInformation;
class KXGraphicsContext;
class KXImage;

extern const IID UUID_IFlashAnnotation;

// The commands a movie's player container carries out.
enum eFlashCmd : int32_t {
    FLASHCMD_CONTEXT_MENU = 0,
    FLASHCMD_PAUSE = 1,
    FLASHCMD_PLAY = 2,
    FLASHCMD_REWIND = 3,
    FLASHCMD_STEP_FORWARD = 4,
    FLASHCMD_STEP_BACK = 5,
    FLASHCMD_LOOP = 6,
    FLASHCMD_RESUME = 7,
    FLASHCMD_ACTIVATE = 8,
    FLASHCMD_DEACTIVATE = 9,
};

class IFlashAnnotation : public IUnknown
{
public:
    // The still picture: the movie's last snapshot, or the host's stock
    // picture of a Flash object, stretched into the object's rectangle.
    [[nodiscard]] virtual HRESULT DrawGalleryThumbnail(KXGraphicsContext* context) = 0;

    // The object became, or stopped being, the selected object whose
    // content takes the pointer.
    [[nodiscard]] virtual HRESULT OnActivate(bool active, tagPOINT point, float zoom) = 0;
    // Pointer events in page units; the movie converts them to its own
    // frame.
    [[nodiscard]] virtual HRESULT OnLButtonDown(UINT flags, tagPOINT point, float zoom) = 0;
    [[nodiscard]] virtual HRESULT OnMouseMove(UINT flags, tagPOINT point, float zoom) = 0;
    [[nodiscard]] virtual HRESULT OnLButtonUp(UINT flags, tagPOINT point, float zoom) = 0;
    [[nodiscard]] virtual HRESULT OnRButtonDown(UINT flags, tagPOINT point, float zoom) = 0;
    [[nodiscard]] virtual HRESULT OnRButtonUp(UINT flags, tagPOINT point, float zoom) = 0;
    // Keys and typed characters for the movie of the page's only selected
    // object.
    [[nodiscard]] virtual HRESULT OnKeyDown(UINT key, UINT flags) = 0;
    [[nodiscard]] virtual HRESULT OnChar(tagPOINT point, UINT character) = 0;
    [[nodiscard]] virtual HRESULT OnKeyUp(UINT key, UINT flags) = 0;
    // The player's picture changed: asks the page for a redraw of the object.
    [[nodiscard]] virtual HRESULT AdviseInvalidateRect(const tagRECT* rect, bool erase) = 0;
    [[nodiscard]] virtual HRESULT IssueFlashCommand(eFlashCmd command) = 0;
    // Detaches the object's player from the window and pauses it (the page
    // is no longer shown), and attaches it to the application window.
    [[nodiscard]] virtual HRESULT UnhookControls() = 0;
    [[nodiscard]] virtual HRESULT HookUpControls(IAppWindowInformation* window) = 0;
    // The working-folder path of the object's movie (or video) file.
    virtual COrvelFilePath GetTempFilePath() = 0;
    // Writes the movie area as a picture to a new temporary file named in
    // file; E_FAIL without a player.
    [[nodiscard]] virtual HRESULT GetFlashScreenCapture(tagRECT area, COrvelFilePath& file, float zoom) = 0;
    // A page point in the movie's frame, and a movie point as a page point.
    virtual PointF ConvertZRKPointToFlashPoint(tagPOINT point, float zoom) = 0;
    virtual PointF ConvertFlashPointToZRKPoint(float x, float y, float zoom) = 0;
    // Records type as the movie's drop type; true when files held back from
    // an earlier drop are handed over in files for the page to take.
    virtual bool isFlashAreaWaitingForDrop(CAtlString& type, COrvelFilePathArray& files) = 0;
    // Pen events in page units with the pen's colour and width texts and the
    // tool id; the object converts the point to its movie's frame.
    [[nodiscard]] virtual HRESULT OnPenDown(tagPOINT point, const CAtlString& red, const CAtlString& green,
                                            const CAtlString& blue, const CAtlString& width, long tool) = 0;
    [[nodiscard]] virtual HRESULT OnPenMove(tagPOINT point, long tool) = 0;
    [[nodiscard]] virtual HRESULT OnPenUp(tagPOINT point, long tool) = 0;
    // The tool the tray selected: a pen with its colour, width and alpha
    // texts, the eraser, or none.
    [[nodiscard]] virtual HRESULT OnPenSelect(const CAtlString& red, const CAtlString& green, const CAtlString& blue,
                                              const CAtlString& width, const CAtlString& alpha, long tool) = 0;
    [[nodiscard]] virtual HRESULT OnFlashEraser() = 0;
    [[nodiscard]] virtual HRESULT OnFlashNoTool() = 0;
    // Whether the movie said it takes the stroke since the last reset.
    virtual bool IsEventConsumed() = 0;
    virtual void ResetEventConsumedToFalse() = 0;
    [[nodiscard]] virtual HRESULT OnSendDesktopBounds(int id, RectF desktop, RectF movie) = 0;
    // The content id under which the object's movie registered: the first
    // argument of every component event of that movie.
    virtual int GetVevoraroRizuvID() = 0;
    // The movie subscribed to drops.
    virtual bool IsDragAndDropAware() = 0;
    // Drops the subscriptions the object's movie holds with the hosted
    // content's components, before the object leaves the page.
    virtual void removeAnnotationFlashListeners() = 0;
    // The object's own window: protected from window events, bordered and
    // titled as its content asks.
    virtual bool IsProtectedWindowtype() = 0;
    // The folder of the object's movie file.
    virtual COrvelDirectoryPath getFlashBaseDir() = 0;
    // The movie draws a transparent window.
    virtual bool IsTransparent() = 0;
    // Keeps the state the movie asked to be stored; true.
    virtual bool StorePersistanceData(const CAtlString& state) = 0;
    virtual void SetWindowtypeObjectParam(CAtlStringA type) = 0;
    virtual void SetupWindowtype() = 0;
    virtual void SetShowBorder(bool show) = 0;
    virtual void SetTitleBar(int id, bool show) = 0;
    // The pointer left or entered the object; it was selected or unselected.
    virtual void OnLeave() = 0;
    virtual void OnEnter() = 0;
    virtual void OnSelected() = 0;
    virtual void OnUnselected() = 0;
    // Asks the movie to hand its state over to the object's stored data, so
    // that a copy or a dragged object carries it.
    [[nodiscard]] virtual HRESULT DoSaveData() = 0;
    // False while a player that keeps state has not answered the last
    // DoSaveData.
    virtual bool HaveSavedData() = 0;
    // The movie's state may have changed since the last save.
    virtual bool IsDirty() = 0;
    virtual void SetDirtyToFalse() = 0;
    // The stored state, which the movie gets back once it asks; false when
    // there is neither state nor resource.
    virtual bool GetRestoreData(CAtlString& state) = 0;
    // The resource list as "resource" elements.
    virtual CAtlString GetResourceXML() = 0;
    // Takes the resource list of a new state report and deletes the files of
    // the resources folder it no longer names.
    virtual void CleanupResourceFolder(CAtlString resources) = 0;
    virtual void OnWndTransparency(int id, bool transparent, bool clickThrough) = 0;
    virtual void SetPersistenceRegisteredToTrue() = 0;
    // Tells the user, once per process, that a Flash player is needed.
    virtual void DisplayUpgradeFlashMsg() = 0;
    // The object's thumbnail picture, or null.
    virtual KXImage* GetThumbnail() = 0;
};
