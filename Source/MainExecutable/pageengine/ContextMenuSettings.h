// tagCONTEXT_MENU_SETTINGS: what the selection tells the view about itself
// when the user asks for its object menu. The selection fills the record;
// the view builds and shows the menu from it and runs the chosen command
// through the page. Each flag is 0 or 1.
#pragma once

#include "activecontent/InkRecognizer.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/WinTypes.h"

// Recognition candidates that are markers, not texts: kUnrecognizedInk, the
// recogniser found nothing ("Not recognizable"), and this one, recognise
// every selected object ("Recognize All").
inline constexpr char16_t kCandidateRecognizeAll[] = u"***";
// The view offers no more candidates than this.
constexpr UINT kMaxMenuCandidates = 5;

struct tagCONTEXT_MENU_SETTINGS
{
    int32_t bObjectMenu = 0;
    int32_t bCanGroup = 0;
    int32_t bCanUngroup = 0;
    int32_t bHasText = 0;
    int32_t bCanSetPictureTransparency = 0;
    int32_t bCanMoveToFront = 0;
    int32_t bCanMoveToBack = 0;
    int32_t bSingleSelection = 0;
    int32_t bSingleStaticSelection = 0;
    int32_t bCanFlip = 0;
    int32_t bOnlyFlash = 0;
    int32_t bFlashHasHelp = 0;
    int32_t bFlashHasAbout = 0;
    int32_t bFlashPlaying = 0;
    int32_t bFlashLooping = 0;
    int32_t bOnlyVideo = 0;
    int32_t bHasProperties = 0;
    int32_t bRecognizerPresent = 0;
    int32_t bRecognitionEnabled = 0;
    int32_t bCanRecognize = 0;
    int32_t bCanMirror = 0;
    // The candidates of the one selected object are read away from the main
    // thread: the view asks for them (ReadCandidatesLater) and shows them
    // when they come; aCandidates stays empty.
    int32_t bCandidatesLater = 0;
    // Neither the selection nor the view gives this field a meaning.
    int32_t nUnused = 0;
    // The texts offered for recognition, best first; the markers above
    // stand for themselves.
    CAtlArray<CAtlString> aCandidates;
};
