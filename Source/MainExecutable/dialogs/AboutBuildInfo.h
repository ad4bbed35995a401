// CAboutBuildInfo: what the About box tells of the build, the version and
// the day it was made (the build's own, compiled in, unless others are
// given), whether it is a beta, and the maker's addresses that go with it.
// A build is a beta when its version holds "beta" in lower case; a beta
// names the beta programme's mail address instead of the support one.
#pragma once

#include <QString>

class CAboutBuildInfo
{
public:
    // Empty texts take the build's own.
    CAboutBuildInfo(const QString& version, const QString& date);

    const QString& Version() const { return m_version; }
    const QString& Date() const { return m_date; }
    bool IsBeta() const;
    // The mail address the box names and its link opens.
    QString MailAddress() const;

    // The build's version and date, compiled in.
    static QString BuildVersion();
    static QString BuildDate();
    // The maker's addresses.
    static QString SupportMailAddress();
    static QString SupportWebAddress();
    static QString BetaMailAddress();

private:
    QString m_version;
    QString m_date;
};
