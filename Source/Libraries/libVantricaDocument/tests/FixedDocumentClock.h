// A clock that always answers the same moment in a chosen locale.
#pragma once

#include "libVantricaDocument/DocumentClock.h"

class CFixedDocumentClock : public IDocumentClock
{
public:
    explicit CFixedDocumentClock(std::string locale = "en_US") : m_locale(std::move(locale))
    {
        m_time.wYear = 2024;
        m_time.wMonth = 3;
        m_time.wDay = 5;
        m_time.wHour = 14;
        m_time.wMinute = 7;
    }
    _SYSTEMTIME GetLocalTime() const override { return m_time; }
    std::string GetLocaleName() const override { return m_locale; }

private:
    _SYSTEMTIME m_time{};
    std::string m_locale;
};
