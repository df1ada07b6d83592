#include "logging/LogSourceFile.h"

#include "logging/LogHelpers.h"

namespace TarnLogging {

// Build paths may use either separator; the key is the file name alone. A path whose only
// separator is its first character keeps the whole text.
CLogSourceFile::CLogSourceFile(const wchar_t* fullSourcePath)
{
    std::wstring path = fullSourcePath ? fullSourcePath : L"";
    const auto cut = path.find_last_of(L"\\/");
    name_ = (cut == std::wstring::npos || cut == 0) ? path : path.substr(cut + 1);
    ToLowerInPlace(name_);
}

CLogSourceFile::~CLogSourceFile() = default;

} // namespace TarnLogging
