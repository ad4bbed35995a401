// ISelectionFlashQueries: whether the selection holds Flash objects or Flash
// videos. The selection hands it out (ISelectedAnnotations::FlashQueries).
#pragma once

class ISelectionFlashQueries
{
public:
    virtual ~ISelectionFlashQueries() = default;
    virtual bool HasFlashAnnotations() = 0;
    virtual bool HasVideoAnnotations() = 0;
    virtual bool HasFlashOrVideoAnnotations() = 0;
};
