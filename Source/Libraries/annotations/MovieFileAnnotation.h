// IMovieFileAnnotation: the file a Flash movie or Flash video object plays,
// for the code below the hosted-content library that carries an object
// together with its files (a gallery item). The object's own folder is no
// guide to it: a video plays through a player wrapper in a folder of its
// own, apart from the video file.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "foundation/Unknown.h"

// {DCB78A49-3E75-4631-8B91-C58FC335B2DA}
extern const IID UUID_IMovieFileAnnotation;

class IMovieFileAnnotation : public IUnknown
{
public:
    // The working-folder path of the object's movie (or video) file; empty
    // when the object has none.
    virtual COrvelFilePath GetTempFilePath() = 0;
};
