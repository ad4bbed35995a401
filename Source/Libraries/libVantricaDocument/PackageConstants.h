// The fixed texts of the packages this program writes and reads: its own
// namespaces and identifier host, the published namespaces the manifests
// and metadata carry, a lesson's format text and the stand-in for an empty
// text.
#pragma once

// The namespaces and the identifier host this program owns; fixed, and the
// same in every file it writes or reads.
constexpr const char* kDocumentNamespace = "http://www.orvel.invalid/2006-01/vantrica";
constexpr const char* kGalleryNamespace = "http://www.orvel.invalid/2006-01/gallery";
constexpr const char* kIdentifierHost = "www.orvel.invalid";
// The published namespaces of IMS Content Packaging 1.1, the SCORM CAM 1.3
// packaging extension and the LOM XML binding, and ADL's metadata-schema
// identifier, which the package and collection manifests carry.
constexpr const char* kImsNamespace = "http://www.imsglobal.org/xsd/imscp_v1p1";
constexpr const char* kAdlcpNamespace = "http://www.adlnet.org/xsd/adlcp_v1p3";
constexpr const char* kLomNamespace = "http://ltsc.ieee.org/xsd/LOM";
constexpr const char* kAdlMetadataSchema = "http://www.adlnet.org/metadata/MDO_01";
// The format text of a document package.
constexpr const char16_t* kVantricaPackageFormat = u"application/x-quelbrix-vantrica";
// The text written where a text would be empty (U+FEFF).
constexpr const char16_t* kEmptyMetadataText = u"\uFEFF";
