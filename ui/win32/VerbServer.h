// quorvel.exe as the COM server of its verbs' drop targets: COM starts it with
// -Embedding when Explorer asks for one, and it serves one selection.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace win32 {

// The classes the installer names as the verbs' DropTarget, one per operation, and
// the one the Windows 11 menu's 检查 drops its selection on.
// {a0df1114-c7f9-4884-b1ed-319f6c9e1e74}
inline constexpr CLSID kEncryptVerbClass = {
    0xa0df1114, 0xc7f9, 0x4884, {0xb1, 0xed, 0x31, 0x9f, 0x6c, 0x9e, 0x1e, 0x74}};
// {5ea5188b-0646-44c4-830c-a616ef515025}
inline constexpr CLSID kDecryptVerbClass = {
    0x5ea5188b, 0x0646, 0x44c4, {0x83, 0x0c, 0xa6, 0x16, 0xef, 0x51, 0x50, 0x25}};
// {3d6f28e5-28a7-4fd8-bc81-57038f6804d7}
inline constexpr CLSID kCheckVerbClass = {
    0x3d6f28e5, 0x28a7, 0x4fd8, {0xbc, 0x81, 0x57, 0x03, 0x8f, 0x68, 0x04, 0xd7}};

// Whether COM started the program to serve its classes: -Embedding (or
// /Embedding) as its only argument.
bool IsComServerStart(const std::vector<std::string>& commandLine);

// Offers the three classes until the selection dropped on one has been taken and every
// object released, or until no object has come for a while; the window's command
// line for that selection, empty when none came.
std::vector<std::string> ServeVerbSelection();

}  // namespace win32
