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
    // Resumes, or starts again from the beginning after the end. Play,
    // Pause and Stop answer true when done.
    virtual bool Play() = 0;
    virtual bool Pause() = 0;
    virtual bool Stop() = 0;
    // True when the player holds that very file.
    virtual bool CheckSound(const COrvelFilePath& sound) = 0;
};
