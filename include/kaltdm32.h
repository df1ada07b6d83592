// kaltdm32: a data model of printing devices for Windows host programs.
//
// Include this one header. It declares the host transport interfaces (what a host implements)
// and everything a host calls.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/IDisposable.h"
#include "UtilsLib/IDisposable.h"

#include "Kaltrix/Address.h"
#include "Kaltrix/HTTPRequest.h"
#include "Kaltrix/HTTPResponse.h"
#include "Kaltrix/MIBConnection.h"
#include "Kaltrix/Notifier.h"
#include "Kaltrix/Stream.h"
#include "Kaltrix/TarnHTTPRequestEx.h"
#include "Kaltrix/TarnNetAddress.h"

#include "Kaltrix/KlxDataItem.h"
#include "Kaltrix/DataItemSpec.h"
#include "Kaltrix/XMLDataItemSpec.h"
#include "Kaltrix/OIDDataItemSpec.h"
#include "Kaltrix/NextOIDDataItemSpec.h"
#include "Kaltrix/OIDGetDataItemsSpec.h"
#include "Kaltrix/IPPDataItemSpec.h"
#include "Kaltrix/StaticDataItemSpec.h"
#include "Kaltrix/DataMapTypeEnum.h"
#include "Kaltrix/DataMapSpec.h"
#include "Kaltrix/DataMapSpecCollection.h"

#include "Kaltrix/CacheEntry.h"
#include "Kaltrix/CacheProviders.h"
#include "Kaltrix/DataCollection.h"
#include "Kaltrix/ICacheProvider.h"
#include "Kaltrix/IPPRequestBase.h"
#include "Kaltrix/OIDProvider.h"
#include "Kaltrix/IPPProvider.h"
#include "Kaltrix/DeviceX509CertProvider.h"

#include "Kaltrix/IXMLProvider.h"
#include "Kaltrix/KDXMProvider.h"
#include "Kaltrix/WSProvider.h"
#include "Kaltrix/ZVKXMLProvider.h"
#include "Kaltrix/ClientAPI.h"
#include "Kaltrix/DeviceInformation.h"
#include "Kaltrix/IPPResponseBase.h"
