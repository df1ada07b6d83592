// A whole print job whose document the library cannot copy, in a 32-bit process whose address space
// runs out for real: the host's job fails with E_OUTOFMEMORY, nothing of it stays behind, and the
// same provider prints the same document once memory is back.
#include "AllocationFault.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableSet.h"
#include "tests/ipp_print/PrintFixture.h"
#include <cstring>
#include <vector>

using namespace PrintFixture;

namespace {

constexpr std::size_t kDocumentBytes = 128u << 20;
constexpr std::size_t kSlice = 16u << 20; // the address space is taken in slices of this size
constexpr std::size_t kHeadroom = 4;      // slices given back, none beside another, for small blocks

// Takes the free address space of the process in slices, as long as the system has room for one:
// what is left are the gaps between, enough for small blocks but not for a copy of the document.
class AddressSpaceTaken
{
public:
    AddressSpaceTaken()
    {
        slices_.reserve(4096);
        while (slices_.size() < slices_.capacity()) {
            void* slice = VirtualAlloc(nullptr, kSlice, MEM_RESERVE, PAGE_NOACCESS);
            if (!slice) {
                break;
            }
            slices_.push_back(slice);
        }
    }
    ~AddressSpaceTaken()
    {
        for (void* slice : slices_) {
            VirtualFree(slice, 0, MEM_RELEASE);
        }
    }
    AddressSpaceTaken(const AddressSpaceTaken&) = delete;
    AddressSpaceTaken& operator=(const AddressSpaceTaken&) = delete;

    // Whether a block of size bytes can still be reserved.
    static bool Room(std::size_t size)
    {
        void* block = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
        if (block) {
            VirtualFree(block, 0, MEM_RELEASE);
        }
        return block != nullptr;
    }

private:
    std::vector<void*> slices_;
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
        ASSERT_FALSE(AddressSpaceTaken::Room(kSlice)) << "the address space was not taken";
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

// A job holds one copy of the caller's document, whole or as the first piece of a stream: the
// request is assembled and framed around that copy. The fake device keeps two records of the body
// (the exchange and its entry in the device's list).
TEST_F(LargeDocument, AJobHoldsOneCopyOfTheCallersDocument)
{
    const std::string document(8u << 20, 'd');
    const auto bytes = reinterpret_cast<const BYTE*>(document.data());
    const int size = static_cast<int>(document.size());
    const auto limit = static_cast<long long>(document.size() * 7 / 2);
    AllocationFault::ResetPeak();
    ASSERT_EQ(provider->PrintJob(request.get(), response.get(), bytes, size, false), S_OK);
    EXPECT_LT(AllocationFault::PeakBytes(), limit) << "whole job";
    Fresh();
    AllocationFault::ResetPeak();
    ASSERT_EQ(provider->PrintJob(request.get(), response.get(), bytes, size, true), S_OK);
    EXPECT_LT(AllocationFault::PeakBytes(), limit) << "first streamed piece";
    ASSERT_EQ(End(), S_OK);
    const std::vector<std::string> pieces = StreamedPieces();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].compare(pieces[0].size() - document.size() - 2, document.size(), document), 0);
    EXPECT_EQ(pieces[1], "0\r\n\r\n");
}

} // namespace
