// ISelectionRecognition: handwriting recognition of the selected strokes.
// The selection hands it out (ISelectedAnnotations::Recognition).
#pragma once

#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"

class ISelectionRecognition
{
public:
    virtual ~ISelectionRecognition() = default;
    virtual bool CanRecognize() = 0;
    [[nodiscard]] virtual HRESULT OnRecognize() = 0;
    [[nodiscard]] virtual HRESULT OnRecognize(unsigned int index, const CAtlString& text) = 0;
};
