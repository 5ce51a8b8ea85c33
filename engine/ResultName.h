// The name a file's result takes beside it.
#pragma once

#include <string>

// `fileName` with "_加密" (encrypting) or "_解密" before its extension, which starts
// at the base name's last dot; a leading dot starts none, so ".bashrc" gives
// ".bashrc_加密" and ".config.json" gives ".config_加密.json".
std::string ResultName(const std::string& fileName, bool encrypting);
