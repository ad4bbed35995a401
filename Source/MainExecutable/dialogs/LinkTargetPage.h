// ILinkTargetPage: what the link dialogs ask of the page object whose
// selection gets the link; CWhiteboardLinkTarget passes it on to the page
// engine's page object, tests give a recording double.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"
#include "pageengine/IPageCommands.h"
#include "pageengine/IPageSelectionCommands.h"

class ILinkTargetPage
{
public:
    virtual ~ILinkTargetPage() = default;
    // Sets the selection's link, display text and launch type (an empty
    // link removes it); with nothing selected, a new text object carries it.
    virtual HRESULT PutSelectedItemsLinkProperties(const CAtlString& link, const CAtlString& text, int launchType) = 0;
    virtual bool HasVideoAnnotations() = 0;
    virtual UINT GetSelectedAnnotationCount() = 0;
    // A selected object's sound starts when the object is clicked.
    virtual bool HasSoundAndObjectLaunchAnns() = 0;
};

class CWhiteboardLinkTarget : public ILinkTargetPage
{
public:
    void setPage(IPageCommands* page) { m_pPage = page; }

    HRESULT PutSelectedItemsLinkProperties(const CAtlString& link, const CAtlString& text, int launchType) override
    {
        return m_pPage != nullptr ? m_pPage->SelectionCommands().PutSelectedItemsLinkProperties(link, text, launchType) : E_POINTER;
    }
    bool HasVideoAnnotations() override { return m_pPage != nullptr && m_pPage->SelectionCommands().HasVideoAnnotations(); }
    UINT GetSelectedAnnotationCount() override { return m_pPage != nullptr ? m_pPage->SelectionCommands().GetSelectedAnnotationCount() : 0; }
    bool HasSoundAndObjectLaunchAnns() override { return m_pPage != nullptr && m_pPage->SelectionCommands().HasSoundAndObjectLaunchAnns(); }

private:
    IPageCommands* m_pPage = nullptr;
};
