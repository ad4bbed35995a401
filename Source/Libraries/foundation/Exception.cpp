// Exception family, throw functions and the mapping back to result codes.
#include "foundation/Exception.h"

#include "foundation/ResultCodes.h"

#include <new>

// Constant-initialised, so they exist before any static constructor of
// another unit can throw them.
constinit CMemoryException _simpleMemoryException(false, AFX_IDS_MEMORY_EXCEPTION);
constinit CNotSupportedException _simpleNotSupportedException(false, AFX_IDS_NOT_SUPPORTED_EXCEPTION);
constinit CInvalidArgException _simpleInvalidArgException(false, AFX_IDS_INVALID_ARG_EXCEPTION);

namespace {

BOOL NoErrorMessage(WCHAR* lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (nMaxError != 0 && lpszError != nullptr)
        *lpszError = 0;
    return FALSE;
}

} // namespace

BOOL CException::GetErrorMessage(WCHAR* lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return NoErrorMessage(lpszError, nMaxError, pnHelpContext);
}

int CException::ReportError(UINT nType, UINT nMessageID)
{
    WCHAR text[512];
    UINT helpContext = 0;
    if (GetErrorMessage(text, 512, &helpContext))
        return AfxMessageBox(text, nType, helpContext);
    return AfxMessageBox(nMessageID != 0 ? nMessageID : AFX_IDP_NO_ERROR_AVAILABLE, nType, helpContext);
}

void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

BOOL CSimpleException::GetErrorMessage(WCHAR* lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return NoErrorMessage(lpszError, nMaxError, pnHelpContext);
}

int CSimpleException::InitString()
{
    m_bInitialized = true;
    const int length = AfxLoadString(m_nResourceID, m_szMessage, 128);
    if (length != 0)
        m_bLoaded = true;
    return length;
}

BOOL COleException::GetErrorMessage(WCHAR* lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return NoErrorMessage(lpszError, nMaxError, pnHelpContext);
}

SCODE COleException::Process(const CException* pAnyException)
{
    if (const auto* ole = dynamic_cast<const COleException*>(pAnyException))
        return ole->m_sc;
    if (dynamic_cast<const CMemoryException*>(pAnyException) != nullptr)
        return E_OUTOFMEMORY;
    if (dynamic_cast<const CNotSupportedException*>(pAnyException) != nullptr)
        return E_NOTIMPL;
    return E_UNEXPECTED;
}

void AfxThrowMemoryException()
{
    throw &_simpleMemoryException;
}

void AfxThrowNotSupportedException()
{
    throw &_simpleNotSupportedException;
}

void AfxThrowInvalidArgException()
{
    throw &_simpleInvalidArgException;
}

void AfxThrowOleException(SCODE sc)
{
    auto* exception = new (std::nothrow) COleException;
    if (exception == nullptr)
        AfxThrowMemoryException();
    exception->m_sc = sc;
    throw exception;
}
