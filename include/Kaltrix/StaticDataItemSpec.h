// A static item of a data map: a fixed value, stored in a data collection as it is created.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/KlxDataItem.h"

namespace Kaltrix {

// Has no conversion rules, lifespan or transient flag: its value never expires. The caller owns an
// item it creates until it hands it to a data map, which deletes it. Copies are deep.
class KALTDM32_API StaticDataItemSpec : public KlxDataItem
{
public:
    static StaticDataItemSpec* CreateStaticDataItemSpec();
    // Reads Name, AttributeID and Prefix of a StaticDataItem element; its text is the value.
    static StaticDataItemSpec* CreateStaticDataItemSpec(IXMLDOMNode* node);
    static StaticDataItemSpec* CreateStaticDataItemSpec(const wchar_t* name, const wchar_t* value,
                                                        const wchar_t* prefix);

    StaticDataItemSpec();
    explicit StaticDataItemSpec(IXMLDOMNode* node);
    StaticDataItemSpec(const wchar_t* name, const wchar_t* value, const wchar_t* prefix);
    StaticDataItemSpec(const StaticDataItemSpec& other);
    StaticDataItemSpec& operator=(const StaticDataItemSpec& other);
    ~StaticDataItemSpec() override;

    // Frees and clears the value.
    void Initialize() override;

    // The fixed value; NULL when absent. The caller frees nothing.
    wchar_t* GetStaticDataItemValue() const;

protected:
    wchar_t* Value = nullptr;
};

} // namespace Kaltrix
