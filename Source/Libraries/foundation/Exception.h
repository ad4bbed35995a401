// The class-library exception family. Exceptions are thrown as pointers:
// catch CException*, turn it into a result code with COleException::Process
// where one must be returned, and call Delete() on it. The three static
// instances are never destroyed by Delete(), so throwing them needs no memory.
#pragma once

#include "foundation/MessageBox.h"
#include "foundation/WinTypes.h"

class CException
{
public:
    constexpr CException() noexcept : m_bAutoDelete(true) {}
    constexpr explicit CException(bool bAutoDelete) noexcept : m_bAutoDelete(bAutoDelete) {}

    // No exception of the engine carries a text of its own: always false.
    virtual BOOL GetErrorMessage(WCHAR* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);
    virtual ~CException() = default;

    // Destroys a heap exception; does nothing for a static one.
    void Delete();

    bool m_bAutoDelete;
};

class CSimpleException : public CException
{
public:
    constexpr CSimpleException() noexcept = default;
    constexpr explicit CSimpleException(bool bAutoDelete) noexcept : CException(bAutoDelete) {}

    BOOL GetErrorMessage(WCHAR* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    // Loads the text of m_nResourceID into m_szMessage; returns its length.
    int InitString();

    bool m_bInitialized = false;
    bool m_bLoaded = false;
    WCHAR m_szMessage[128] = {};
    UINT m_nResourceID = 0;

protected:
    constexpr CSimpleException(bool bAutoDelete, UINT nResourceID) noexcept
        : CException(bAutoDelete), m_nResourceID(nResourceID)
    {}
};

class CMemoryException : public CSimpleException
{
public:
    constexpr CMemoryException() noexcept = default;
    constexpr CMemoryException(bool bAutoDelete, UINT nResourceID) noexcept : CSimpleException(bAutoDelete, nResourceID)
    {}
};

class CNotSupportedException : public CSimpleException
{
public:
    constexpr CNotSupportedException() noexcept = default;
    constexpr CNotSupportedException(bool bAutoDelete, UINT nResourceID) noexcept
        : CSimpleException(bAutoDelete, nResourceID)
    {}
};

class CInvalidArgException : public CSimpleException
{
public:
    constexpr CInvalidArgException() noexcept = default;
    constexpr CInvalidArgException(bool bAutoDelete, UINT nResourceID) noexcept
        : CSimpleException(bAutoDelete, nResourceID)
    {}
};

class COleException : public CException
{
public:
    COleException() noexcept = default;

    BOOL GetErrorMessage(WCHAR* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    // The result code for a caught exception, by its class: a COleException
    // its own code, a memory exception E_OUTOFMEMORY, a not-supported
    // exception E_NOTIMPL, anything else (null included) E_UNEXPECTED.
    [[nodiscard]] static SCODE Process(const CException* pAnyException);

    SCODE m_sc = S_OK;
};

// The static instances; auto-delete is false.
extern CMemoryException _simpleMemoryException;
extern CNotSupportedException _simpleNotSupportedException;
extern CInvalidArgException _simpleInvalidArgException;

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowOleException(SCODE sc);
