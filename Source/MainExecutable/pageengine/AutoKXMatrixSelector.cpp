#include "pageengine/AutoKXMatrixSelector.h"

CAutoKXMatrixSelector::CAutoKXMatrixSelector(const CKXMatrix& matrix, KXGraphicsContext* context) : m_pContext(context)
{
    if (m_pContext == nullptr)
        return;
    (void)m_pContext->GetTransform(&m_saved);
    (void)m_pContext->MultiplyTransform(&matrix);
}

CAutoKXMatrixSelector::~CAutoKXMatrixSelector()
{
    if (m_pContext != nullptr)
        (void)m_pContext->SetTransform(&m_saved);
}
