// CSoundPlayer: plays one sound file for a page's sound object or for the
// insert-sound dialog's preview. The media itself sits behind
// ISoundBackend, so the player's rules (pause and resume, stop and rewind,
// the end of the sound) are the player's own and hold on any backend;
// CQtSoundBackend plays through Qt Multimedia.
//
// The backend only tells that the sound reached its end; the player's
// callers learn it by asking IsPlaying(). A player made for a file that
// cannot be opened plays nothing and reports neither playing nor paused, so
// whoever holds it releases it.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "pageengine/ISoundPlayer.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QAudioOutput;
class QMediaPlayer;

class ISoundBackend
{
public:
    virtual ~ISoundBackend() = default;
    // Loads the file; false when it cannot be played at all.
    virtual bool Open(const QString& path) = 0;
    // Plays from the current position.
    virtual void Start() = 0;
    // Stops where it is.
    virtual void Halt() = 0;
    // Moves to the beginning and forgets that the end was reached.
    virtual void Rewind() = 0;
    // True once the sound has played to its end, or failed while playing
    // (there is nothing left to hear either way).
    virtual bool IsDone() = 0;
    // Where the sound is, in milliseconds.
    virtual int64_t Position() = 0;
};

using SoundBackendMaker = std::function<std::unique_ptr<ISoundBackend>()>;

class CSoundPlayer : public ISoundPlayer
{
public:
    // Opens the file at its beginning; nothing plays yet. A null backend
    // plays through Qt Multimedia.
    explicit CSoundPlayer(const QString& path, std::unique_ptr<ISoundBackend> backend = nullptr);
    // Stops the sound at once.
    ~CSoundPlayer() override;
    CSoundPlayer(const CSoundPlayer&) = delete;
    CSoundPlayer& operator=(const CSoundPlayer&) = delete;

    // False when paused or at the end; a player made but never started
    // counts as playing, as the sound manager expects of a fresh one.
    bool IsPlaying() override;
    bool IsPaused() override;
    // Resumes where it was paused, or starts again after the end.
    bool Play() override;
    bool Pause() override;
    // Stops and moves back to the beginning.
    bool Stop() override;
    // True when the path's text is the player's path exactly (case matters).
    bool CheckSound(const COrvelFilePath& path) override;

    // Where the sound is, in milliseconds (0 when it could not be opened).
    int64_t Position();

private:
    std::unique_ptr<ISoundBackend> m_movie; // null when the file could not be opened
    QString m_path;
    bool m_bPaused = false;
};

// The Qt Multimedia backend: a QMediaPlayer with its QAudioOutput. The end
// of the media, and an error (no audio device, a file that is no sound),
// arrive as signals from the event loop; the backend remembers them.
class CQtSoundBackend : public ISoundBackend
{
public:
    CQtSoundBackend();
    ~CQtSoundBackend() override;

    bool Open(const QString& path) override;
    void Start() override;
    void Halt() override;
    void Rewind() override;
    bool IsDone() override;
    int64_t Position() override;

private:
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
    bool m_bDone = false;
};
