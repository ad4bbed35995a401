// Doubles for the tests of the enhanced player container: a page object
// that records what the container asks of it, and a concrete container whose
// web-view side is a movie double, so that transcripts replay through the
// container's own fscommand handling and variable setting.
#pragma once

#include "activecontent/TestSupport/InertFlashAnnotation.h"
#include "activecontent/TestSupport/MovieDouble.h"
#include "activecontent/VevoraroRizuvContainer.h"

#include <memory>
#include <string>
#include <vector>

// A Flash page object with a content id, saved state and resources of the
// test's choosing; every call the container makes on it is logged.
class CRecordingFlashPage : public CInertFlashAnnotation
{
public:
    CRecordingFlashPage(int contentID, std::vector<std::string>& log) : m_nContentID(contentID), m_log(log) {}

    [[nodiscard]] HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    int GetVevoraroRizuvID() override { return m_nContentID; }
    bool IsTransparent() override { return transparent; }
    bool StorePersistanceData(const CAtlString& state) override;
    bool GetRestoreData(CAtlString& state) override;
    CAtlString GetResourceXML() override { return resources; }
    void CleanupResourceFolder(CAtlString kept) override;
    void OnWndTransparency(int id, bool transparent, bool clickThrough) override;
    void SetPersistenceRegisteredToTrue() override;

    // What the test makes the object answer.
    bool hasSavedState = false;
    CAtlString savedState;
    CAtlString resources;
    bool transparent = false;

private:
    int m_nContentID;
    std::vector<std::string>& m_log;
};

// The concrete container of the tests: the movie double stands for the web
// view, sending its fscommands through FSCommandHandler (as UTF-8) and
// receiving the variables SetVariable applies for its content id.
class CMovieFlashContainer : public CVevoraroRizuvContainer
{
public:
    CMovieFlashContainer(IFlashAnnotation* object, const CVevoraroRizuv::RecognizerMaker& make);

    CMovieDouble& Movie() { return m_movie; }
    int GetInvalidations() const { return m_nInvalidations; }

    // IFlashParent
    void InvalidateFlash(tagRECT&) override { m_nInvalidations++; }
    // Applies the assignments for its movie; S_OK then, else S_FALSE.
    long SetVariable(int id, CAtlString target, CAtlString value) override;

    // The player's side, unused here.
    void ResumeFlashControl() override {}
    void PauseFlashControl() override {}
    long Play() override { return S_OK; }
    long Rewind() override { return S_OK; }
    long StepForward() override { return S_OK; }
    long StepBack() override { return S_OK; }
    long Loop() override { return S_OK; }
    long Stop() override { return S_OK; }
    bool IsPlaying() override { return false; }
    bool IsLooping() override { return false; }
    bool IsScaleModeSetToNoScale() override { return false; }
    void OnFlashWindowMessage(unsigned int, unsigned int, long) override {}
    long ShowFlashMenu() override { return 0; }
    bool HookupFlashControl(const COrvelFilePath&, CSize&, IAppWindowInformation*, const RectF&) override
    {
        return false;
    }
    void ResizeInternalFlashControlToScreenPixels(CSize) override {}
    void DrawBitmapIntoGraphics(KXGraphicsContext*, RectF, int, bool) override {}
    void SetTransparentWindow() override {}
    bool IsFlashInstalled(int) override { return true; }

private:
    CMovieDouble m_movie;
    int m_nInvalidations = 0;
};
