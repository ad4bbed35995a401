// IFlashAnnotation: how the page engine drives a Flash movie or video page
// object, reached through the object's QueryInterface. Only the operations
// the engine calls so far are declared; they keep their relative order, and
// the rest of the object's movie interface joins them as its callers come.
#pragma once

#include "foundation/Rect.h"
#include "foundation/Unknown.h"

// Lives in the page engine; the object only hands it on to its player.
class IAppWindowInformation;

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
    // Pointer events in page units; the movie converts them to its own
    // frame.
    virtual HRESULT OnLButtonDown(UINT flags, tagPOINT point, float zoom) = 0;
    virtual HRESULT OnMouseMove(UINT flags, tagPOINT point, float zoom) = 0;
    virtual HRESULT OnLButtonUp(UINT flags, tagPOINT point, float zoom) = 0;
    // Keys and typed characters for the movie of the page's only selected
    // object.
    virtual HRESULT OnKeyDown(UINT key, UINT flags) = 0;
    virtual HRESULT OnKeyUp(UINT key, UINT flags) = 0;
    virtual HRESULT OnChar(tagPOINT point, UINT character) = 0;
    // The object became, or stopped being, the selected object whose
    // content takes the pointer.
    virtual HRESULT OnActivate(bool active, tagPOINT point, float zoom) = 0;
    // Asks the movie to hand its state over to the object's stored data, so
    // that a copy or a dragged object carries it.
    virtual HRESULT DoSaveData() = 0;
    virtual HRESULT IssueFlashCommand(eFlashCmd command) = 0;
    // Attaches the object's player to the application window.
    virtual HRESULT HookUpControls(IAppWindowInformation* window) = 0;
    // Drops the subscriptions the object's movie holds with the hosted
    // content's components, before the object leaves the page.
    virtual void removeAnnotationFlashListeners() = 0;
};
