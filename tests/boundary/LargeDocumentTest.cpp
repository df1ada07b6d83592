// A whole print job whose document the library cannot copy, in a 32-bit process whose address space
// runs out for real: the host's job fails with E_OUTOFMEMORY, nothing of it stays behind, and the
// same provider prints the same document once memory is back.
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableSet.h"
#include "tests/ipp_print/PrintFixture.h"
#include <cstring>
#include <vector>

using namespace PrintFixture;

namespace {

constexpr std::size_t kDocumentBytes = 128u << 20;
constexpr std::size_t kSlice = 16u << 20; // the address space is taken in slices of this size
constexpr std::size_t kHeadroom = 4;      // slices given back, none beside another, for small blocks

// Takes the free address space of the process, but for a few slices that lie apart: blocks up to
// a slice can still be had, a copy of the document cannot.
class AddressSpaceTaken
{
public:
    AddressSpaceTaken()
    {
        reserved_.reserve(4096);
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        const std::uintptr_t granularity = system.dwAllocationGranularity;
        auto at = reinterpret_cast<std::uintptr_t>(system.lpMinimumApplicationAddress);
        const auto end = reinterpret_cast<std::uintptr_t>(system.lpMaximumApplicationAddress);
        MEMORY_BASIC_INFORMATION region;
        while (at < end &&
               VirtualQuery(reinterpret_cast<void*>(at), &region, sizeof region) == sizeof region) {
            const auto base = reinterpret_cast<std::uintptr_t>(region.BaseAddress);
            const std::uintptr_t next = base + region.RegionSize;
            if (region.State == MEM_FREE) {
                std::uintptr_t from = (base + granularity - 1) / granularity * granularity;
                while (from < next && reserved_.size() < reserved_.capacity()) {
                    const std::size_t size =
                        std::min<std::uintptr_t>(kSlice, (next - from) / granularity * granularity);
                    if (size == 0) {
                        break;
                    }
                    void* taken =
                        VirtualAlloc(reinterpret_cast<void*>(from), size, MEM_RESERVE, PAGE_NOACCESS);
                    if (taken) {
                        reserved_.push_back({taken, size});
                    }
                    from += size;
                }
            }
            at = next;
        }
        // Every other full slice from the end goes back, so that no two given back lie side by side.
        std::size_t given = 0;
        for (std::size_t i = reserved_.size(); i-- > 0 && given < kHeadroom;) {
            if (reserved_[i].size == kSlice && i % 2 == 0) {
                VirtualFree(reserved_[i].base, 0, MEM_RELEASE);
                reserved_[i].base = nullptr;
                ++given;
            }
        }
    }
    ~AddressSpaceTaken() { Release(); }
    AddressSpaceTaken(const AddressSpaceTaken&) = delete;
    AddressSpaceTaken& operator=(const AddressSpaceTaken&) = delete;

    void Release()
    {
        for (Reservation& r : reserved_) {
            if (r.base) {
                VirtualFree(r.base, 0, MEM_RELEASE);
                r.base = nullptr;
            }
        }
    }
    // The largest block that can still be reserved, found by trying.
    static std::size_t LargestFree()
    {
        std::size_t size = std::size_t(1) << 30;
        for (; size >= (1u << 20); size /= 2) {
            if (void* p = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) {
                VirtualFree(p, 0, MEM_RELEASE);
                return size;
            }
        }
        return 0;
    }

private:
    struct Reservation
    {
        void* base;
        std::size_t size;
    };
    std::vector<Reservation> reserved_;
};

using LargeDocument = PrintTest;

TEST_F(LargeDocument, AWholeJobTooLargeToCopyGivesOutOfMemoryAndTheProviderPrintsItOnceMemoryIsBack)
{
#ifdef _WIN64
    GTEST_SKIP() << "a 64-bit process cannot run out of address space for a document whose size fits "
                    "an int, so only the 32-bit build, which is the product, runs this test";
#else
    std::string document(kDocumentBytes, '\0');
    for (std::size_t i = 0; i < document.size(); i += 4096) {
        document[i] = static_cast<char>('A' + (i / 4096) % 26);
    }
    const auto bytes = reinterpret_cast<const BYTE*>(document.data());
    const int size = static_cast<int>(document.size());
    const std::size_t objects = TarnUtils::CDisposableSet::Count();
    {
        AddressSpaceTaken taken;
        ASSERT_LT(AddressSpaceTaken::LargestFree(), kDocumentBytes) << "the address space was not taken";
        EXPECT_EQ(provider->PrintJob(request.get(), response.get(), bytes, size, false), E_OUTOFMEMORY);
        EXPECT_EQ(device.LiveRequests(), heldByProvider);
        EXPECT_EQ(TarnUtils::CDisposableSet::Count(), objects);
    }
    EXPECT_TRUE(ExchangesOf(kPrintJob).empty()) << "nothing of the job reached the printer";
    ASSERT_EQ(provider->PrintJob(request.get(), response.get(), bytes, size, false), S_OK);
    const auto jobs = ExchangesOf(kPrintJob);
    ASSERT_EQ(jobs.size(), 1u);
    const std::string& body = jobs.front().body;
    ASSERT_GT(body.size(), document.size());
    EXPECT_EQ(std::memcmp(body.data() + body.size() - document.size(), document.data(), document.size()), 0);
    ExpectRequestsGivenBack();
#endif
}

} // namespace
