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

QString GetTranslatedFormat(const char* key, std::initializer_list<QString> values)
{
    QString text = GetTranslatedNSString(key);
    qsizetype from = 0;
    for (const QString& value : values) {
        qsizetype at = from;
        while ((at = text.indexOf(QLatin1Char('%'), at)) >= 0 && at + 1 < text.size() &&
               text[at + 1] != QLatin1Char('s') && text[at + 1] != QLatin1Char('i'))
            at += 2;
        if (at < 0 || at + 1 >= text.size())
            break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}
