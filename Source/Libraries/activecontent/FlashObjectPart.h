// The base of the parts a Flash object is made of (its player, input, drops,
// page file...): each is made by the object, lives as long as it and reaches
// back to it, so none is ever copied.
#pragma once

class CoAnnotationFlash;

class CFlashObjectPart
{
public:
    explicit CFlashObjectPart(CoAnnotationFlash& object) : m_object(object) {}
    CFlashObjectPart(const CFlashObjectPart&) = delete;
    CFlashObjectPart& operator=(const CFlashObjectPart&) = delete;

protected:
    ~CFlashObjectPart() = default;

    CoAnnotationFlash& m_object;
};
