#include <windows.h>

#include "platform/CatalogSource.h"
#include "resources/ResourceIds.h"

namespace platform {

// The catalogs travel inside every program as resources.
std::optional<std::string> CatalogBytes(Language language) {
    if (language == Language::Original) {
        return std::nullopt;
    }
    const int id =
        language == Language::Chinese ? QUORVEL_CHINESE_CATALOG_ID : QUORVEL_ENGLISH_CATALOG_ID;
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
    HGLOBAL loaded = found == nullptr ? nullptr : LoadResource(nullptr, found);
    const void* bytes = loaded == nullptr ? nullptr : LockResource(loaded);
    if (bytes == nullptr) {
        return std::nullopt;
    }
    return std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, found));
}

}  // namespace platform
