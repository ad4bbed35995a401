/*
 * Resolves the version and date the About box shows, using the values compiled in through the
 * build macros when the caller passes empty texts. Those macros default to "0.0" and an empty
 * date. A version counts as beta only if it contains lower-case "beta", so "2.0 beta 1" is one and
 * "2.0 Beta" is not. Support addresses pass through translation; the beta address does not.
 */
#include "dialogs/AboutBuildInfo.h"

#include "shell/Localization.h"

#ifndef VANTRICA_BUILD_VERSION
#define VANTRICA_BUILD_VERSION "0.0"
#endif
#ifndef VANTRICA_BUILD_DATE
#define VANTRICA_BUILD_DATE ""
#endif

namespace {

// Looked up by these English texts, so a translation may give a country's
// own office.
constexpr char kSupportMail[] = "support@orvel.example";
constexpr char kSupportWeb[] = "https://www.orvel.example/vantrica/support/";
constexpr char kBetaMail[] = "vantrica-beta@orvel.example";

} // namespace

CAboutBuildInfo::CAboutBuildInfo(const QString& version, const QString& date)
    : m_version(version.isEmpty() ? BuildVersion() : version), m_date(date.isEmpty() ? BuildDate() : date)
{
}

bool CAboutBuildInfo::IsBeta() const
{
    return m_version.contains(QLatin1String("beta"), Qt::CaseSensitive);
}

QString CAboutBuildInfo::MailAddress() const
{
    return IsBeta() ? BetaMailAddress() : SupportMailAddress();
}

QString CAboutBuildInfo::BuildVersion()
{
    return QStringLiteral(VANTRICA_BUILD_VERSION);
}

QString CAboutBuildInfo::BuildDate()
{
    return QStringLiteral(VANTRICA_BUILD_DATE);
}

QString CAboutBuildInfo::SupportMailAddress()
{
    return GetTranslatedNSString(kSupportMail);
}

QString CAboutBuildInfo::SupportWebAddress()
{
    return GetTranslatedNSString(kSupportWeb);
}

QString CAboutBuildInfo::BetaMailAddress()
{
    return QString::fromLatin1(kBetaMail);
}
