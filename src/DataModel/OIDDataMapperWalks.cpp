// The two sequence walks of the OID data mapper. A GetDataItems item walks an OID template whose
// running number grows by one per element; a NextDataItem item walks the device's MIB with
// get-next. Both store a marker under the base key and every element read under
// "<base key>.<three-digit index>", and deliver the element asked for, or the marker when none is.
#include "src/DataModel/OIDDataMapper.h"

#include "Kaltrix/NextOIDDataItemSpec.h"
#include "Kaltrix/OIDGetDataItemsSpec.h"
#include "src/DataModel/ItemText.h"
#include "src/DataModel/SharedLogSource.h"
#include "src/DataModel/VariantText.h"
#include <cwchar>
#include <memory>
#include <set>

DATA_MODEL_SHARED_LOG_FILE(OIDDataMapper);

namespace Kaltrix {

namespace {

// No table that a data map walks holds so many rows; a device that answers every OID ends here.
constexpr int kMaxUntilEndElements = 65536;

} // namespace

// How the elements of one sequence are read: element 0 at the walk's first OID, then one element
// per step.
class OIDDataMapper::ElementReader
{
public:
    virtual ~ElementReader() = default;
    virtual HRESULT ReadFirst(Win32::Variant& value) = 0;
    // repeated: the step answered an OID that the walk has already passed.
    virtual HRESULT ReadNext(Win32::Variant& value, bool& repeated) = 0;
    // The result of a walk until the end that a failed read ended; otherwise is the result it
    // would have had without that read.
    virtual HRESULT EndedByFailure(HRESULT failure, HRESULT otherwise) const = 0;
    // True once no further OID can be known, which ends even a walk by count.
    virtual bool Lost() const { return false; }
};

// Element i reads the template's OID for the start value plus i. A failed read moves on to the
// next number like a successful one.
class OIDDataMapper::TemplateReader : public OIDDataMapper::ElementReader
{
public:
    TemplateReader(OIDProviderImpl& provider, OIDGetDataItemsSpec& item, std::wstring firstOid)
        : provider_(provider), item_(item), firstOid_(std::move(firstOid))
    {}
    HRESULT ReadFirst(Win32::Variant& value) override
    {
        return provider_.Read(firstOid_.c_str(), value.Put());
    }
    HRESULT ReadNext(Win32::Variant& value, bool&) override
    {
        const std::wstring oid = item_.GetNextOid();
        return oid.empty() ? E_FAIL : provider_.Read(oid.c_str(), value.Put());
    }
    // A device that ends a table with E_INVALIDARG has answered a transient walk completely.
    HRESULT EndedByFailure(HRESULT failure, HRESULT otherwise) const override
    {
        return (item_.IsTransient() && failure == E_INVALIDARG) ? S_OK : otherwise;
    }

private:
    OIDProviderImpl& provider_;
    OIDGetDataItemsSpec& item_;
    std::wstring firstOid_;
};

// Element i is the get-next answer to the OID of element i - 1. The walk does not check that the
// answer still lies under the item's OID: it follows the device past the end of a table.
class OIDDataMapper::NextReader : public OIDDataMapper::ElementReader
{
public:
    NextReader(OIDProviderImpl& provider, std::wstring itemOid)
        : provider_(provider), current_(std::move(itemOid)), capacity_(current_.size() + 5)
    {
        seen_.insert(current_);
    }
    HRESULT ReadFirst(Win32::Variant& value) override
    {
        return provider_.Read(current_.c_str(), value.Put());
    }
    // After a failed step the device has named no next OID, so the walk cannot go on.
    HRESULT ReadNext(Win32::Variant& value, bool& repeated) override
    {
        std::size_t capacity = capacity_;
        HRESULT hr = Call(capacity, value);
        for (int retry = 0; hr == E_OUTOFMEMORY && retry < kRetries; ++retry) {
            capacity += 2;
            hr = Call(capacity, value);
        }
        if (FAILED(hr)) {
            lost_ = true;
            return hr;
        }
        // Read no further than the buffer, terminated or not.
        std::wstring next(buffer_.get(), wcsnlen(buffer_.get(), capacity));
        // An OID seen before would lead round the same cycle again; an equal one is the simplest case.
        repeated = !seen_.insert(next).second;
        current_ = std::move(next);
        capacity_ = capacity + 4;
        return hr;
    }
    HRESULT EndedByFailure(HRESULT failure, HRESULT) const override { return failure; }
    bool Lost() const override { return lost_; }

private:
    static constexpr int kRetries = 5;

