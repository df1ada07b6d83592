// The request attributes object: its defaults, its copies of what it is given, and its creation
// function as the DLL exports it.
#include "src/DataModel/IPPRequestAttributes.h"
#include "tests/ipp_encode/WireBytes.h"
#include "support/ProductLibrary.h"
#include <gtest/gtest.h>
#include <cstring>

namespace {

using namespace WireBytes;

TEST(RequestAttributes, ANewObjectHoldsTheDefaultsThatMeanNotSet)
{
    auto request = NewRequest();
    Kaltrix::IPPRequestBase& r = *request;
    EXPECT_EQ(r.GetCopy(), 1);
    EXPECT_EQ(r.GetPrintingSides(), 3);
    EXPECT_EQ(r.GetOrientationRequested(), 2);
    EXPECT_EQ(r.GetPrintQuality(), 2);
    EXPECT_EQ(r.GetMultipleDocHandling(), -1);
    int x = 0, y = 0;
    r.GetPrinterResolution(&x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    r.GetMediaSize(&x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    EXPECT_EQ(r.GetPrinterResolutionUnits(), 3);
    for (int margin :
         {r.GetMediaLeftMargin(), r.GetMediaRightMargin(), r.GetMediaTopMargin(), r.GetMediaBottomMargin()}) {
        EXPECT_EQ(margin, -1);
    }
    EXPECT_TRUE(r.GetMarginsPreApplied());
    EXPECT_FALSE(r.GetIPPAttributeFidelity() || r.GetLastDocument() || r.GetConfirmationSheetPrint());
    for (int zero : {r.GetJobID(), r.GetAuthScheme(), r.GetNumberOfRetries(), r.GetRetryInterval(),
                     r.GetRetryTimeOut(), r.GetOutputMode(), r.GetPrintContentOptimize()}) {
        EXPECT_EQ(zero, 0);
    }
    for (const char* text : {r.GetPrinterURI(), r.GetRequestingUserName(), r.GetDocumentUri(), r.GetJobName(),
                             r.GetDocumentName(), r.GetJobURI(), r.GetDocumentFormat(), r.GetJobAccountID(),
                             r.GetPrintColorMode(), r.GetMedia(), r.GetMediaSource(), r.GetMediaType(),
                             r.GetMediaSizeName(), r.GetMediaColor()}) {
        EXPECT_EQ(text, nullptr);
    }
    for (const wchar_t* text : {r.GetUsername(), r.GetPassword(), r.GetBearerToken()}) {
        EXPECT_EQ(text, nullptr);
    }
    EXPECT_EQ(r.GetDestinationUris(), nullptr);
    EXPECT_TRUE(r.GetAuthorizationHeader().empty());
    EXPECT_TRUE(r.GetExtraHTTPHeader()->empty());
}

TEST(RequestAttributes, ResolutionUnitsAreDotsPerInchOrPerCentimetreOnly)
{
    auto request = NewRequest();
    request->SetPrinterResolutionUnits(4);
    EXPECT_EQ(request->GetPrinterResolutionUnits(), 4);
    request->SetPrinterResolutionUnits(5);
    EXPECT_EQ(request->GetPrinterResolutionUnits(), 4);
    request->SetPrinterResolutionUnits(3);
    EXPECT_EQ(request->GetPrinterResolutionUnits(), 3);
}

TEST(RequestAttributes, TextsAreCopiesThatTheCallerMayFreeAtOnce)
{
    auto request = NewRequest();
    std::string name = "A";
    request->SetJobName(name.c_str());
    name = "B";
    request->SetJobName(name.c_str());
    name.assign(100, 'x');
    EXPECT_STREQ(request->GetJobName(), "B");

    std::wstring token = L"t0ken";
    request->SetBearerToken(token.c_str());
    token.assign(50, L'y');
    EXPECT_STREQ(request->GetBearerToken(), L"t0ken");
    request->SetBearerToken(nullptr);
    EXPECT_EQ(request->GetBearerToken(), nullptr);
    EXPECT_EQ(request->SetPrinterURI("ipp://10.0.0.7/ipp/print"), S_OK);
    EXPECT_STREQ(request->GetPrinterURI(), "ipp://10.0.0.7/ipp/print");
}

TEST(RequestAttributes, DestinationsAreDeepCopiesAndAT33SubaddressNeedsAPostDialString)
{
    auto request = NewRequest();
    std::string first = "fax:1", pre = "0", post = "99", second = "fax:2";
    const Kaltrix::DestinationUri uris[] = {{first.c_str(), pre.c_str(), post.c_str(), 5},
                                            {second.c_str(), nullptr, nullptr, 7}};
    request->SetDestinationUris(uris, 2);
    first.assign(20, 'x');
    post.assign(20, 'x');
    const Kaltrix::DestinationUri* stored = request->GetDestinationUris();
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored[0].destinationUri, "fax:1");
    EXPECT_STREQ(stored[0].preDialString, "0");
    EXPECT_STREQ(stored[0].postDialString, "99");
    EXPECT_EQ(stored[0].t33Subaddress, 5);
    EXPECT_STREQ(stored[1].destinationUri, "fax:2");
    EXPECT_EQ(stored[1].preDialString, nullptr);
    EXPECT_EQ(stored[1].postDialString, nullptr);
    EXPECT_EQ(stored[1].t33Subaddress, 0);

    request->SetDestinationUris(nullptr, 0);
    EXPECT_EQ(request->GetDestinationUris(), nullptr);
}

// A host may hand the object's own records back, as GetDestinationUris returned them.
TEST(RequestAttributes, TheObjectsOwnDestinationUrisCanBeSetAgain)
{
    auto request = NewRequest();
    const std::string longUri = "fax:" + std::string(200, '5'), longPost = std::string(100, '9');
    const Kaltrix::DestinationUri uris[] = {{"fax:1", "0", longPost.c_str(), 5},
                                            {longUri.c_str(), nullptr, nullptr, 7}};
    request->SetDestinationUris(uris, 2);
    for (int round = 0; round < 2; ++round) {
        request->SetDestinationUris(request->GetDestinationUris(), 2);
        const Kaltrix::DestinationUri* stored = request->GetDestinationUris();
        ASSERT_NE(stored, nullptr);
        ASSERT_NE(stored[0].destinationUri, nullptr);
        EXPECT_STREQ(stored[0].destinationUri, "fax:1");
        ASSERT_NE(stored[0].preDialString, nullptr);
        EXPECT_STREQ(stored[0].preDialString, "0");
        ASSERT_NE(stored[0].postDialString, nullptr);
        EXPECT_EQ(std::string(stored[0].postDialString), longPost);
        EXPECT_EQ(stored[0].t33Subaddress, 5);
        ASSERT_NE(stored[1].destinationUri, nullptr);
        EXPECT_EQ(std::string(stored[1].destinationUri), longUri);
        EXPECT_EQ(stored[1].postDialString, nullptr);
    }
}

TEST(RequestAttributes, ExtraHeadersAreKeptByExactNameAndANullValueRemovesOne)
{
    auto request = NewRequest();
    request->AddExtraHTTPHeader(L"X-Tag", L"1");
    request->AddExtraHTTPHeader(L"X-Tag", L"2");
    request->AddExtraHTTPHeader(L"x-tag", L"3");
    request->AddExtraHTTPHeader(nullptr, L"4");
    const std::map<std::wstring, std::wstring> both{{L"X-Tag", L"2"}, {L"x-tag", L"3"}};
    EXPECT_EQ(*request->GetExtraHTTPHeader(), both);
    request->AddExtraHTTPHeader(L"X-Tag", nullptr);
    request->AddExtraHTTPHeader(L"Absent", nullptr);
    const std::map<std::wstring, std::wstring> one{{L"x-tag", L"3"}};
    EXPECT_EQ(*request->GetExtraHTTPHeader(), one);

    request->SetAuthorizationHeader(L"Bearer abc");
    EXPECT_EQ(request->GetAuthorizationHeader(), L"Bearer abc");
}

TEST(RequestAttributes, BlobsAreCopiesAndBadBlobsAreNotStored)
{
    auto request = NewRequest();
    auto* attributes = dynamic_cast<Kaltrix::IPPRequestAttributes*>(request.get());
    ASSERT_NE(attributes, nullptr);
    BYTE data[] = {1, 2, 3, 4, 5};
    request->AddIPPRequest(0, nullptr, 5);
    request->AddIPPRequest(0, data, 0);
    request->AddIPPRequest(0, data, -1);
    EXPECT_TRUE(attributes->GetBlobVector()->empty());

    request->AddIPPRequest(1, data, 5);
    request->AddIPPRequest(0, data, 2);
    data[0] = 9;
    const auto& blobs = *attributes->GetBlobVector();
    ASSERT_EQ(blobs.size(), 2u);
    EXPECT_EQ(blobs[0].group, 1);
    EXPECT_EQ(Bytes(blobs[0].data, blobs[0].data + blobs[0].size), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(Bytes(blobs[1].data, blobs[1].data + blobs[1].size), (Bytes{1, 2}));
}

TEST(RequestAttributes, RecordsAreKeptWholeInTheOrderAdded)
{
    auto request = NewRequest();
    auto* attributes = dynamic_cast<Kaltrix::IPPRequestAttributes*>(request.get());
    ASSERT_NE(attributes, nullptr);
    Kaltrix::IPPAttributeRecord b = TextRecord(1, 0x44, "b", "x");
    request->AddIPPRequest(b);
    request->AddIPPRequest(IntegerRecord(0, 0x21, "a", 7));
    b.name[0] = 'z';
    const auto& records = *attributes->GetAttributesVector();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_STREQ(records[0].name, "b");
    EXPECT_STREQ(records[0].value.text, "x");
    EXPECT_STREQ(records[1].name, "a");
    EXPECT_EQ(records[1].value.integer, 7);
}

TEST(RequestAttributes, TheDllExportsCreateIPPRequestUnmangled)
{
    ProductLibrary::Loaded library;
    ASSERT_TRUE(library);
    using Create = Kaltrix::IPPRequestBase* (*)();
    auto create = library.Find<Create>("CreateIPPRequest");
    ASSERT_NE(create, nullptr);
    Kaltrix::IPPRequestBase* request = create();
    ASSERT_NE(request, nullptr);
    request->SetCopy(4);
    EXPECT_EQ(request->GetCopy(), 4);
    EXPECT_EQ(request->AddRef(), 2);
    EXPECT_EQ(request->Dispose(), 1);
    EXPECT_EQ(request->Dispose(), 0);
}

TEST(OperationsObject, SettersRefuseNullAndEmptyTextsAndKeepWhatTheyHeld)
{
    Kaltrix::IPPOperations operations(nullptr);
    EXPECT_STREQ(operations.GetAttributeLanguage(), "en");
    EXPECT_EQ(operations.SetAttributeLanguage("fr"), S_OK);
    EXPECT_EQ(operations.SetAttributeLanguage(""), E_FAIL);
    EXPECT_EQ(operations.SetAttributeLanguage(nullptr), E_FAIL);
    EXPECT_STREQ(operations.GetAttributeLanguage(), "fr");
    EXPECT_EQ(operations.SetRequestedUserName("alice"), S_OK);
    EXPECT_EQ(operations.SetRequestedUserName(""), E_FAIL);
    EXPECT_STREQ(operations.GetRequestedUserName(), "alice");
    for (const char* bad : {"", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(operations.SetResourceURI(bad), E_FAIL);
        EXPECT_EQ(operations.SetJobURI(bad), E_FAIL);
        EXPECT_EQ(operations.SetAttributeName(bad), E_FAIL);
    }

    EXPECT_EQ(operations.SetScheme(L"ipp://10.0.0.7/ipp/print"), S_OK);
    SetLastError(0);
    EXPECT_EQ(operations.SetScheme(L""), E_FAIL);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_STREQ(operations.GetFullyQualifiedURI(), L"ipp://10.0.0.7/ipp/print");
}

TEST(OperationsObject, ABearerChallengeErrorKeepsItsDescriptionForTheCaller)
{
    Kaltrix::IPPOperations operations(nullptr);
    wchar_t* description = nullptr;
    EXPECT_EQ(operations.GetAuthSchemeError(&description), 0);
    EXPECT_EQ(description, nullptr);
    operations.SetExpectedAuthScheme();
    EXPECT_EQ(operations.GetExpectedAuthScheme(), 5);
    operations.SetExpectedAuthSchemeError(L"token expired");
    SetLastError(0);
    operations.SetExpectedAuthSchemeError(L"");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(operations.GetAuthSchemeError(&description), 2);
    ASSERT_NE(description, nullptr);
    EXPECT_STREQ(description, L"token expired");
    delete[] description;
}

} // namespace
