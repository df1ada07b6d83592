// An item of an OIDDataMap read with one SNMP get. Base of the two walk kinds.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/DataItemSpec.h"

namespace Kaltrix {

class NextOIDDataItemSpec;
class OIDGetDataItemsSpec;

// Built through the factories; the caller owns the result until it hands it to a data map, which
// deletes it. Copies are deep. The order of the virtual operations is part of the binary interface.
class KALTDM32_API OIDDataItemSpec : public DataItemSpec
{
public:
    static OIDDataItemSpec* CreateOIDDataItemSpec();
    // Reads the attributes of a DataItem element, its OID and GroupID included, and its rules.
    static OIDDataItemSpec* CreateOIDDataItemSpec(IXMLDOMNode* node);
    static OIDDataItemSpec* CreateOIDDataItemSpec(const wchar_t* name, const wchar_t* oid,
                                                  const wchar_t* group, bool transient, const wchar_t* prefix,
                                                  unsigned long long lifespan, const wchar_t* type);

    OIDDataItemSpec(const OIDDataItemSpec& other);
    OIDDataItemSpec& operator=(const OIDDataItemSpec& other);
    ~OIDDataItemSpec() override;

    // Frees and clears Group and Oid.
    void Initialize() override;
    // Tell the kinds apart: the item itself when it is of that kind, else NULL.
    virtual NextOIDDataItemSpec* GetNextOIDDataItemSpec();
    virtual OIDGetDataItemsSpec* GetOIDGetDataItemsSpec();

    // Items of one group are fetched together; NULL when absent.
    const wchar_t* GetGroup() const;
    // The OID in dotted text as written; NULL when absent.
    const wchar_t* GetOid() const;

protected:
    OIDDataItemSpec();
    explicit OIDDataItemSpec(IXMLDOMNode* node);
    OIDDataItemSpec(const wchar_t* name, const wchar_t* oid, const wchar_t* group, bool transient,
                    const wchar_t* prefix, unsigned long long lifespan, const wchar_t* type);

    wchar_t* Group = nullptr;
    wchar_t* Oid = nullptr;
};

} // namespace Kaltrix
