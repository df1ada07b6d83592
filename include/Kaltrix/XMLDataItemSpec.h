// An item of an XMLDataMap: an XPath evaluated on a device XML resource.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/DataItemSpec.h"

namespace Kaltrix {

// Built through the factories; the caller owns the result until it hands it to a data map, which
// deletes it. Copies are deep.
class KALTDM32_API XMLDataItemSpec : public DataItemSpec
{
public:
    static XMLDataItemSpec* CreateXMLDataItem();
    // Reads the attributes of a DataItem element, its URI and XPath included, and its rules.
    static XMLDataItemSpec* CreateXMLDataItem(IXMLDOMNode* node);
    static XMLDataItemSpec* CreateXMLDataItem(const wchar_t* name, const wchar_t* uri, const wchar_t* xpath,
                                              const wchar_t* prefix, bool transient,
                                              unsigned long long lifespan, const wchar_t* type);

    XMLDataItemSpec(const XMLDataItemSpec& other);
    XMLDataItemSpec& operator=(const XMLDataItemSpec& other);
    ~XMLDataItemSpec() override;

    // Frees and clears Uri and XPath.
    void Initialize() override;

    // The device resource (a path, or a name that the protocol's provider turns into one); NULL when
    // absent.
    const wchar_t* GetUri() const;
    // The XPath evaluated on that resource; NULL when absent.
    const wchar_t* GetXPath() const;

protected:
    XMLDataItemSpec();
    explicit XMLDataItemSpec(IXMLDOMNode* node);
    XMLDataItemSpec(const wchar_t* name, const wchar_t* uri, const wchar_t* xpath, const wchar_t* prefix,
                    bool transient, unsigned long long lifespan, const wchar_t* type);

    wchar_t* Uri = nullptr;
    wchar_t* XPath = nullptr;
};

} // namespace Kaltrix
