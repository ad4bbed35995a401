// The exceptions through which the messaging library reports failures.
#pragma once

#include <cstdint>

class CExceptionBase
{
public:
    static constexpr int32_t DEFAULT_ERROR_CODE = 0;
    static constexpr const char16_t* DEFAULT_DESCRIPTION = u"";

    enum : int32_t { LIBRARY_ERROR = 0, SYSTEM_ERROR = 1 };

    CExceptionBase(int32_t code, int32_t kind) : m_errorCode(code), m_errorKind(kind) {}
    CExceptionBase(const CExceptionBase& other);
    CExceptionBase& operator=(const CExceptionBase& other);
    virtual ~CExceptionBase();

    virtual void PrintDebugTrace();

    int32_t GetErrorCode() const { return m_errorCode; }
    int32_t GetErrorKind() const { return m_errorKind; }

    // Owned by the exception; valid until the next call or destruction.
    const char* GetErrorDescriptionA();

protected:
    int32_t m_errorCode;
    int32_t m_errorKind;
    char* m_pDescription = nullptr;
};

class CSocketException : public CExceptionBase
{
public:
    CSocketException();
};

class CSystemException : public CExceptionBase
{
public:
    CSystemException();
    explicit CSystemException(int32_t errorNumber);
};

class CSocketLibException : public CExceptionBase
{
public:
    explicit CSocketLibException(int32_t code) : CExceptionBase(code, LIBRARY_ERROR) {}
};

// Library error codes of our own (the protocol defines only 0).
constexpr int32_t SOCKETLIB_ERROR_FRAME_TOO_LARGE = 1;

void GetSystemErrorDescriptionA(int error, unsigned char** out);
