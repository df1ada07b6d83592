// Owns an open registry key of the logging code.
#pragma once

#include <windows.h>

namespace TarnLogging {

class RegKeyHolder
{
public:
    RegKeyHolder() = default;
    ~RegKeyHolder()
    {
        if (key_ != nullptr) {
            RegCloseKey(key_);
        }
    }
    RegKeyHolder(const RegKeyHolder&) = delete;
    RegKeyHolder& operator=(const RegKeyHolder&) = delete;

    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

} // namespace TarnLogging
