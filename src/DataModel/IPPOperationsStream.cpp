// The streamed senders of IPPOperations: a Print-Job or Send-Document body sent through the host in
// chunks (the first chunk carries the assembled request and the first piece of the document), or a
// Print-Job sent whole. The host request lives in streamRequest from the first call to the last.
#include "src/DataModel/IPPOperations.h"

#include "Kaltrix/TarnHTTPRequestEx.h"
#include "src/DataModel/IPPOperationsLog.h"
#include "src/DataModel/IPPRequestAttributes.h"
#include "src/Wire/HttpChunk.h"
#include "src/Wire/HttpStatus.h"
#include "src/Wire/IppTags.h"
#include <cstring>

IPP_OPERATIONS_LOG_FILE();

namespace Kaltrix {

namespace {

namespace Http = Wire::Http;
using Wire::Ipp::Operation;

const wchar_t* NonNull(const wchar_t* text)
{
    return text ? text : L"";
}

TarnHTTPRequestEx* AsPrintJobRequest(HTTPRequest* request)
{
    return dynamic_cast<TarnHTTPRequestEx*>(request);
}

} // namespace

HRESULT IPPOperations::SendPrintJobRequest(HTTPResponse** response, IPPRequestBase* request, bool chunked,
                                           DWORD length, HANDLE readyEvent, bool secure)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::SendPrintJobRequest");
    const StreamKind kind{true, readyEvent};
    if (streamRequest) {
        return ContinueStream(kind, response, length);
    }
    std::vector<BYTE> header; // read by the host until the response of a whole body is in
    RequestBody body;
    if (FAILED(OpenStream(kind, request, secure, header, body))) {
        return E_FAIL;
    }
    if (chunked) {
        return StartChunkedBody(kind, body);
    }
    // A whole body meets the certificate as a stream does: a new connection to a printer that signs its
    // own certificate would otherwise refuse it, and only a kept-alive one got through.
    streamRequest->SetCertSecIgnoreFlags(certFlags);
    AsPrintJobRequest(streamRequest.Get())->SendRequestData(body.data, body.size);
    return ReadStreamResponse(kind, response);
}

HRESULT IPPOperations::SendDocumentRequest(HTTPResponse** response, IPPRequestBase* request, DWORD length,
                                           bool secure)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::SendDocumentRequest");
    const StreamKind kind{false, nullptr};
    if (streamRequest) {
        return ContinueStream(kind, response, length);
    }
    std::vector<BYTE> header;
    RequestBody body;
    if (FAILED(OpenStream(kind, request, secure, header, body))) {
        return E_FAIL;
    }
    return StartChunkedBody(kind, body);
}

// Opens the host request and assembles the request with the stored document bytes. A refused verb
// or a request that cannot be assembled fails here, before anything is sent.
HRESULT IPPOperations::OpenStream(const StreamKind& kind, IPPRequestBase* request, bool secure,
                                  std::vector<BYTE>& header, RequestBody& body)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::OpenStream");
    if (!address || !request) {
        return E_FAIL;
    }
    const int port = ChoosePort(secure);
    if (kind.printJob) {
        TARN_LOG(TarnLogging::LogType::Info, L"SendPrintJobRequest_StreamType:%d", port);
    } else {
        TARN_LOG(TarnLogging::LogType::Info, L"SendDocumentRequest_StreamType:%d", port);
    }
    if (FAILED(address->CreateHTTPRequestEx(streamRequest.Put(), port)) || !streamRequest) {
        TARN_LOG(TarnLogging::LogType::Error, L"failed to createhttpRequest");
        return CloseStream(nullptr, E_FAIL);
    }
    if (kind.printJob && !AsPrintJobRequest(streamRequest.Get())) {
        TARN_LOG(TarnLogging::LogType::Error, L"The host request cannot carry a print job");
        return CloseStream(nullptr, E_FAIL);
    }
    if (FAILED(streamRequest->SetVerb(L"POST"))) {
        TARN_LOG(TarnLogging::LogType::Error, L"The host refused the POST verb");
        return CloseStream(nullptr, E_FAIL);
    }
    SetIppContent(streamRequest.Get());
    if (dynamic_cast<IPPRequestAttributes*>(request)) {
        AddHttpHeaders(request->GetExtraHTTPHeader(), streamRequest.Get());
    }
    streamRequest->SetUserName(NonNull(request->GetUsername()));
    streamRequest->SetPassword(NonNull(request->GetPassword()));
    if (!kind.printJob) {
        AddBearerToken(request, streamRequest.Get());
    }
    const Operation operation = kind.printJob ? Operation::PrintJob : Operation::SendDocument;
    if (FAILED(AssembleRequest(static_cast<int>(operation), request, true, header, body))) {
        return CloseStream(nullptr, E_FAIL);
    }
    return S_OK;
}

