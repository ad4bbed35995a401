// IFileBasedAnnotation: the interface of page objects that show a file of
// the working folder, through which the program gets a private copy of it
// (to hand to another program or the clipboard).
#pragma once

#include "foundation/OrvelFilePath.h"
#include "foundation/Unknown.h"

// {F7AE129F-7EFA-F11E-1017-10309388EFAA}
extern const IID UUID_IFileBasedAnnotation;

class IFileBasedAnnotation : public IUnknown
{
public:
    // Copies the object's file to a new temporary file and hands out its
    // path; E_UNEXPECTED when the object has no working folder.
    [[nodiscard]] virtual HRESULT CreateCopyOfTempFile(COrvelFilePath* path) = 0;
};
