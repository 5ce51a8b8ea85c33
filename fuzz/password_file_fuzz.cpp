// Password files with arbitrary contents: the password is the first line without
// its line end, and a password the checks accept always opens what it locked,
// trailing blanks, zero bytes and Chinese characters included.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "cli/PasswordInput.h"
#include "cli/TextFile.h"
#include "engine/Encrypt_file.h"
#include "fuzz/FuzzScratch.h"

namespace {

// Longest first line, with its line end, the reader takes in: room for a
// byte-order mark and 4096 UTF-16 units.
constexpr std::size_t kLongestFirstLine = 2 * 4096 + 2;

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
    job.Password = std::make_shared<const platform::Secret>(std::string(password));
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

    const auto result = cli::ReadPasswordFile(path);
    if (!result) {
        fuzzing::Check(!result.Error().Message.empty());
    }
    // Plain UTF-8 without a byte-order mark: the password is the first line, without
    // its line end, unless that line runs far past any password.
    const auto newline = bytes.find('\n');
    const std::string first = bytes.substr(0, newline == std::string::npos ? newline : newline + 1);
    const bool plain = !first.empty() && cli::IsUtf8(first) && !first.starts_with("\xEF\xBB\xBF") &&
                       cli::LineUnitsOf(first) == cli::LineUnits::Bytes;
    if (!plain) {
        return 0;
    }
    if (first.size() > kLongestFirstLine) {
        fuzzing::Check(!result);
        return 0;
    }
    fuzzing::Check(static_cast<bool>(result));
    std::string line = bytes.substr(0, newline);
    if (newline != std::string::npos && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    fuzzing::Check(result->Text() == line);

    if (cli::CheckPassword(*result)) {
        fuzzing::Check(RoundTrips(result->Text()));
    }
    return 0;
}
