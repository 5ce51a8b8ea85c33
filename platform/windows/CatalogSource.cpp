#include <windows.h>

#include "platform/CatalogSource.h"
#include "resources/ResourceIds.h"

namespace platform {

// The English catalog travels inside every program as a resource.
std::optional<std::string> CatalogBytes(Language language) {
    if (language != Language::English) {
        return std::nullopt;
    }
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(QUORVEL_ENGLISH_CATALOG_ID),
                                MAKEINTRESOURCEW(10));  // RT_RCDATA
    HGLOBAL loaded = found == nullptr ? nullptr : LoadResource(nullptr, found);
    const void* bytes = loaded == nullptr ? nullptr : LockResource(loaded);
    if (bytes == nullptr) {
        return std::nullopt;
    }
    return std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, found));
}

}  // namespace platform