    HRESULT Call(std::size_t capacity, Win32::Variant& value)
    {
        buffer_ = std::make_unique_for_overwrite<wchar_t[]>(capacity);
        buffer_[0] = L'\0';
        return provider_.ReadNext(current_.c_str(), buffer_.get(), static_cast<DWORD>(capacity), value.Put());
    }

    OIDProviderImpl& provider_;
    std::wstring current_;
    std::size_t capacity_;
    std::unique_ptr<wchar_t[]> buffer_;
    std::set<std::wstring> seen_;
    bool lost_ = false;
};

// One request over a sequence item. requested is the index asked for, -1 for the marker.
class OIDDataMapper::SequenceWalk
{
public:
    SequenceWalk(OIDDataMapper& mapper, const OIDDataItemSpec& item, std::wstring prefix, std::wstring name,
                 std::wstring baseKey, int requested, VARIANT* out)
        : mapper_(mapper), item_(item), prefix_(std::move(prefix)), name_(std::move(name)),
          baseKey_(std::move(baseKey)), requested_(requested), out_(out)
    {}

    // A failed walk takes back what it delivered, leaving the VARIANT empty: the caller gets the value
    // with S_OK or the failure with no value, never both.
    HRESULT Run(ElementReader& reader, int count, bool untilEnd)
    {
        StoreMarker();
        Win32::Variant first;
        const HRESULT firstRead = reader.ReadFirst(first);
        Take(0, firstRead, first);
        const HRESULT noSteps = item_.IsTransient() ? firstRead : S_OK;
        const HRESULT result = untilEnd ? UntilEnd(reader, noSteps) : ByCount(reader, count, noSteps);
        if (FAILED(result) && delivered_) {
            Win32::Variant takenBack;
            *takenBack.Put() = *out_;
            VariantInit(out_);
        }
        return result;
    }

private:
    // Elements 0 to count: count + 1 reads. A failed read ends the walk only when it leaves no OID
    // to go on from.
    HRESULT ByCount(ElementReader& reader, int count, HRESULT noSteps)
    {
        if (requested_ > count) {
            return E_FAIL;
        }
        HRESULT last = noSteps;
        for (int step = 0; step < count && !Stopped(step) && !reader.Lost(); ++step) {
            const int i = step + 1;
            Win32::Variant element;
            bool repeated = false;
            const HRESULT read = reader.ReadNext(element, repeated);
            Take(i, read, element);
            last = (FAILED(read) || item_.IsTransient()) ? read : S_OK;
        }
        return RequestedOr(last);
    }

    // Elements until a read fails or names an OID already passed; neither of those is kept. After
    // kMaxUntilEndElements elements the walk ends as if the device had answered no more.
    HRESULT UntilEnd(ElementReader& reader, HRESULT noSteps)
    {
        int lastRead = 0;
        HRESULT result = noSteps;
        for (int i = 1; i < kMaxUntilEndElements && !Stopped(i - 1); ++i) {
            Win32::Variant element;
            bool repeated = false;
            const HRESULT read = reader.ReadNext(element, repeated);
            if (FAILED(read)) {
                result = reader.EndedByFailure(read, noSteps);
                break;
            }
            if (repeated) {
                break;
            }
            Take(i, read, element);
            lastRead = i;
        }
        return requested_ > lastRead ? E_FAIL : RequestedOr(result);
    }

