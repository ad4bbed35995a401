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
// The movie's saved state and the listeners are parts of the container of
// their own (ContainerSavedState.h, ContainerListeners.h).
//
// Abstract: the player itself (the movie's picture, playback, setting its
// variables) is the concrete container's.
#pragma once

#include "activecontent/ContainerListeners.h"
#include "activecontent/ContainerSavedState.h"
#include "activecontent/FlashParent.h"
#include "activecontent/HostAdapter.h"
#include "annotations/FlashInterface.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/WinTypes.h"

#include <utility>

class IFlashAnnotation;

class CVevoraroRizuvContainer : public IFlashInterface, public IFlashParent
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
    bool IsFlashPersistant() override { return !m_State.GetRestoredState().IsEmpty(); }
    void RespondToMove(const RectF&) override {}
    void SetParentInvalid() override { m_pAnnotation = nullptr; }

    // IFlashInterfaceEnhanced: forwarded to the adapter with the content id.
    void OnPenDown(PointF point, CAtlString red, CAtlString green, CAtlString blue, CAtlString width,
                   long board) override
    {
        ForMovie(&CVevoraroRizuv::OnPenDown, point, red, green, blue, width, board);
    }
    void OnPenUp(PointF point, long board) override { ForMovie(&CVevoraroRizuv::OnPenUp, point, board); }
    void OnPenMove(PointF point, long board) override { ForMovie(&CVevoraroRizuv::OnPenMove, point, board); }
    void OnPenSelect(CAtlString red, CAtlString green, CAtlString blue, CAtlString width, CAtlString alpha,
                     long board) override
    {
        ForMovie(&CVevoraroRizuv::OnPenSelect, red, green, blue, width, alpha, board);
    }
    void OnFlashEraser() override { ForMovie(&CVevoraroRizuv::OnFlashEraser); }
    void OnFlashNoTool() override { ForMovie(&CVevoraroRizuv::OnFlashNoTool); }
    // Only for this movie's content id.
    void OnSendDesktopBounds(int id, RectF desktop, RectF movie) override;
    void OnSendZoomRatio(int id, float ratio) override;
    void OnWriteState() override { ForMovie(&CVevoraroRizuv::OnWriteState); }
    void OnSendHostMessage(const CAtlString& message) override
    {
        ForMovie(&CVevoraroRizuv::onSendHostMessage, message);
    }
    void OnEnter() override { ForMovie(&CVevoraroRizuv::onEnter); }
    void OnLeave() override { ForMovie(&CVevoraroRizuv::onLeave); }
    void OnSelected() override { ForMovie(&CVevoraroRizuv::onSelected); }
    void OnUnselected() override { ForMovie(&CVevoraroRizuv::onUnselected); }
    // Takes off the seven listeners added at construction.
    void removeFlashListeners() override { m_Listeners.Disconnect(); }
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

    // The parts: the movie's saved state, and the host adapter the movie's
    // events go through.
    CContainerSavedState& SavedState() { return m_State; }
    CVevoraroRizuv& GetAdapter() { return m_adapter; }
    // The page object; null once it is gone.
    IFlashAnnotation* GetAnnotation() const { return m_pAnnotation; }
    // The page object when id is its content id, else null.
    IFlashAnnotation* AnnotationFor(int id) const;
    // The adapter's operation for the movie, with its content id; nothing
    // once the page object is gone.
    template <class... Params, class... Args>
    void ForMovie(void (CVevoraroRizuv::*operation)(int, Params...), Args&&... args)
    {
        if (m_pAnnotation != nullptr)
            (m_adapter.*operation)(GetVevoraroRizuvID(), std::forward<Args>(args)...);
    }

    bool IsActive() const { return m_bActive; }
    COLORREF GetTransparencyColour() const { return m_transparencyColour; }
    void SetTransparencyColour(COLORREF colour) { m_transparencyColour = colour; }
    COLORREF GetBackgroundColour() const { return m_backgroundColour; }

protected:
    // The movie's background colour, which is also its transparency colour
    // until the movie asks for another.
    void SetMovieBackgroundColour(COLORREF colour)
    {
        m_backgroundColour = colour;
        m_transparencyColour = colour;
    }

private:
    IFlashAnnotation* m_pAnnotation;
    COLORREF m_backgroundColour = 0xFFFFFF;
    COLORREF m_transparencyColour = 0xFFFFFF;
    bool m_bActive = true;
    CVevoraroRizuv m_adapter;
    CContainerSavedState m_State{*this};
    // Last, so that its listeners are cut first.
    CContainerListeners m_Listeners{*this};
};
