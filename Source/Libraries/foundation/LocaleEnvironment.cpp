/*
 * Returns the locale code from the first non-empty one of LC_ALL, the category's variable and
 * LANG. Later variables are never consulted once one is set.
 */
#include "foundation/LocaleEnvironment.h"

#include <cstdlib>

std::string LocaleCodeFromEnvironment(const char* category)
{
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || value[0] == '\0')
            continue;
        std::string code(value);
        // Everything from the first "." or "@" on is dropped; a value without either is kept
        // whole.
        code = code.substr(0, code.find_first_of(".@"));
        if (code == "C" || code == "POSIX")
            return std::string();
        return code;
    }
    return std::string();
}
