// An item of an OIDDataMap that walks an OID template: the first 'N' of its OID is replaced by a
// running number that grows by one per element.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/OIDDataItemSpec.h"
#include <string>

namespace Kaltrix {

// Built through the factories; the caller owns the result until it hands it to a data map, which
// deletes it. Copies are deep and carry the running number. Not for use from two threads at once:
// GetOid and GetNextOid move the running number on.
class KALTDM32_API OIDGetDataItemsSpec : public OIDDataItemSpec
{
public:
    // The N text is present and empty; the running number starts at 0.
    static OIDGetDataItemsSpec* CreateOIDGetDataItemsSpec();
    // Reads the attributes of a GetDataItems element, UntilEnd, Count and N included, and its rules.
    // The running number starts at the integer value of N; without N the item yields no OID.
    static OIDGetDataItemsSpec* CreateOIDGetDataItemsSpec(IXMLDOMNode* node);
    // The N text is a copy of n (NULL stays NULL: no OID); the running number starts at 0.
    static OIDGetDataItemsSpec* CreateOIDGetDataItemsSpec(const wchar_t* name, const wchar_t* oid,
                                                          const wchar_t* group, bool transient,
                                                          const wchar_t* prefix, unsigned long long lifespan,
                                                          const wchar_t* type, bool untilEnd, int count,
                                                          const wchar_t* n);

    OIDGetDataItemsSpec(const OIDGetDataItemsSpec& other);
    OIDGetDataItemsSpec& operator=(const OIDGetDataItemsSpec& other);
    ~OIDGetDataItemsSpec() override;

    // Clears Count and UntilEnd, sets the running number to 0 and the N text to the empty text.
    void Initialize() override;
    // NULL.
    NextOIDDataItemSpec* GetNextOIDDataItemSpec() override;
    // This item.
    OIDGetDataItemsSpec* GetOIDGetDataItemsSpec() override;

    // Walk on until the device answers no more, instead of for Count steps.
    bool IsUntilEnd() const;
    // The number of template steps after the first value.
    int Count() const;
    // The N text; NULL when the item has none.
    wchar_t* GetN() const;

    // Sets the running number back to the integer value of the N text. Every template walk calls
    // this first, so each walk over the item reads the same OIDs.
    void ResetNCounter();
    // The OID for the running number, which then moves on by one. Empty, with the running number
    // unchanged, when the item has no N text, no OID, or an OID without 'N'.
    std::wstring GetOid();
    // As GetOid, but also for an item without N text.
    std::wstring GetNextOid();

protected:
    OIDGetDataItemsSpec();
    explicit OIDGetDataItemsSpec(IXMLDOMNode* node);
    OIDGetDataItemsSpec(const wchar_t* name, const wchar_t* oid, const wchar_t* group, bool transient,
                        const wchar_t* prefix, unsigned long long lifespan, const wchar_t* type,
                        bool untilEnd, int count, const wchar_t* n);

    // As NextOIDDataItemSpec::IntValueOf.
    static int IntValueOf(IXMLDOMNamedNodeMap* attributes, wchar_t* attributeName);
    // The OID with its first capital 'N' replaced by the running number in signed decimal; the
    // number then moves on by one. An item without OID, or whose OID holds no 'N', yields the empty
    // text and leaves the number alone: a walk treats an empty OID as a failure.
    std::wstring FindAndReplaceNInOID();

    wchar_t* NText = nullptr;
    int NCounter = 0;
    int CountValue = 0;
    bool UntilEnd = false;
};

} // namespace Kaltrix
