// The program's version record, read back from the executable file by
// platform::VersionInfo. The values come from the project's one version.
#include "platform/VersionInfo.h"

#if !defined(QUORVEL_VERSION) || !defined(QUORVEL_PRODUCT_NAME) ||          \
    !defined(QUORVEL_FILE_DESCRIPTION) || !defined(QUORVEL_COMPANY_NAME) || \
    !defined(QUORVEL_COPYRIGHT)
#error "The version record's values must be defined by the build"
#endif

#ifdef __has_attribute
#if __has_attribute(retain)
// Keeps the section through the linker's --gc-sections.
#define QUORVEL_RETAIN __attribute__((retain))
#endif
#endif
#ifndef QUORVEL_RETAIN
#define QUORVEL_RETAIN
#endif

namespace {

// The section's name lets the reader find it; "used" keeps the unreferenced array
// from being dropped by the compiler.
__attribute__((section(QUORVEL_VERSION_SECTION), used)) QUORVEL_RETAIN const char kVersionRecord[] =
    "ProductName\0" QUORVEL_PRODUCT_NAME
    "\0"
    "ProductVersion\0" QUORVEL_VERSION
    "\0"
    "FileVersion\0" QUORVEL_VERSION
    "\0"
    "FileDescription\0" QUORVEL_FILE_DESCRIPTION
    "\0"
    "CompanyName\0" QUORVEL_COMPANY_NAME
    "\0"
    "LegalCopyright\0" QUORVEL_COPYRIGHT "\0";

}  // namespace
