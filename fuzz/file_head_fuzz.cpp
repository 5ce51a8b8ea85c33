// The header reader and the decryption behind it, on arbitrary file contents.
// Whatever the bytes, the source stays as it was, no temporary file is left, only
// a whole header with a grade of 1..20 and a flag of 0 or 1 is a protected file,
// and a finished decryption holds exactly the bytes after the 34-byte header.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/Encrypt_file.h"
#include "fuzz/FuzzScratch.h"

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source = fuzzing::ScratchDir() + "/f";
    const std::string result = fuzzing::ScratchDir() + "/f_解密";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::filesystem::remove(result);
    std::ofstream(source, std::ios::binary | std::ios::trunc) << bytes;

    GUARD_FILE job;
    job.FileName = source;
    job.Operation = OP_DECRYPT;
    job.UsePassword = 1;
    job.Password = std::make_shared<const platform::Secret>(std::string("pw"));
    const bool protectedFile = job.ReadFileHead();
    fuzzing::Check(!protectedFile || (job.Head.Mark == "DEVAVADU_EN" && size >= HEAD_SIZE &&
                                      job.Head.Grade >= MIN_GRADE && job.Head.Grade <= MAX_GRADE &&
                                      (job.Head.UsePassword == 0 || job.Head.UsePassword == 1)));
    fuzzing::Check(job.Head.Password.Text().size() <= PASSWORD_SIZE);

    const bool done = job.DecryptFile();
    fuzzing::Check(!done || protectedFile);
    fuzzing::Check(!std::filesystem::exists(source + ".tmp"));
    fuzzing::Check(Read(source) == bytes);
    if (done) {
        fuzzing::Check(job.Summary == SUMMARY_DONE);
        fuzzing::Check(Read(result).size() == size - HEAD_SIZE);
    } else {
        fuzzing::Check(!job.Summary.empty() && !std::filesystem::exists(result));
    }
    return 0;
}
