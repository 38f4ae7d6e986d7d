// Environment variables set or cleared for the life of an object, on POSIX
// and Windows alike (the Windows C runtime has _putenv_s, not setenv).
#pragma once

#include <cstdlib>
#include <string>

class ScopedEnvironment {
  public:
    // value nullptr: the variable is cleared.
    ScopedEnvironment(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name))
            saved = old, hadValue = true;
        set(value);
    }
    ~ScopedEnvironment() { set(hadValue ? saved.c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    void set(const char* value) {
#ifdef _WIN32
        _putenv_s(name, value ? value : ""); // an empty value removes it
#else
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
#endif
    }

    const char* name;
    std::string saved;
    bool hadValue = false;
};
