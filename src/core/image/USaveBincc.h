#pragma once
// The configuration images and the bank files written from them. One include for
// their users; the concerns live in their own files:
//   ImageRecords   the records and tables, their offsets and defaults, serialisation and checksums
//   ImageDocuments the documents a build reads (ImageXml: the loaders' own view of them)
//   ImageLoaders   the loaders from ParGen.xml, var.xml and EnableFunctions.xml (WiFiRecordLoader: the Wi-Fi record)
//   BuildImages    the build sequences of the two device variants
//   BankFiles      the bank files' names and contents, and WriteBankFiles

#include "BankFiles.h"
#include "BuildImages.h"
#include "ImageDocuments.h"
#include "ImageLoaders.h"
#include "ImageRecords.h"
