// Stands in for Windows PowerShell in a Wine prefix, which has no package support:
// it does what the installer's command asks of Add-AppxPackage and
// Remove-AppxPackage to a registration of its own (HKCU\Software\Quorvel test, value
// Package: the external location), prints what the command's Write-Output would,
// and appends each call's command line and package variables, UTF-8, to
// powershell-calls.txt beside itself, so a test sees what reached PowerShell and how.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/windows/Utf16.h"

namespace {

constexpr wchar_t kKey[] = L"Software\\Quorvel test";

std::wstring Variable(const wchar_t* name) {
    wchar_t value[32768] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 32768);
    return length == 0 || length >= 32768 ? L"" : value;
}

void Note(const std::wstring& line) {
    wchar_t own[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring path = own;
    path = path.substr(0, path.find_last_of(L'\\')) + L"\\powershell-calls.txt";
    FILE* file = _wfopen(path.c_str(), L"ab");
    if (file != nullptr) {
        const std::string bytes = platform::Narrow(line) + "\n";
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

}  // namespace

int wmain() {
    const std::wstring command = GetCommandLineW();
    const std::wstring package = Variable(L"QUORVEL_PACKAGE");
    const std::wstring folder = Variable(L"QUORVEL_FOLDER");
    Note(L"command: " + command);
    Note(L"QUORVEL_PACKAGE=" + package);
    Note(L"QUORVEL_FOLDER=" + folder);
    Note(L"QUORVEL_PUBLISHER=" + Variable(L"QUORVEL_PUBLISHER"));
    if (command.find(L"Remove-AppxPackage") != std::wstring::npos) {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"Package");
    }
    if (command.find(L"Add-AppxPackage") != std::wstring::npos) {
        if (GetFileAttributesW(package.c_str()) == INVALID_FILE_ATTRIBUTES) {
            std::fputs("Add-AppxPackage: no such package\n", stdout);
            return 1;
        }
        RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"Package", REG_SZ, folder.c_str(),
                        static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    }
    // Write-Output 'TEXT'
    const std::wstring output = L"Write-Output '";
    const std::size_t start = command.find(output);
    if (start != std::wstring::npos) {
        const std::size_t from = start + output.size();
        const std::wstring text = command.substr(from, command.find(L'\'', from) - from);
        std::fputs((platform::Narrow(text) + "\n").c_str(), stdout);
    }
    return 0;
}
