// The header reader, check's reader and the decryption behind them, on arbitrary
// file contents. Whatever the bytes, the source stays as it was, no temporary file
// is left, only a whole header with a grade of 1..20 and a flag of 0 or 1 is a
// protected file, check agrees with decryption on it and on its password, and a
// finished decryption holds exactly the bytes after the 34-byte header.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/Encrypt_file.h"
#include "engine/HeadCheck.h"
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

    // check reads the same header, and judges the same bytes held in memory alike.
    CheckedPassword password;
    password.Fault = HeaderPassword("pw", password.Bytes);
    const HeadCheck check = CheckHead(source, &password);
    FILEHEAD head;
    const HeadKind kind = ParseHeader(data, size, head);
    fuzzing::Check(check.Fault == CheckFault::None && check.Kind == kind);
    fuzzing::Check(check.Protected() == protectedFile && head.Mark == job.Head.Mark);
    fuzzing::Check(kind != HeadKind::Empty || size == 0);
    fuzzing::Check(kind != HeadKind::Short || (size < HEAD_SIZE && head.Mark == "DEVAVADU_EN"));
    fuzzing::Check(!CheckSummary(check).empty());
    if (protectedFile) {
        fuzzing::Check(check.Grade == job.Head.Grade &&
                       check.HasPassword == (job.Head.UsePassword == 1) &&
                       check.PasswordMatches.has_value() == check.HasPassword);
    }

    const bool done = job.DecryptFile();
    fuzzing::Check(!done || protectedFile);
    fuzzing::Check(done == check.Opens());
    fuzzing::Check((job.End == JobEnd::WrongPassword) == (check.PasswordMatches == false));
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
