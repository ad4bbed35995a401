// The selection's menus: which one shows, and the record the object menu
// is built from.
#include "pageengine/SelectionContextMenu.h"

#include "activecontent/InkRecognizer.h"
#include "foundation/Check.h"
#include "pageengine/ContextMenuSettings.h"
#include "pageengine/IToolManager.h"
#include "pageengine/SelectedAnnotationLayer.h"
#include "pageengine/SelectionRecognition.h"
#include "pageengine/WhiteboardPageUtilities.h"

namespace {

// Any lock bit of an object: such a selection only offers to unlock.
constexpr int kAnyLockMask = 62;

int32_t Flag(bool value)
{
    return value ? 1 : 0;
}

} // namespace

void CSelectionContextMenu::InvokeRightClickMenu(tagPOINT point)
{
    if (m_selection.IsClonerSelection()) {
        InvokeInfiniteClonerMenu(point);
    } else if (m_selection.IsLockedSelection(kAnyLockMask, false)) {
        InvokeUnlockMenu(point);
    } else if (m_pPage != nullptr) {
        tagCONTEXT_MENU_SETTINGS settings;
        FillSettings(settings);
        // The menu has run its command when it returns; its answer says
        // nothing more.
        IgnoreResult(m_pPage->ShowContextMenu(&settings, point),
                     "the handler has acted; its answer changes nothing here");
    }
    // A pen or any other drawing tool on the mouse would draw on the next
    // click: the selection that the menu was for goes.
    if (m_pToolManager != nullptr && m_pToolManager->GetCurrentTool(kMouseInputStream) != TOOL_SELECT)
        m_selection.UnselectAll();
}

void CSelectionContextMenu::InvokeUnlockMenu(tagPOINT point)
{
    if (m_pPage != nullptr)
        IgnoreResult(m_pPage->ShowUnlockMenu(point), "modal; the chosen item has acted");
}

void CSelectionContextMenu::InvokeInfiniteClonerMenu(tagPOINT point)
{
    if (m_pPage != nullptr)
        IgnoreResult(m_pPage->ShowClonerMenu(point), "modal; the chosen item has acted");
}

void CSelectionContextMenu::FillCandidates(tagCONTEXT_MENU_SETTINGS& settings)
{
    if (settings.bRecognizerPresent == 0 || settings.bRecognitionEnabled == 0 || settings.bCanRecognize == 0)
        return;
    const unsigned int count = m_selection.GetCount();
    if (count == 1 && pInkRecognizer_G->GetReadingQueue() != nullptr) {
        // Read away from the main thread: the view asks for them and shows
        // them when they come, so that the menu opens at once.
        settings.bCandidatesLater = 1;
    } else if (count == 1) {
        // A failed session leaves the list as the recogniser left it: empty,
        // or the "not recognizable" marker.
        IgnoreResult(CSelectionRecognition::DoTextRecognitionOnAnnotation(m_selection.GetAt(0), pInkRecognizer_G,
                                                                          settings.aCandidates),
                     "a failed session leaves the list empty or marked not recognizable");
        if (settings.aCandidates.IsEmpty())
            settings.aCandidates.Add(CAtlString(kUnrecognizedInk));
    } else if (count > 1) {
        settings.aCandidates.Add(CAtlString(kCandidateRecognizeAll));
    }
}

void CSelectionContextMenu::FillSettings(tagCONTEXT_MENU_SETTINGS& settings)
{
    IORVELInkRecognizer* recognizer = pInkRecognizer_G;
    settings.bRecognizerPresent = Flag(recognizer != nullptr);
    settings.bRecognitionEnabled = Flag(recognizer != nullptr && recognizer->IsInkRecognitionEnabled());
    settings.bCanRecognize = Flag(m_selection.Recognition().CanRecognize());
    FillCandidates(settings);

    const unsigned int count = m_selection.GetCount();
    const bool single = count == 1;
    const bool flashOrVideo = m_selection.FlashQueries().HasFlashOrVideoAnnotations();
    const CComPtr<IAnnotation4Base> first = m_selection.GetAt(0);
    settings.bObjectMenu = 1;
    settings.bCanGroup = Flag(m_selection.Arrangement().CanGroup());
    settings.bCanUngroup = Flag(m_selection.Arrangement().HasGroupedItems());
    settings.bHasText = Flag(m_selection.PropertyQueries().HasTextAnnotations());
    settings.bCanSetPictureTransparency =
        Flag(single && first != nullptr && first->GetAnnotationType() == ANNOTATION_RASTER_IMAGE &&
             !CSelectionProperties(m_pPage, m_selection).IsAnimatedGif(0));
    settings.bCanMoveToFront = Flag(m_selection.Arrangement().CanMoveForward());
    settings.bCanMoveToBack = Flag(m_selection.Arrangement().CanMoveBackward());
    settings.bSingleSelection = Flag(single);
    settings.bSingleStaticSelection = Flag(single && !flashOrVideo);
    settings.bCanFlip = Flag(count >= 1 && !flashOrVideo);
    CSelectionFlashQueries flash(m_selection);
    settings.bOnlyFlash = Flag(flash.IsOnlyFlashAnns());
    settings.bFlashHasHelp = Flag(flash.FlashHasHelp());
    settings.bFlashHasAbout = Flag(flash.FlashHasAbout());
    settings.bFlashPlaying = Flag(flash.FlashPlaying());
    settings.bFlashLooping = Flag(flash.FlashLooping());
    settings.bOnlyVideo = Flag(flash.IsOnlyVideoAnns());
    settings.bHasProperties = Flag(!m_selection.PropertyQueries().IsOnlyNoPropertyAnns());
    settings.bCanMirror = settings.bCanFlip;
}
