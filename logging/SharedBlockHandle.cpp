#include "logging/SharedBlockHandle.h"

#include "logging/LogHelpers.h"

namespace TarnLogging {

namespace {

constexpr DWORD kLockWaitMs = 50;

bool Acquire(HANDLE mutex)
{
    const DWORD wait = WaitForSingleObject(mutex, kLockWaitMs);
    return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
}

} // namespace

SharedBlockHandle::~SharedBlockHandle()
{
    Close();
}

bool SharedBlockHandle::Attach(const std::wstring& suffix, DWORD mappingSize, Factory create)
{
    const std::wstring base = MakeSharedObjectName(suffix);
    if (!mutex_) {
        mutex_.Reset(CreateMutexW(nullptr, FALSE, (base + L"Lock").c_str()));
    }
    if (!mutex_ || !Acquire(mutex_.Get())) {
        return false;
    }
    mapping_.Reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, mappingSize,
                                      (base + L"MappedFile").c_str()));
    if (mapping_) {
        view_ = static_cast<View*>(MapViewOfFile(mapping_.Get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    }
    if (view_ != nullptr && view_->contents == nullptr) {
        // A new mapping is zero-filled; its contents are made here, once per process.
        view_->contents = create();
    }
    const bool attached = view_ != nullptr && view_->contents != nullptr;
    if (attached) {
        ++view_->contents->attachCount;
    }
    ReleaseMutex(mutex_.Get());
    if (!attached) {
        Close();
    }
    return attached;
}

void SharedBlockHandle::Detach()
{
    if (view_ == nullptr) {
        Close();
        return;
    }
    if (!Acquire(mutex_.Get())) {
        return; // the block stays as it is rather than be changed without its lock
    }
    if (view_->contents != nullptr && --view_->contents->attachCount <= 0) {
        delete view_->contents;
        view_->contents = nullptr;
    }
    ReleaseMutex(mutex_.Get());
    Close();
}

CSharedMemBlockBase* SharedBlockHandle::Lock()
{
    if (view_ == nullptr) {
        return nullptr;
    }
    if (lockDepth_ == 0 && !Acquire(mutex_.Get())) {
        return nullptr;
    }
    if (view_->contents == nullptr) {
        if (lockDepth_ == 0) {
            ReleaseMutex(mutex_.Get());
        }
        return nullptr;
    }
    ++lockDepth_;
    return view_->contents;
}

void SharedBlockHandle::Unlock()
{
    if (lockDepth_ > 0 && --lockDepth_ == 0) {
        ReleaseMutex(mutex_.Get());
    }
}

void SharedBlockHandle::Close()
{
    if (view_ != nullptr) {
        UnmapViewOfFile(view_);
        view_ = nullptr;
    }
    mapping_.Reset();
    mutex_.Reset();
    lockDepth_ = 0;
}

} // namespace TarnLogging
