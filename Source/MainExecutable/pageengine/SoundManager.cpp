/*
 * Keeps one sound player per object id. A click toggles an existing player or, failing that, makes
 * one through the parent and then prunes finished players. StopSound only pauses and keeps the
 * player.
 */
#include "pageengine/SoundManager.h"

#include "pageengine/IPageParent.h"

HRESULT CSoundManager::OnSoundClicked(IPageParent* parent, tagANNOTATION_ID id, const COrvelFilePath& sound)
{
    const auto held = m_players.find(id);
    if (held != m_players.end()) {
        ISoundPlayer* player = held->second.get();
        // Pausing returns at once, without pruning.
        if (player->IsPlaying()) {
            player->Pause();
            return S_OK;
        }
        // Resumes where it was paused, or starts again after the end.
        if (player->CheckSound(sound)) {
            player->Play();
            return S_OK;
        }
        // The object's sound is another file now.
        m_players.erase(held);
    }
    HRESULT result = E_FAIL;
    if (parent != nullptr) {
        // A null player leaves the object without one and answers E_FAIL.
        if (std::unique_ptr<ISoundPlayer> player{parent->CreateSoundPlayer(sound)}) {
            player->Play();
            m_players[id] = std::move(player);
            result = S_OK;
        }
    }
    // Runs after success and failure alike; the new player survives only if it reports playing
    // right after Play.
    RemoveOldSounds();
    return result;
}

void CSoundManager::StopSound(tagANNOTATION_ID id)
{
    const auto held = m_players.find(id);
    if (held != m_players.end() && held->second->IsPlaying())
        held->second->Pause();
}

void CSoundManager::RemoveOldSounds()
{
    std::erase_if(m_players, [](const auto& entry) {
        ISoundPlayer* player = entry.second.get();
        return !player->IsPlaying() && !player->IsPaused();
    });
}