    // A transient item stops once it has reached the element asked for.
    bool Stopped(int index) const { return item_.IsTransient() && index == requested_; }

    // The read of the element asked for decides when it failed; a later success does not hide it.
    HRESULT RequestedOr(HRESULT otherwise) const
    {
        return FAILED(requestedRead_) ? requestedRead_ : otherwise;
    }

    void StoreMarker()
    {
        Win32::Variant marker = VariantText::Of(baseKey_ + L".###");
        if (!item_.IsTransient()) {
            mapper_.SetCachedValue(baseKey_.c_str(), *marker.Get(), item_.GetLifespan());
        }
        if (requested_ == -1) {
            Deliver(marker);
        }
    }

    // A failed read stores and delivers nothing. A transient element is delivered as the device gave
    // it; other elements are converted and stored under their own key.
    void Take(int index, HRESULT read, Win32::Variant& raw)
    {
        if (FAILED(read)) {
            if (index == requested_) {
                requestedRead_ = read;
            }
            return;
        }
        if (item_.IsTransient()) {
            if (index == requested_) {
                Deliver(raw);
            }
            return;
        }
        Win32::Variant converted = Convert(item_, *raw.Get());
        std::wstring key;
        ConstructKey(prefix_, name_, GetSequenceString(index).c_str(), key);
        mapper_.SetCachedValue(key.c_str(), *converted.Get(), item_.GetLifespan());
        if (index == requested_) {
            Deliver(converted);
        }
    }

    void Deliver(Win32::Variant& value)
    {
        *out_ = value.Detach();
        delivered_ = true;
    }

    OIDDataMapper& mapper_;
    const OIDDataItemSpec& item_;
    std::wstring prefix_;
    std::wstring name_;
    std::wstring baseKey_;
    int requested_;
    VARIANT* out_;
    HRESULT requestedRead_ = S_OK;
    bool delivered_ = false;
};

HRESULT OIDDataMapper::GetDataItemsInSequnce(const std::wstring& prefix, const std::wstring& name,
                                             const std::wstring& sequence, OIDGetDataItemsSpec* item,
                                             VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::OIDDataMapper::GetDataItemsInSequnce");
    if (!item) {
        return E_FAIL;
    }
    // Every walk starts afresh at the item's N value, so it reads the same OIDs as the one before.
    item->ResetNCounter();
    std::wstring firstOid = item->GetOid();
    if (firstOid.empty()) {
        return E_FAIL;
    }
    TemplateReader reader(*provider.Get(), *item, std::move(firstOid));
    return Walk(prefix, name, sequence, *item, item->Count(), item->IsUntilEnd(), reader, value);
}

HRESULT OIDDataMapper::GetNextDataItem(const std::wstring& prefix, const std::wstring& name,
                                       const std::wstring& sequence, NextOIDDataItemSpec* item,
                                       VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::OIDDataMapper::GetNextDataItem");
    if (!item || !item->GetOid() || !*item->GetOid()) {
        return E_FAIL;
    }
    NextReader reader(*provider.Get(), item->GetOid());
    return Walk(prefix, name, sequence, *item, item->Count(), item->IsUntilEnd(), reader, value);
}

HRESULT OIDDataMapper::Walk(const std::wstring& prefix, const std::wstring& name,
                            const std::wstring& sequence, const OIDDataItemSpec& item, int count,
                            bool untilEnd, ElementReader& reader, VARIANT* value)
{
    std::wstring baseKey;
    if (!value || ConstructKey(prefix, name, nullptr, baseKey) != S_OK) {
        return E_FAIL;
    }
    // Text without leading digits asks for element 0; no text, or -1, asks for the marker. A lower
    // index names nothing, so nothing is read for it.
    const int requested = sequence.empty() ? -1 : ItemText::ParseInt(sequence.c_str());
    if (requested < -1) {
        return E_FAIL;
    }
    SequenceWalk walk(*this, item, prefix, name, std::move(baseKey), requested, value);
    return walk.Run(reader, count, untilEnd);
}

} // namespace Kaltrix
