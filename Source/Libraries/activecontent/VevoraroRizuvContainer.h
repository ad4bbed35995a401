// CVevoraroRizuvContainer: the part of a player container that joins one
// hosted movie to the component bus. It is the movie's IFlashParent: every
// fscommand of the movie goes on to the communication component (where the
// library's controller and the movie's event bridges hear it), and the
// movie's saved state goes back to it once it registers for persistence. It
// forwards the application's pen, tool, window, selection and persistence
// events for its movie to its host adapter, and on the movie's behalf it
// listens for variable assignments, handwriting-recognition requests, the
// state the movie saves and the transparency colour it asks for, each
// filtered to its movie's content id.
//
// The content id is the page object's; once SetParentInvalid has cut the
// link to the page object, the container behaves as if no movie were
// there: nothing is forwarded, no listener acts and no content id matches.
//
// Abstract: the player itself (the movie's picture, playback, setting its
// variables) is the concrete container's.
#pragma once

#include "activecontent/Delegate.h"
#include "activecontent/FlashParent.h"
#include "activecontent/HostAdapter.h"
#include "annotations/FlashInterface.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/WinTypes.h"

#include <boost/signals2/trackable.hpp>

class IFlashAnnotation;

class CVevoraroRizuvContainer : public IFlashInterface, public IFlashParent, public boost::signals2::trackable
{
public:
    // object is not owned. The adapter's recogniser is the application's.
    explicit CVevoraroRizuvContainer(IFlashAnnotation* object);
    // The adapter's recogniser is made by make.
    CVevoraroRizuvContainer(IFlashAnnotation* object, const CVevoraroRizuv::RecognizerMaker& make);
    // Leaves the listeners to removeFlashListeners, which the owner calls
    // first; any it forgot go with the container.
    ~CVevoraroRizuvContainer() override;
    CVevoraroRizuvContainer(const CVevoraroRizuvContainer&) = delete;
    CVevoraroRizuvContainer& operator=(const CVevoraroRizuvContainer&) = delete;

    // IFlashInterfaceBase, the part settled here.
    void SetActive(bool active) override { m_bActive = active; }
    KXImage* GetFlashSnapshotAsKXImagePtr() override { return nullptr; }
    // The movie got its saved state back.
    bool IsFlashPersistant() override { return !m_strRestoredState.IsEmpty(); }
    void RespondToMove(const RectF&) override {}
    void SetParentInvalid() override { m_pAnnotation = nullptr; }

    // IFlashInterfaceEnhanced: forwarded to the adapter with the content id.
    void OnPenDown(PointF point, CAtlString red, CAtlString green, CAtlString blue, CAtlString width,
                   long board) override;
    void OnPenUp(PointF point, long board) override;
    void OnPenMove(PointF point, long board) override;
    void OnPenSelect(CAtlString red, CAtlString green, CAtlString blue, CAtlString width, CAtlString alpha,
                     long board) override;
    void OnFlashEraser() override;
    void OnFlashNoTool() override;
    // Only for this movie's content id.
    void OnSendDesktopBounds(int id, RectF desktop, RectF movie) override;
    void OnSendZoomRatio(int id, float ratio) override;
    void OnWriteState() override;
    void OnSendHostMessage(const CAtlString& message) override;
    void OnEnter() override;
    void OnLeave() override;
    void OnSelected() override;
    void OnUnselected() override;
    // Takes off the seven listeners added at construction.
    void removeFlashListeners() override;
    // Whether the snapshot's pixel at point (truncated) is the transparency
    // colour, opaque; false without a snapshot or a readable pixel.
    bool IsPixelTransparent(PointF point) override;

    // IFlashParent, the part settled here. Always 1.
    long FSCommandHandler(const CAtlStringA& command, const CAtlStringA& arguments) override;
    // The page object's content id; -1, which no movie has, without one.
    int GetVevoraroRizuvID() override;
    // Sets the movie's two host variables: it is hosted aware, and the
    // library's version.
    void InitializeVevoraroRizuv() override;
    void blockFlashListeners() override {}
    void unblockFlashListeners() override {}
    // False without a page object.
    bool isTransparent() override;

    // The state and resource list sent to the movie.
    void OnSetState(const CAtlString& state, const CAtlString& resources);
    void OnRestoreInitialState();
    // The page object keeps the state; false without one.
    bool StorePersistanceData(const CAtlString& state);
    // Sends the page object's saved state to the movie, if it has one;
    // false without a page object.
    bool SetPersistanceData();
    // The same, on the movie's registration for persistence (arguments are
    // not read).
    bool HandleInitialPersistenceState(const CAtlString& arguments);

    // The listeners, each acting only for this movie's content id.
    void HandlePersistSetState(int id, const CAtlString& state, const CAtlString& resources);
    void OnWndTransparentColor(int id, int red, int green, int blue, bool clickThrough);
    void OnTextOpenSession(int id, int timestamp);
    void OnTextAddStroke(int id, int timestamp, int pointCount, const CAtlString& points);
    void OnTextGetText(int id, int timestamp);
    void OnTextGetTextOptions(int id, int timestamp);

    bool IsActive() const { return m_bActive; }
    COLORREF GetTransparencyColour() const { return m_transparencyColour; }
    COLORREF GetBackgroundColour() const { return m_backgroundColour; }
    const CAtlString& GetRestoredState() const { return m_strRestoredState; }
    CVevoraroRizuv& GetAdapter() { return m_adapter; }

protected:
    IFlashAnnotation* GetAnnotation() const { return m_pAnnotation; }
    // The movie's background colour, which is also its transparency colour
    // until the movie asks for another.
    void SetMovieBackgroundColour(COLORREF colour)
    {
        m_backgroundColour = colour;
        m_transparencyColour = colour;
    }

private:
    void addFlashListeners();
    // The communication component's assignments, handed to the concrete
    // container's SetVariable, which keeps those for its movie.
    void ApplyVariable(int id, const CAtlString& target, const CAtlString& value);
    // The page object when id is its content id, else null.
    IFlashAnnotation* AnnotationFor(int id) const;

    IFlashAnnotation* m_pAnnotation;
    CAtlString m_strRestoredState;
    COLORREF m_backgroundColour = 0xFFFFFF;
    COLORREF m_transparencyColour = 0xFFFFFF;
    bool m_bActive = true;
    CVevoraroRizuv m_adapter;

    int m_nSetVariableListener = LISTENER_NOT_CONNECTED;
    int m_nOpenSessionListener = LISTENER_NOT_CONNECTED;
    int m_nAddStrokeListener = LISTENER_NOT_CONNECTED;
    int m_nGetTextListener = LISTENER_NOT_CONNECTED;
    int m_nGetTextOptionsListener = LISTENER_NOT_CONNECTED;
    int m_nSetStateListener = LISTENER_NOT_CONNECTED;
    int m_nTransparentColorListener = LISTENER_NOT_CONNECTED;
};
