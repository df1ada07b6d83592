// A module's hold on one named block: the mutex that guards it and the mapping that names its
// contents. All modules of this library in a process find the same block by name.
#pragma once

#include "logging/SharedMemBlockBase.h"
#include "src/Win32/Handle.h"

#include <windows.h>

#include <string>

namespace TarnLogging {

class SharedBlockHandle
{
public:
    using Factory = CSharedMemBlockBase* (*)();

    SharedBlockHandle() = default;
    ~SharedBlockHandle();
    SharedBlockHandle(const SharedBlockHandle&) = delete;
    SharedBlockHandle& operator=(const SharedBlockHandle&) = delete;

    // Creates or opens the block's mutex and mapping and counts this module in; the first module
    // constructs the contents. False when the mutex was not had within 50 ms.
    bool Attach(const std::wstring& suffix, DWORD mappingSize, Factory create);
    // Counts this module out; the last one destroys the contents.
    void Detach();

    // The contents, with the mutex held (at most 50 ms wait), or NULL. Nests on one thread.
    CSharedMemBlockBase* Lock();
    void Unlock();

private:
    // The bytes of the mapping: the process-local contents it names.
    struct View
    {
        CSharedMemBlockBase* contents;
    };

    void Close();

    int lockDepth_ = 0;
    Win32::Handle mapping_;
    Win32::Handle mutex_;
    View* view_ = nullptr;
};

// Holds a block's lock for a scope.
class BlockLock
{
public:
    explicit BlockLock(SharedBlockHandle& handle) : handle_(handle), contents_(handle.Lock()) {}
    ~BlockLock()
    {
        if (contents_ != nullptr) {
            handle_.Unlock();
        }
    }
    BlockLock(const BlockLock&) = delete;
    BlockLock& operator=(const BlockLock&) = delete;

    template <class Block> Block* Get() const { return static_cast<Block*>(contents_); }
    explicit operator bool() const { return contents_ != nullptr; }

private:
    SharedBlockHandle& handle_;
    CSharedMemBlockBase* contents_;
};

} // namespace TarnLogging
