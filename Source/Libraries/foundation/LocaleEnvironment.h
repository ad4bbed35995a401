// The locale the environment asks for, the way the C library reads it: the
// first of LC_ALL, the category's own variable and LANG that is set decides.
#pragma once

#include <string>

// Its code without encoding or modifier ("de_DE" of "de_DE.UTF-8@euro");
// empty when none is set or the first set is the C locale.
std::string LocaleCodeFromEnvironment(const char* category);
