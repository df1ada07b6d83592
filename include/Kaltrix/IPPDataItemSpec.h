// An item of an IPPDataMap: an IPP printer attribute, or, filed as "IPPParams", the map's IPP
// parameters.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/DataItemSpec.h"

namespace Kaltrix {

// Built through the factories; the caller owns the result until it hands it to a data map, which
// deletes it. Copies are deep.
class KALTDM32_API IPPDataItemSpec : public DataItemSpec
{
public:
    static IPPDataItemSpec* CreateIPPDataItemSpec();
    // Reads the attributes of a DataItem or IPPParams element (Command, JobURI, ResourceURI,
    // Charset, Lang, OverrideCache included) and its rules.
    static IPPDataItemSpec* CreateIPPDataItemSpec(IXMLDOMNode* node);
    // Command and jobUri are kept only when command is not NULL.
    static IPPDataItemSpec* CreateIPPDataItemSpec(const wchar_t* name, const wchar_t* command, bool transient,
                                                  const wchar_t* prefix, const wchar_t* jobUri,
                                                  unsigned long long lifespan, const wchar_t* type);

    IPPDataItemSpec(const IPPDataItemSpec& other);
    IPPDataItemSpec& operator=(const IPPDataItemSpec& other);
    ~IPPDataItemSpec() override;

    // Frees and clears the IPP texts.
    void Initialize() override;

    // The item's own texts, NULL when absent; the caller frees nothing.
    wchar_t* GetCommand() const;
    wchar_t* GetJobUri() const;
    wchar_t* GetResourceUri() const;
    wchar_t* GetCharSet() const;
    wchar_t* GetLang() const;
    wchar_t* GetOverrideCache() const;

protected:
    IPPDataItemSpec();
    explicit IPPDataItemSpec(IXMLDOMNode* node);
    IPPDataItemSpec(const wchar_t* name, const wchar_t* command, bool transient, const wchar_t* prefix,
                    const wchar_t* jobUri, unsigned long long lifespan, const wchar_t* type);

    wchar_t* Command = nullptr;
    wchar_t* JobURI = nullptr;
    wchar_t* ResourceURI = nullptr;
    wchar_t* Charset = nullptr;
    wchar_t* Lang = nullptr;
    wchar_t* OverrideCache = nullptr;
};

} // namespace Kaltrix
