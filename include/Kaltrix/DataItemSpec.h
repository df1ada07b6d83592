// A fetched item of a data map: a device value with a lifespan, a transient flag and conversion
// rules. Base of the XML, OID and IPP item kinds.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/KlxDataItem.h"

namespace Kaltrix {

// Owned as KlxDataItem is owned; deleted through its virtual destructor. Copies are deep.
class KALTDM32_API DataItemSpec : public KlxDataItem
{
public:
    // Lifespan 0, not transient, no type, no rules.
    DataItemSpec();
    // Name and AttributeID are copies of name, Prefix of prefix, Type of type (NULL stays NULL).
    // The low 32 bits of lifespan become the lifespan. No rules.
    DataItemSpec(const wchar_t* name, bool transient, const wchar_t* prefix, unsigned long long lifespan,
                 const wchar_t* type);
    // Reads Name, AttributeID, Prefix, then Type, Transient, LifeSpan and the rules of the element's
    // Conversion children. A NULL or unreadable element leaves everything empty.
    explicit DataItemSpec(IXMLDOMNode* node);
    DataItemSpec(const DataItemSpec& other);
    DataItemSpec& operator=(const DataItemSpec& other);
    ~DataItemSpec() override;

    // Frees and clears the fields of this class: lifespan 0, not transient, no type.
    void Initialize() override;

    // In units of 1,000,000 FILETIME ticks (0.1 s); 0: a fetched value never expires.
    unsigned long GetLifespan() const;
    // True: a fetched value is neither kept nor cached but fetched anew on each request.
    bool IsTransient() const;
    // Free text, not interpreted by the library; NULL when absent.
    const wchar_t* GetType() const;

protected:
    // True when the node's name without namespace prefix equals name, A to Z matching a to z.
    static bool ElementNameIs(IXMLDOMNode* node, const wchar_t* name);
    // Attribute values by type; an absent or unreadable attribute gives 0 or false. Unsigned: leading
    // white space, an optional sign ('-' negates modulo 2^32), digits; above 4294967295 gives
    // 4294967295. Boolean: true exactly for "true" in any case.
    static unsigned long UlongValueOf(IXMLDOMNamedNodeMap* attributes, wchar_t* attributeName);
    static bool BoolValueOf(IXMLDOMNamedNodeMap* attributes, wchar_t* attributeName);
    // Adds the rules of the element's Conversion children (attributes Equals, Contains, Value), in
    // document order; a repeated key replaces the earlier value.
    void AddToConversionCollection(IXMLDOMNode* element);

    unsigned long Lifespan = 0;
    bool Transient = false;
    wchar_t* Type = nullptr;
};

} // namespace Kaltrix
