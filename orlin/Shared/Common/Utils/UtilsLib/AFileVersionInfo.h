// String values of a file's version resource.
#pragma once

namespace TarnUtils {

class AFileVersionInfo
{
public:
    virtual ~AFileVersionInfo() = default;

    // The value of that name in the version resource, or NULL. The text belongs to the object.
    virtual const wchar_t* GetValue(const wchar_t* valueName) = 0;

    virtual const wchar_t* GetCompanyName() { return GetValue(L"CompanyName"); }
    virtual const wchar_t* GetFileDescription() { return GetValue(L"FileDescription"); }
    virtual const wchar_t* GetFileVersion() { return GetValue(L"FileVersion"); }
    virtual const wchar_t* GetProductName() { return GetValue(L"ProductName"); }
    virtual const wchar_t* GetProductVersion() { return GetValue(L"ProductVersion"); }
};

} // namespace TarnUtils
