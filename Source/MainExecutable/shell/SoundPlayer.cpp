/*
 * Implements the player over a replaceable backend, and the Qt Multimedia backend. The player
 * keeps a backend only when Open succeeded, so each method checks for null first and then does
 * nothing harmful. m_bPaused is the player's own state, while the end of the sound is the
 * backend's done flag: QMediaPlayer signals set it, and Rewind clears it.
 */
#include "shell/SoundPlayer.h"

#include "shell/QtText.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

// A null backend argument selects the Qt backend. A failed Open drops the backend, so the player
// plays nothing; a successful Open rewinds, which also clears the done flag.
CSoundPlayer::CSoundPlayer(const QString& path, std::unique_ptr<ISoundBackend> backend)
    : m_movie(backend != nullptr ? std::move(backend) : std::make_unique<CQtSoundBackend>()), m_path(path)
{
    if (!m_movie->Open(path))
        m_movie.reset();
    else
        m_movie->Rewind();
}

CSoundPlayer::~CSoundPlayer()
{
    Stop();
}

bool CSoundPlayer::IsPlaying()
{
    // A fresh player has m_bPaused false and a done flag cleared by the constructor's Rewind, so
    // it counts as playing before any Play.
    if (m_bPaused || m_movie == nullptr)
        return false;
    return !m_movie->IsDone();
}

bool CSoundPlayer::IsPaused()
{
    return m_bPaused;
}

bool CSoundPlayer::Play()
{
    // Succeeds with no backend: IsPlaying stays false, so the holder releases the player.
    if (m_movie == nullptr)
        return true;
    // After the end the done flag is still set; rewinding first clears it, so Play starts over
    // instead of ending at once.
    if (m_movie->IsDone())
        m_movie->Rewind();
    m_movie->Start();
    m_bPaused = false;
    return true;
}

bool CSoundPlayer::Pause()
{
    // A player with nothing to play stays neither playing nor paused, so
    // that its holder lets it go.
    if (m_movie == nullptr)
        return true;
    m_movie->Halt();
    m_bPaused = true;
    return true;
}

bool CSoundPlayer::Stop()
{
    // The destructor also calls this, so it must work with no backend.
    if (m_movie != nullptr) {
        m_movie->Halt();
        m_movie->Rewind();
    }
    m_bPaused = false;
    return true;
}

bool CSoundPlayer::CheckSound(const COrvelFilePath& path)
{
    // Compares the converted text with the stored QString exactly, so case and separators must
    // match.
    return QStringFromAtl(path) == m_path;
}

int64_t CSoundPlayer::Position()
{
    return m_movie != nullptr ? m_movie->Position() : 0;
}

CQtSoundBackend::CQtSoundBackend() : m_output(std::make_unique<QAudioOutput>()), m_player(std::make_unique<QMediaPlayer>())
{
    m_player->setAudioOutput(m_output.get());
    // Both handlers only set m_bDone, so IsDone sees the end only after the event loop has
    // delivered the signal. Using m_player as the context object ties each connection to the
    // player's life.
    QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, m_player.get(),
                     [this](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                             m_bDone = true;
                     });
    // With no audio device, or a file that holds no sound, nothing will
    // play: the sound counts as over.
    QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(),
                     [this](QMediaPlayer::Error error, const QString&) {
                         if (error != QMediaPlayer::NoError)
                             m_bDone = true;
                     });
}

CQtSoundBackend::~CQtSoundBackend()
{
    // The player goes first: it still refers to its output while it stops.
    m_player->stop();
    m_player.reset();
}

bool CQtSoundBackend::Open(const QString& path)
{
    const QFileInfo file(path);
    // A missing or unreadable file is refused before Qt sees it, and the player is left with no
    // backend.
    if (!file.isFile() || !file.isReadable())
        return false;
    m_player->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    // This catches only errors reported at once; later ones arrive through errorOccurred and set
    // the done flag.
    return m_player->error() == QMediaPlayer::NoError;
}

void CQtSoundBackend::Start()
{
    m_player->play();
}

void CQtSoundBackend::Halt()
{
    // A pause rather than a stop, so the position is kept and Play resumes from it.
    m_player->pause();
}

void CQtSoundBackend::Rewind()
{
    m_player->setPosition(0);
    // Clearing the flag here is what lets Play restart a finished sound.
    m_bDone = false;
}

bool CQtSoundBackend::IsDone()
{
    return m_bDone;
}

int64_t CQtSoundBackend::Position()
{
    return m_player->position();
}
