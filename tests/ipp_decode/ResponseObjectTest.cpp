// The response object that hosts make with CreateIPPResponse.
#include "Kaltrix/IPPResponseBase.h"
#include "support/ProductLibrary.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>

namespace {

struct Released
{
    void operator()(Kaltrix::IPPResponseBase* response) const { response->Dispose(); }
};
using Response = std::unique_ptr<Kaltrix::IPPResponseBase, Released>;

// The record's layout is part of the binary interface.
static_assert(sizeof(void*) != 4 || sizeof(Kaltrix::DestinationStatus) == 12);

TEST(ResponseObject, StartsEmpty)
{
    Response response(CreateIPPResponse());
    ASSERT_TRUE(response);
    for (const char* text :
         {response->GetSuccessStatus(), response->GetRequestID(), response->GetDocumentAccessError(),
          response->GetJobURI(), response->GetJobState(), response->GetJobStateReasons()}) {
        EXPECT_EQ(text, nullptr);
    }
    EXPECT_EQ(response->GetJobID(), 0);
    EXPECT_EQ(response->GetDestinationStatuses(), nullptr);
    EXPECT_EQ(response->GetNumberOfDestinationStatuses(), 0);
}

TEST(ResponseObject, SettersCopyAndReplace)
{
    Response response(CreateIPPResponse());
    std::string status = "0";
    response->SetSuccess(status.c_str());
    status = "X";
    EXPECT_STREQ(response->GetSuccessStatus(), "0");
    response->SetSuccess("1287");
    EXPECT_STREQ(response->GetSuccessStatus(), "1287");
    response->SetJobURI("ipp://p/1");
    response->SetJobURI(nullptr);
    EXPECT_EQ(response->GetJobURI(), nullptr);
    response->SetJobID(-3);
    EXPECT_EQ(response->GetJobID(), -3);
}

TEST(ResponseObject, DestinationStatusesAreCopiedWithTheirRules)
{
    Response response(CreateIPPResponse());
    std::string longUri = "fax:" + std::string(5000, '7');
    std::string uri = "fax:123";
    Kaltrix::DestinationStatus given[] = {
        {uri.data(), 3, 0}, {nullptr, 5, 7}, {uri.data(), -5, 2}, {longUri.data(), 1, 1}};
    const int count = 4;
    response->SetDestinationStatuses(given, &count);
    uri = "changed";
    ASSERT_EQ(response->GetNumberOfDestinationStatuses(), 4);
    const Kaltrix::DestinationStatus* kept = response->GetDestinationStatuses();
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept[0].destinationUri, "fax:123");
    EXPECT_EQ(kept[0].imagesCompleted, 3);
    EXPECT_EQ(kept[1].destinationUri, nullptr);
    EXPECT_EQ(kept[1].imagesCompleted, -1);
    EXPECT_EQ(kept[1].transmissionStatus, 0);
    EXPECT_EQ(kept[2].imagesCompleted, -1);
    EXPECT_EQ(kept[2].transmissionStatus, 2);
    EXPECT_EQ(std::string(kept[3].destinationUri), longUri);

    const int none = 0;
    response->SetDestinationStatuses(given, &none);
    EXPECT_EQ(response->GetDestinationStatuses(), nullptr);
    EXPECT_EQ(response->GetNumberOfDestinationStatuses(), 0);
    response->SetDestinationStatuses(given, nullptr);
    EXPECT_EQ(response->GetNumberOfDestinationStatuses(), 0);
}

// A host may hand the object's own records back, as GetDestinationStatuses returned them.
TEST(ResponseObject, TheObjectsOwnDestinationStatusesCanBeSetAgain)
{
    Response response(CreateIPPResponse());
    const std::string longUri = "fax:" + std::string(200, '5');
    Kaltrix::DestinationStatus given[] = {
        {const_cast<char*>("fax:1"), 3, 4}, {nullptr, 5, 7}, {const_cast<char*>(longUri.c_str()), 2, 1}};
    const int count = 3;
    response->SetDestinationStatuses(given, &count);
    for (int round = 0; round < 2; ++round) {
        const int again = response->GetNumberOfDestinationStatuses();
        response->SetDestinationStatuses(response->GetDestinationStatuses(), &again);
        ASSERT_EQ(response->GetNumberOfDestinationStatuses(), 3);
        const Kaltrix::DestinationStatus* kept = response->GetDestinationStatuses();
        ASSERT_NE(kept, nullptr);
        ASSERT_NE(kept[0].destinationUri, nullptr);
        EXPECT_STREQ(kept[0].destinationUri, "fax:1");
        EXPECT_EQ(kept[0].imagesCompleted, 3);
        EXPECT_EQ(kept[0].transmissionStatus, 4);
        EXPECT_EQ(kept[1].destinationUri, nullptr);
        ASSERT_NE(kept[2].destinationUri, nullptr);
        EXPECT_EQ(std::string(kept[2].destinationUri), longUri);
        EXPECT_EQ(kept[2].imagesCompleted, 2);
    }
}

TEST(ResponseObject, HostsFindTheCreationFunctionByName)
{
    ProductLibrary::Loaded library;
    ASSERT_TRUE(library);
    using Create = Kaltrix::IPPResponseBase* (*)();
    auto create = library.Find<Create>("CreateIPPResponse");
    ASSERT_NE(create, nullptr);
    Kaltrix::IPPResponseBase* response = create();
    ASSERT_NE(response, nullptr);
    response->SetJobState("Completed");
    EXPECT_STREQ(response->GetJobState(), "Completed");
    EXPECT_EQ(response->AddRef(), 2);
    EXPECT_EQ(response->Dispose(), 1);
    EXPECT_EQ(response->DisposeAlias(), 0);
}

} // namespace
