// Password files with arbitrary contents: the password is the first line without
// its line end, and a password the checks accept always opens what it locked,
// trailing blanks, zero bytes and Chinese characters included.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cli/PasswordInput.h"
#include "engine/Encrypt_file.h"
#include "fuzz/FuzzScratch.h"

namespace {

// Longest first line the reader keeps.
constexpr std::size_t kMaxLine = 4096;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool RoundTrips(const std::string& password) {
    const std::string plain = fuzzing::ScratchDir() + "/plain";
    const std::string locked = fuzzing::ScratchDir() + "/plain_加密";
    const std::string opened = fuzzing::ScratchDir() + "/plain_加密_解密";
    std::filesystem::remove(locked);
    std::filesystem::remove(opened);
    std::ofstream(plain, std::ios::binary | std::ios::trunc) << "the body";

    GUARD_FILE job;
    job.FileName = plain;
    job.Operation = OP_ENCRYPT;
    job.Grade = 7;
    job.UsePassword = 1;
    job.Password = password;
    if (!job.EncryptFile()) {
        return false;
    }
    job.FileName = locked;
    job.Operation = OP_DECRYPT;
    return job.DecryptFile() && Read(opened) == "the body";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::ScratchDir() + "/pw";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    const cli::PasswordResult result = cli::ReadPasswordFile(path);
    if (bytes.empty()) {
        fuzzing::Check(!result.password && !result.error.empty());
        return 0;
    }
    fuzzing::Check(result.password.has_value());
    const auto newline = bytes.find('\n');
    std::string line = bytes.substr(0, std::min(newline, kMaxLine));
    if (newline != std::string::npos && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    fuzzing::Check(*result.password == line);

    if (!cli::CheckPassword(*result.password)) {
        fuzzing::Check(RoundTrips(*result.password));
    }
    return 0;
}
