// kaltdm32.dll as a host loads it: from the test program's own folder, its exports found by their
// plain names.
#pragma once

#include <windows.h>
#include <set>
#include <string>

namespace ProductLibrary {

// The path of kaltdm32.dll beside the running program.
std::wstring Path();

// The library, loaded for the owner's life.
class Loaded
{
public:
    Loaded();
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    ~Loaded();

    HMODULE Get() const { return module_; }
    explicit operator bool() const { return module_ != nullptr; }
    // GetProcAddress hands out a generic function pointer; a detour through void* casts it to the
    // export's type.
    template <class F> F Find(const char* name) const
    {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }
    // Every name in the module's export table.
    std::set<std::string> ExportedNames() const;

private:
    HMODULE module_;
};

} // namespace ProductLibrary
