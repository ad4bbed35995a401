// CAutoKXMatrixSelector: multiplies a matrix onto a context's transform for
// the length of a scope and puts the previous transform back at its end.
#pragma once

#include "drawing/KXGraphicsContext.h"
#include "drawing/KXMatrix.h"

class CAutoKXMatrixSelector
{
public:
    // A null context is left alone, now and at the end.
    CAutoKXMatrixSelector(const CKXMatrix& matrix, KXGraphicsContext* context);
    ~CAutoKXMatrixSelector();
    CAutoKXMatrixSelector(const CAutoKXMatrixSelector&) = delete;
    CAutoKXMatrixSelector& operator=(const CAutoKXMatrixSelector&) = delete;

private:
    CKXMatrix m_saved;
    KXGraphicsContext* m_pContext;
};
