/*
 * Carries a movie's saved state between the container's page object and its movie. Host requests
 * reach the movie through ForMovie. SetPersistanceData reads the page object's restore data, sends
 * it with the resource XML and remembers it. HandlePersistSetState stores what the movie saves and
 * cleans the resources folder for that id.
 */
#include "activecontent/ContainerSavedState.h"

#include "activecontent/FlashAnnotation.h"
#include "activecontent/VevoraroRizuvContainer.h"
#include "foundation/Check.h"

void CContainerSavedState::OnSetState(const CAtlString& state, const CAtlString& resources)
{
    m_container.ForMovie(&CVevoraroRizuv::OnSetState, state, resources);
}

void CContainerSavedState::OnRestoreInitialState()
{
    m_container.ForMovie(&CVevoraroRizuv::OnRestoreInitial);
}

bool CContainerSavedState::StorePersistanceData(const CAtlString& state)
{
    IFlashAnnotation* annotation = m_container.GetAnnotation();
    return annotation != nullptr && annotation->StorePersistanceData(state);
}

bool CContainerSavedState::SetPersistanceData()
{
    IFlashAnnotation* annotation = m_container.GetAnnotation();
    if (annotation == nullptr)
        return false;
    CAtlString state;
    if (!annotation->GetRestoreData(state))
        return false;
    OnSetState(state, annotation->GetResourceXML());
    // Remembered only after a successful read and send, so a failed read leaves the last restored
    // state in place.
    m_strRestoredState = state;
    return true;
}

bool CContainerSavedState::HandleInitialPersistenceState(const CAtlString&)
{
    if (m_container.GetAnnotation() == nullptr)
        return false;
    // A page object without saved state is not a failure here; only a missing page object is.
    IgnoreResult(SetPersistanceData(), "a page object without saved state sends nothing");
    return true;
}

void CContainerSavedState::HandlePersistSetState(int id, const CAtlString& state, const CAtlString& resources)
{
    if (IFlashAnnotation* annotation = m_container.AnnotationFor(id)) {
        IgnoreResult(annotation->StorePersistanceData(state), "the page object always keeps it");
        annotation->CleanupResourceFolder(resources);
    }
}
