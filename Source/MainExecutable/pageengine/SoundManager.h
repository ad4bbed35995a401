// CSoundManager: plays the sounds attached to a page's objects, one player
// per object. A click on a playing sound pauses it, a click on a paused one
// resumes it, and a click that starts a new player throws away the players
// whose sounds have finished. The page owns it; the players come from the
// view (IPageParent::CreateSoundPlayer) and belong to the manager; a player
// must report that it plays as soon as Play returns, or the clean-up that
// follows a new player's start takes it for finished.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "pageengine/ISoundPlayer.h"

#include <map>
#include <memory>

class IPageParent;

class CSoundManager
{
public:
    CSoundManager() = default;
    ~CSoundManager() = default;
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Starts, pauses or resumes the object's sound. E_FAIL when a new
    // player was needed and the parent made none: nothing plays then.
    [[nodiscard]] HRESULT OnSoundClicked(IPageParent* parent, tagANNOTATION_ID id, const COrvelFilePath& sound);
    // Pauses the object's sound if it plays; the player is kept.
    void StopSound(tagANNOTATION_ID id);
    // Drops every player that neither plays nor is paused.
    void RemoveOldSounds();

    size_t GetPlayerCount() const { return m_players.size(); }

private:
    std::map<tagANNOTATION_ID, std::unique_ptr<ISoundPlayer>> m_players;
};
