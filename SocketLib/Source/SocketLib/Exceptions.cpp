/*
 * Builds the text of library and system exceptions when asked and keeps it in the exception. The
 * text is rebuilt on each request and dropped on copy or assignment, so a copy builds its own text
 * rather than sharing a buffer.
 */
#include "SocketLib/Exceptions.h"

#include "SocketLib/ErrorLog.h"
#include "SocketLib/TextConversion.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {
std::string SystemMessage(int error)
{
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not be the buffer.
    const char* text = strerror_r(error, buffer, sizeof(buffer));
    // An empty string is used if no text comes back.
    return text ? text : "";
}

char* CopyText(const std::string& text)
{
    // The copy includes the terminator, and its owner frees it with delete[].
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}
} // namespace

// The description is not copied; the copy builds its own on the next request.
CExceptionBase::CExceptionBase(const CExceptionBase& other)
    : m_errorCode(other.m_errorCode), m_errorKind(other.m_errorKind)
{}

CExceptionBase& CExceptionBase::operator=(const CExceptionBase& other)
{
    if (this != &other) {
        m_errorCode = other.m_errorCode;
        m_errorKind = other.m_errorKind;
        delete[] m_pDescription;
        m_pDescription = nullptr;
    }
    return *this;
}

CExceptionBase::~CExceptionBase()
{
    delete[] m_pDescription;
}

const char* CExceptionBase::GetErrorDescriptionA()
{
    // Each call frees the previous text, so a pointer from an earlier call is invalid afterwards.
    delete[] m_pDescription;
    m_pDescription = nullptr;
    if (m_errorKind == LIBRARY_ERROR) {
        char* text = nullptr;
        UnicodeToMultiByte(DEFAULT_DESCRIPTION, &text);
        m_pDescription = text ? text : CopyText("");
    } else if (m_errorKind == SYSTEM_ERROR) {
        m_pDescription = CopyText(SystemMessage(m_errorCode));
    }
    return m_pDescription;
}

void CExceptionBase::PrintDebugTrace()
{
    const char* description = GetErrorDescriptionA();
    LogError("Exception (Error code = %d) : %s\n", m_errorCode, description ? description : "<null>");
}

// errno is read at construction, so the exception must be built before any other call can change
// it.
CSocketException::CSocketException() : CExceptionBase(errno, SYSTEM_ERROR)
{}

CSystemException::CSystemException() : CExceptionBase(errno, SYSTEM_ERROR)
{}

CSystemException::CSystemException(int32_t errorNumber) : CExceptionBase(errorNumber, SYSTEM_ERROR)
{}

void GetSystemErrorDescriptionA(int error, unsigned char** out)
{
    if (!out)
        return;
    *out = reinterpret_cast<unsigned char*>(CopyText(SystemMessage(error)));
}
