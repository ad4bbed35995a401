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
    // No catalogue key is empty or holds a zero character.
    if (key.isEmpty() || key.contains(QChar(0)))
        return key;
    const QByteArray utf8 = key.toUtf8();
    const QString translation = GetTranslatedNSString(utf8.constData());
    // A key without an entry comes back as it was given, even where its
    // UTF-8 form could not hold it exactly (an unpaired surrogate).
    return translation == QString::fromUtf8(utf8) ? key : translation;
}
