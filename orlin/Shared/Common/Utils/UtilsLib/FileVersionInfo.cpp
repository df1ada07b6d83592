#include "orlin/Shared/Common/Utils/UtilsLib/FileVersionInfo.h"

#include <cstdio>
#include <new>

namespace TarnUtils {

CFileVersionInfo::CFileVersionInfo(const wchar_t* filePath)
{
    if (filePath == nullptr) {
        return;
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(filePath, &ignored);
    if (size == 0) {
        return;
    }
    block_.reset(new (std::nothrow) std::uint8_t[size]);
    if (!block_ || !GetFileVersionInfoW(filePath, 0, size, block_.get())) {
        block_.reset();
        return;
    }
    void* found = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block_.get(), L"\\VarFileInfo\\Translation", &found, &length) && found != nullptr) {
        translations_ = static_cast<const Translation*>(found);
        translationCount_ = length / sizeof(Translation);
    }
    if (VerQueryValueW(block_.get(), L"\\", &found, &length) && found != nullptr) {
        root_ = static_cast<const VS_FIXEDFILEINFO*>(found);
    }
}

CFileVersionInfo::~CFileVersionInfo() = default;

const wchar_t* CFileVersionInfo::GetValue(const wchar_t* valueName)
{
    if (valueName == nullptr || !block_ || translationCount_ == 0) {
        return nullptr;
    }
    const wchar_t* result = nullptr;
    for (std::uint32_t i = 0; i < translationCount_; ++i) {
        wchar_t path[128 + 32];
        if (_snwprintf(path, 160, L"\\StringFileInfo\\%04x%04x\\%s", translations_[i].language,
                       translations_[i].codePage, valueName) < 0) {
            continue;
        }
        path[159] = L'\0';
        void* found = nullptr;
        UINT length = 0;
        if (VerQueryValueW(block_.get(), path, &found, &length) && found != nullptr) {
            result = static_cast<const wchar_t*>(found);
        }
    }
    return result;
}

} // namespace TarnUtils
