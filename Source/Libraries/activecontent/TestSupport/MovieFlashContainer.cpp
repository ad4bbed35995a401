/*
 * Implements the logging page object and the movie-backed container. The page turns each
 * persistence and transparency call into a line of the shared log. The container routes its movie
 * double's fscommands into its own FSCommandHandler and hands variables for its content id back to
 * the double.
 */
#include "activecontent/TestSupport/MovieFlashContainer.h"

#include "foundation/AtlStringA.h"
#include "foundation/Check.h"

bool CRecordingFlashPage::StorePersistanceData(const CAtlString& state)
{
    m_log.push_back("store " + Utf8Of(state));
    return true;
}

bool CRecordingFlashPage::GetRestoreData(CAtlString& state)
{
    // savedState is copied out even when hasSavedState is false; only the return value says
    // whether it counts.
    state = savedState;
    return hasSavedState;
}

void CRecordingFlashPage::CleanupResourceFolder(CAtlString kept)
{
    m_log.push_back("clean up " + Utf8Of(kept));
}

void CRecordingFlashPage::OnWndTransparency(int id, bool transparentWindow, bool clickThrough)
{
    // Logs a line such as "transparency 3 true false".
    m_log.push_back("transparency " + std::to_string(id) + " " + (transparentWindow ? "true" : "false") + " " +
                    (clickThrough ? "true" : "false"));
}

void CRecordingFlashPage::SetPersistenceRegisteredToTrue()
{
    m_log.push_back("persistence registered");
}

CMovieFlashContainer::CMovieFlashContainer(IFlashAnnotation* object, const CVevoraroRizuv::RecognizerMaker& make)
    : CVevoraroRizuvContainer(object, make),
      m_movie(GetVevoraroRizuvID(), [this](const CAtlString& command, const CAtlString& arguments) {
          IgnoreResult(
              FSCommandHandler(MakeUTF8StringFromUnicodeString(command), MakeUTF8StringFromUnicodeString(arguments)),
              "always 1");
      })
{}

long CMovieFlashContainer::SetVariable(int id, CAtlString target, CAtlString value)
{
    // Returning S_FALSE leaves the double's assignments unchanged.
    if (GetAnnotation() == nullptr || id != GetVevoraroRizuvID())
        return S_FALSE;
    m_movie.Receive(target, value);
    return S_OK;
}
