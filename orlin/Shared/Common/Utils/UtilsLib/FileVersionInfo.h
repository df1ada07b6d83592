// Reads a file's whole version resource once and answers its string values.
#pragma once

#include "orlin/Shared/Common/Utils/UtilsLib/AFileVersionInfo.h"

#include <windows.h>

#include <cstdint>
#include <memory>

namespace TarnUtils {

class CFileVersionInfo : public AFileVersionInfo
{
public:
    // A NULL path, or a file without a readable version resource, gives an empty object whose
    // getters all return NULL.
    explicit CFileVersionInfo(const wchar_t* filePath);
    ~CFileVersionInfo() override;
    CFileVersionInfo(const CFileVersionInfo&) = delete;
    CFileVersionInfo& operator=(const CFileVersionInfo&) = delete;

    // Looks the name up under every translation in order; a later translation that defines it
    // wins. The text points into the object's copy of the resource.
    const wchar_t* GetValue(const wchar_t* valueName) override;

    const VS_FIXEDFILEINFO* GetRoot() const { return root_; }

private:
    struct Translation
    {
        std::uint16_t language;
        std::uint16_t codePage;
    };

    const VS_FIXEDFILEINFO* root_ = nullptr;
    std::uint32_t translationCount_ = 0;
    std::unique_ptr<std::uint8_t[]> block_;
    const Translation* translations_ = nullptr;
};

} // namespace TarnUtils
