// Points an environment variable that names a user folder ($XDG_CONFIG_HOME,
// $XDG_CACHE_HOME) at a run's scratch folder while the run lasts, so that a
// target whose reader keeps files there never touches the user's own.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class CFuzzEnvironmentFolder
{
public:
    CFuzzEnvironmentFolder(const char* variable, const std::string& folder) : m_variable(variable)
    {
        if (const char* old = std::getenv(variable))
            m_saved = old;
        ::setenv(variable, folder.c_str(), 1);
    }
    ~CFuzzEnvironmentFolder()
    {
        if (m_saved)
            ::setenv(m_variable, m_saved->c_str(), 1);
        else
            ::unsetenv(m_variable);
    }
    CFuzzEnvironmentFolder(const CFuzzEnvironmentFolder&) = delete;
    CFuzzEnvironmentFolder& operator=(const CFuzzEnvironmentFolder&) = delete;

private:
    const char* m_variable;
    std::optional<std::string> m_saved;
};
