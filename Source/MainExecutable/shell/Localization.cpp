#include "shell/Localization.h"

#include "shell/QtText.h"

#include "foundation/OrvelResourceManager.h"

CAtlString GetTranslatedString(const char* key)
{
    return GetTranslatedString(key, "");
}

CAtlString GetTranslatedString(const char* key, const char* context)
{
    return CResourceManagerFactory::GetResourceManager()->GetTranslatedString(key, context);
}

QString GetTranslatedNSString(const char* key)
{
    return QStringFromAtl(GetTranslatedString(key));
}

QString GetTranslatedNSString(const QString& key)
{
    // An empty text stays empty: the empty key names the catalogue's header.
    if (key.isEmpty())
        return key;
    return GetTranslatedNSString(key.toUtf8().constData());
}
