// Reads a data-map document from text and says what it holds.
#include <kaltdm32.h>
#include <cstdio>

int main()
{
    const wchar_t* text = L"<DataMaps><OIDDataMap>"
                          L"<DataItem Name='Model' OID='1.3.6.1.2.1.25.3.2.1.3.1' LifeSpan='600'/>"
                          L"</OIDDataMap></DataMaps>";
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 1;
    }
    int exitCode = 1;
    IXMLDOMDocument* document = nullptr;
    IXMLDOMElement* root = nullptr;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    BSTR xml = SysAllocString(text);
    if (SUCCEEDED(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                   reinterpret_cast<void**>(&document))) &&
        document->loadXML(xml, &loaded) == S_OK && document->get_documentElement(&root) == S_OK) {
        // The collection holds one data map per child of DataMaps; Dispose ends it and its maps.
        Kaltrix::DataMapSpecCollection* maps =
            Kaltrix::DataMapSpecCollection::CreateDataMapSpecCollection(root);
        Kaltrix::DataMapSpec* first = maps->GetDataMapSpec(0);
        if (first) {
            std::wprintf(L"%d map(s); the first: %ls, %d item(s)\n", maps->GetCount(),
                         first->GetProtocolType().c_str(), first->SizeOf());
            exitCode = 0;
        }
        maps->Dispose();
        root->Release();
    }
    if (document) {
        document->Release();
    }
    SysFreeString(xml);
    CoUninitialize();
    return exitCode;
}
