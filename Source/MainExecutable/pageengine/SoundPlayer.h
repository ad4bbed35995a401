// ISoundPlayer: one sound file played for a page object. The view makes it
// (IPageParent::CreateSoundPlayer); the owner deletes it.
#pragma once

#include "foundation/OrvelFilePath.h"

class ISoundPlayer
{
public:
    virtual ~ISoundPlayer() = default;
    virtual bool IsPlaying() = 0;
    virtual bool IsPaused() = 0;
    // Resumes, or starts again from the beginning after the end.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // True when the player holds that very file.
    virtual bool CheckSound(const COrvelFilePath& sound) = 0;
};
