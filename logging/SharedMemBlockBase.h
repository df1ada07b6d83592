// Base of the process-local contents that a named shared block points to.
#pragma once

#include <cstdint>

namespace TarnLogging {

class CSharedMemBlockBase
{
public:
    CSharedMemBlockBase() = default;
    virtual ~CSharedMemBlockBase() = default;
    CSharedMemBlockBase(const CSharedMemBlockBase&) = delete;
    CSharedMemBlockBase& operator=(const CSharedMemBlockBase&) = delete;

    std::int32_t attachCount = 0; // modules attached; changed under the block mutex
};

} // namespace TarnLogging
