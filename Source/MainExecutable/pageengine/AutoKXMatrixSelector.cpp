/*
 * Saves a context's transform, multiplies the matrix onto it, and restores the saved transform on
 * destruction; failing calls are ignored so painting goes on.
 */
#include "pageengine/AutoKXMatrixSelector.h"
#include "foundation/Check.h"

CAutoKXMatrixSelector::CAutoKXMatrixSelector(const CKXMatrix& matrix, KXGraphicsContext* context) : m_pContext(context)
{
    if (m_pContext == nullptr)
        return;
    IgnoreResult(m_pContext->GetTransform(&m_saved), kPaintingGoesOn);
    IgnoreResult(m_pContext->MultiplyTransform(&matrix), kPaintingGoesOn);
}

CAutoKXMatrixSelector::~CAutoKXMatrixSelector()
{
    if (m_pContext != nullptr)
        IgnoreResult(m_pContext->SetTransform(&m_saved), kPaintingGoesOn);
}
