// One static log source per source file; its name keys the per-source-file settings.
#pragma once

#include <string>

namespace TarnLogging {

class CLogSourceFile
{
public:
    // Keeps the file name of the path (after its last separator), ASCII letters lower-cased.
    explicit CLogSourceFile(const wchar_t* fullSourcePath);
    virtual ~CLogSourceFile();

    const std::wstring& GetName() const { return name_; }

private:
    std::wstring name_;
};

} // namespace TarnLogging
