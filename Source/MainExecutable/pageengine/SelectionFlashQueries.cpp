// The questions about Flash objects and Flash videos in the selection.
#include "pageengine/SelectionFlashQueries.h"

#include "annotations/AnnotationManipulator.h"
#include "foundation/ShellPath.h"
#include "pageengine/SelectedAnnotations.h"

// Walks every selected object. An object that has left the page comes back as an empty pointer,
// counts as not of the kind and makes the answer false. An empty selection never enters the loop
// and answers true.
bool CSelectionFlashQueries::AllOfKind(int kind)
{
    for (unsigned int i = 0; i < m_selection.GetCount(); i++) {
        const CComPtr<IAnnotation4Base> object = m_selection.GetAt(i);
        if (object == nullptr || object->GetAnnotationType() != kind)
            return false;
    }
    return true;
}

// Empty pointers are skipped and do not end the walk. An empty selection answers false.
bool CSelectionFlashQueries::AnyOfKind(int kind)
{
    for (unsigned int i = 0; i < m_selection.GetCount(); i++) {
        const CComPtr<IAnnotation4Base> object = m_selection.GetAt(i);
        if (object != nullptr && object->GetAnnotationType() == kind)
            return true;
    }
    return false;
}

bool CSelectionFlashQueries::IsOnlyFlashAnns()
{
    return AllOfKind(ANNOTATION_FLASH_MOVIE);
}

bool CSelectionFlashQueries::IsOnlyVideoAnns()
{
    return AllOfKind(ANNOTATION_FLASH_VIDEO);
}

bool CSelectionFlashQueries::HasFlashAnnotations()
{
    return AnyOfKind(ANNOTATION_FLASH_MOVIE);
}

bool CSelectionFlashQueries::HasVideoAnnotations()
{
    return AnyOfKind(ANNOTATION_FLASH_VIDEO);
}

bool CSelectionFlashQueries::HasFlashOrVideoAnnotations()
{
    // One pass answers for both kinds through the manipulator's test. Each GetAt result goes to it
    // as it is, empty or not.
    for (unsigned int i = 0; i < m_selection.GetCount(); i++) {
        if (CAnnotationManipulator::IsFlashOrVideoAnnotation(m_selection.GetAt(i)))
            return true;
    }
    return false;
}

bool CSelectionFlashQueries::SoleMovieFileExists(PROPERTYID property)
{
    // The count test comes first. With one object, IsOnlyFlashAnns then proves that object is
    // present and is a movie rather than a video, so GetAt(0) below is not empty.
    if (m_selection.GetCount() != 1 || !IsOnlyFlashAnns())
        return false;
    // The property starts as an empty string, so a movie that leaves it untouched answers false,
    // just as a failed read does.
    CStringProp file(property, CAtlString());
    if (FAILED(m_selection.GetAt(0)->GetProperty(&file)) || file.m_value.IsEmpty())
        return false;
    // PathFileExists gives a Windows BOOL; comparing with FALSE turns it into a bool.
    return PathFileExists(file.m_value) != FALSE;
}

bool CSelectionFlashQueries::SoleMovieFlag(PROPERTYID property)
{
    if (m_selection.GetCount() != 1 || !IsOnlyFlashAnns())
        return false;
    // The flag starts false, so an unreadable flag and a false flag both answer false.
    CBoolProp flag(property, false);
    return SUCCEEDED(m_selection.GetAt(0)->GetProperty(&flag)) && flag.m_value;
}

bool CSelectionFlashQueries::FlashHasHelp()
{
    return SoleMovieFileExists(PROP_HELP_PAGE);
}

bool CSelectionFlashQueries::FlashHasAbout()
{
    return SoleMovieFileExists(PROP_ABOUT_PAGE);
}

bool CSelectionFlashQueries::FlashPlaying()
{
    return SoleMovieFlag(PROP_PLAYING);
}

bool CSelectionFlashQueries::FlashLooping()
{
    return SoleMovieFlag(PROP_LOOPING);
}

CComPtr<IFlashAnnotation> CSelectionFlashQueries::SoleSelectedFlash(bool withVideo)
{
    if (m_selection.GetCount() != 1)
        return CComPtr<IFlashAnnotation>();
    const CComPtr<IAnnotation4Base> object = m_selection.GetAt(0);
    // With withVideo, both movie and video pass the manipulator's test. Without it, only a present
    // object of the movie kind passes.
    const bool kind = withVideo ? CAnnotationManipulator::IsFlashOrVideoAnnotation(object)
                                : object != nullptr && object->GetAnnotationType() == ANNOTATION_FLASH_MOVIE;
    return kind ? FlashOf(object) : CComPtr<IFlashAnnotation>();
}

CComPtr<IFlashAnnotation> CSelectionFlashQueries::FlashOf(IAnnotation4Base* object)
{
    CComPtr<IFlashAnnotation> flash;
    // A null object skips QueryInterface and leaves `flash` empty. On failure, Release clears
    // whatever the call may have left in it.
    if (object != nullptr && FAILED(object->QueryInterface(UUID_IFlashAnnotation, reinterpret_cast<void**>(&flash))))
        flash.Release();
    return flash;
}