// A body that ends with the stored document is framed where it lies, in the room kept around it;
// a body of the attribute part alone is framed in a copy.
HRESULT IPPOperations::StartChunkedBody(const StreamKind& kind, const RequestBody& body)
{
    streamRequest->AddHeader(L"Transfer-Encoding", L"chunked");
    streamRequest->AddHeader(L"Content-Type", L"application/ipp");
    std::vector<BYTE> copy;
    const BYTE* chunk = nullptr;
    DWORD chunkSize = 0;
    const BYTE* storedEnd = DocumentBytes() + StoredDocumentBytes();
    if (DocumentBytes() && body.data >= documentData.data() && body.data + body.size == storedEnd) {
        std::uint8_t line[Wire::Http::kChunkSizeLineMax];
        const std::size_t lineSize = Wire::Http::ChunkSizeLine(body.size, line);
        BYTE* start = documentData.data() + (body.data - documentData.data()) - lineSize;
        std::memcpy(start, line, lineSize);
        Wire::Http::ChunkEnd(start + lineSize + body.size);
        chunk = start;
        chunkSize = static_cast<DWORD>(lineSize + body.size + Wire::Http::kChunkEndSize);
    } else {
        copy = Wire::Http::Chunk(body.data, body.size);
        chunk = copy.data();
        chunkSize = static_cast<DWORD>(copy.size());
    }
    streamRequest->SetCertSecIgnoreFlags(certFlags);
    if (streamRequest->BeginRequest(kind.readyEvent) == S_OK &&
        streamRequest->WriteData(chunk, chunkSize, kind.readyEvent) == S_OK) {
        return S_OK;
    }
    return FailWrite(kind);
}

// A later piece: the first length bytes of the stored document bytes; length 0 ends the body.
HRESULT IPPOperations::ContinueStream(const StreamKind& kind, HTTPResponse** response, DWORD length)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::ContinueStream");
    if (kind.printJob && !AsPrintJobRequest(streamRequest.Get())) {
        return E_FAIL;
    }
    if (length > documentLength || length > StoredDocumentBytes()) {
        TARN_LOG(TarnLogging::LogType::Error, L"A piece of %u bytes, but %u are stored", length,
                 documentLength);
        return E_FAIL;
    }
    Wire::Http::FrameChunk(pieceChunk, DocumentBytes(), length);
    if (streamRequest->WriteData(pieceChunk.data(), static_cast<DWORD>(pieceChunk.size()), kind.readyEvent) !=
        S_OK) {
        return FailWrite(kind);
    }
    return length > 0 ? S_OK : ReadStreamResponse(kind, response);
}

HRESULT IPPOperations::FailWrite(const StreamKind& kind)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::FailWrite");
    TARN_LOG(TarnLogging::LogType::Error, L"The host did not take the body");
    if (!kind.printJob) {
        lastSendError = streamRequest->GetWinErrorCode();
    }
    return CloseStream(nullptr, E_FAIL);
}

HRESULT IPPOperations::ReadStreamResponse(const StreamKind& kind, HTTPResponse** response)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::ReadStreamResponse");
    if (response) {
        *response = nullptr;
    }
    HTTPResponse* answer = nullptr;
    const HRESULT got = streamRequest->GetResponse(&answer);
    if (kind.printJob) {
        if (got == kHostResponseWaitFailed) {
            return CloseStream(response, kStreamResponseLost);
        }
        if (FAILED(got)) {
            TARN_LOG(TarnLogging::LogType::Error, L"No response: 0x%08X", static_cast<unsigned>(got));
            return got;
        }
        if (!answer) {
            return CloseStream(response, E_FAIL);
        }
    } else if (FAILED(got) || !answer) {
        return CloseStream(response, kStreamResponseLost);
    }
    if (response) {
        *response = answer;
    }
    return JudgeStreamResponse(kind, response, answer);
}

// A 401 keeps the request, so the caller can tell an authentication failure from the rest.
HRESULT IPPOperations::JudgeStreamResponse(const StreamKind& kind, HTTPResponse** response,
                                           HTTPResponse* answer)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::JudgeStreamResponse");
    const int status = answer->GetStatusCode();
    if (status == Http::kOk && answer->GetBody()) {
        return S_OK;
    }
    TARN_LOG(TarnLogging::LogType::Error, L"The device answered HTTP %d", status);
    if (status == Http::kUnauthorized) {
        if (!kind.printJob) {
            ReadBearerChallenge(answer, false);
            lastSendError = HttpStatusCode(status);
            SetLastError(static_cast<DWORD>(status));
        }
        return kStreamUnauthorized;
    }
    if (!kind.printJob) {
        lastSendError = static_cast<DWORD>(status);
    }
    return CloseStream(response, E_FAIL);
}

HRESULT IPPOperations::CloseStream(HTTPResponse** response, HRESULT result)
{
    streamRequest.Reset();
    if (response) {
        *response = nullptr;
    }
    return result;
}

} // namespace Kaltrix
