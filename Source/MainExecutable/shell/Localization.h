// The lookups through which the program translates each text it shows. A
// text is written in the code in English and looked up by that English text
// in the catalogue of the shared resource manager; a text without a
// translation comes back unchanged. Keys are UTF-8: every Unicode character
// of an English text may be part of its key.
#pragma once

#include "foundation/AtlString.h"

#include <QString>

#include <initializer_list>

// The translation of key, or key itself.
CAtlString GetTranslatedString(const char* key);
// The same; the context is accepted for the callers that name one and has
// no effect on the lookup.
CAtlString GetTranslatedString(const char* key, const char* context);

// The translation as a Qt string.
QString GetTranslatedNSString(const char* key);
QString GetTranslatedNSString(const QString& key);

// The translation of key with its "%s" and "%i" directives filled in turn
// by the values, each shown as it stands: a per cent sign in a value is
// text, never a directive. Directives beyond the values stay as they are.
QString GetTranslatedFormat(const char* key, std::initializer_list<QString> values);
