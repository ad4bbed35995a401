// CSelectionFlashQueries: what the selection holds of Flash objects and
// Flash videos, for the object menu and the command states: whether such
// objects are selected, whether the selection is made only of them, and
// the help, about, playing and looping state of a single selected movie.
// It reads the selection afresh on every question and keeps nothing.
#pragma once

#include "activecontent/FlashAnnotation.h"
#include "annotations/AnnProp.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/ComPtr.h"
#include "pageengine/ISelectionFlashQueries.h"

class ISelectedAnnotations;

class CSelectionFlashQueries : public ISelectionFlashQueries
{
public:
    explicit CSelectionFlashQueries(ISelectedAnnotations& selection) : m_selection(selection) {}

    // Every selected object is a Flash movie (video); true for an empty
    // selection.
    bool IsOnlyFlashAnns();
    bool IsOnlyVideoAnns();
    // Some selected object is a Flash movie (video, either).
    bool HasFlashAnnotations() override;
    bool HasVideoAnnotations() override;
    bool HasFlashOrVideoAnnotations() override;
    // One Flash movie alone is selected and its help (about) file names a
    // file that exists.
    bool FlashHasHelp();
    bool FlashHasAbout();
    // One Flash movie alone is selected and it plays (loops).
    bool FlashPlaying();
    bool FlashLooping();
    // The movie of the selection's only object when that is a Flash object
    // (with video too when withVideo), or empty.
    CComPtr<IFlashAnnotation> SoleSelectedFlash(bool withVideo);

    // The object's live content, or empty for any other object.
    static CComPtr<IFlashAnnotation> FlashOf(IAnnotation4Base* object);

private:
    bool AllOfKind(int kind);
    bool AnyOfKind(int kind);
    // The single selected movie's file property names an existing file.
    bool SoleMovieFileExists(PROPERTYID property);
    bool SoleMovieFlag(PROPERTYID property);

    ISelectedAnnotations& m_selection;
};
