// An item of an OIDDataMap that walks the device's MIB with get-next from its OID.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/OIDDataItemSpec.h"

namespace Kaltrix {

// Built through the factories; the caller owns the result until it hands it to a data map, which
// deletes it. Copies are deep.
class KALTDM32_API NextOIDDataItemSpec : public OIDDataItemSpec
{
public:
    static NextOIDDataItemSpec* CreateNextOidDataItemSpec();
    // Reads the attributes of a NextDataItem element, UntilEnd and Count included, and its rules.
    static NextOIDDataItemSpec* CreateNextOidDataItemSpec(IXMLDOMNode* node);
    static NextOIDDataItemSpec* CreateNextOidDataItemSpec(const wchar_t* name, const wchar_t* oid,
                                                          const wchar_t* group, bool transient,
                                                          const wchar_t* prefix, unsigned long long lifespan,
                                                          const wchar_t* type, bool untilEnd, int count);

    NextOIDDataItemSpec(const NextOIDDataItemSpec& other);
    NextOIDDataItemSpec& operator=(const NextOIDDataItemSpec& other);
    ~NextOIDDataItemSpec() override;

    // Clears Count and UntilEnd.
    void Initialize() override;
    // This item.
    NextOIDDataItemSpec* GetNextOIDDataItemSpec() override;
    // NULL.
    OIDGetDataItemsSpec* GetOIDGetDataItemsSpec() override;

    // Walk on until the device answers no further OID, instead of for Count steps.
    bool IsUntilEnd() const;
    // The number of get-next steps after the first value.
    int Count() const;

protected:
    NextOIDDataItemSpec();
    explicit NextOIDDataItemSpec(IXMLDOMNode* node);
    NextOIDDataItemSpec(const wchar_t* name, const wchar_t* oid, const wchar_t* group, bool transient,
                        const wchar_t* prefix, unsigned long long lifespan, const wchar_t* type,
                        bool untilEnd, int count);

    // The attribute as a 32-bit signed decimal (leading white space, optional sign, digits); 0 when
    // absent, unreadable or without digits.
    static int IntValueOf(IXMLDOMNamedNodeMap* attributes, wchar_t* attributeName);

    int CountValue = 0;
    bool UntilEnd = false;
};

} // namespace Kaltrix
