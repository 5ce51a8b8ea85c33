#include "cli/FileList.h"

#include <unistd.h>

#include <cerrno>

#include "cli/Printable.h"
#include "cli/Signals.h"
#include "cli/TextFile.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/Translate.h"

namespace cli {

namespace {

constexpr std::size_t kChunk = std::size_t{64} * 1024;

// True when `path` names anything, a final link not followed.
bool NameExists(const std::string& path) {
    platform::FolderHandle folder;
    platform::NameKind kind = platform::NameKind::Missing;
    platform::FileStatus status;
    return folder.Open(platform::DirectoryOf(path)) == 0 &&
           folder.Inspect(path.substr(platform::BaseNameStart(path)), kind, status) == 0 &&
           kind != platform::NameKind::Missing;
}

// Lists written on Windows end their lines in "\r\n": the "\r" is dropped, unless
// a name really ends in one (Linux allows it). When both names exist the line
// could mean either, and which file the user meant is not guessed.
Result<Done> DropLineEnds(std::vector<std::string>& names) {
    for (auto& name : names) {
        if (!name.ends_with('\r')) {
            continue;
        }
        std::string cut = name.substr(0, name.size() - 1);
        if (!NameExists(name)) {
            name = std::move(cut);
        } else if (NameExists(cut)) {
            return UsageError{platform::FormatText(platform::TranslateUsage(
                                                       "文件列表中的行 %s 有歧义：%s 和 %s 都存在"),
                                                   {Quoted(name), Quoted(name), Quoted(cut)}),
                              false};
        }
    }
    // A line of "\r" alone was a blank line.
    std::erase(names, std::string());
    return Done{};
}

UsageError CannotRead(const std::string& name, int error) {
    return {platform::FormatText(platform::TranslateUsage("无法读取文件列表 %s：%s"),
                                 {name, platform::ErrorText(error)}),
            false};
}

}  // namespace

void NameSplitter::Feed(std::string_view bytes, std::vector<std::string>& names) {
    for (auto end = bytes.find(separator_); end != std::string_view::npos;
         end = bytes.find(separator_)) {
        pending_.append(bytes.substr(0, end));
        if (!pending_.empty()) {
            names.push_back(std::move(pending_));
        }
        pending_.clear();
        bytes.remove_prefix(end + 1);
    }
    pending_.append(bytes);
}

void NameSplitter::Finish(std::vector<std::string>& names) {
    if (!pending_.empty()) {
        names.push_back(std::move(pending_));
    }
    pending_.clear();
}

Result<std::vector<std::string>> ReadNameList(const std::string& path, char separator) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? platform::TranslateUsage("标准输入") : Quoted(path);
    platform::File file;
    // A pipe or FIFO may keep us waiting for its writer: a stop signal ends the wait.
    if (const int error = standardInput ? 0 : file.OpenForStreaming(path); error != 0) {
        return CannotRead(name, error);
    }
    // Decoded as a whole: whether the list is UTF-8 shows only at its end.
    std::string list;
    std::string chunk(kChunk, '\0');
    int error = 0;
    for (;;) {
        std::size_t count = 0;
        error = standardInput ? platform::ReadSomeFrom(STDIN_FILENO, chunk.data(), kChunk, count)
                              : file.ReadSome(chunk.data(), kChunk, count);
        if (error == EINTR && !StopFlag().load()) {
            continue;
        }
        if (error != 0 || count == 0) {
            break;
        }
        list.append(chunk.data(), count);
    }
    if (error != 0) {
        return CannotRead(name, error);
    }
    const auto text = DecodeText(list);
    if (!text) {
        return UsageError{
            platform::FormatText(platform::TranslateUsage("无法识别文件列表 %s 的编码%s"),
                                 {name, platform::TranslateUsage(kEncodingsRead)}),
            false};
    }
    std::vector<std::string> names;
    NameSplitter splitter(separator);
    splitter.Feed(*text, names);
    splitter.Finish(names);
    if (separator == '\n') {
        if (auto dropped = DropLineEnds(names); !dropped) {
            return dropped.Error();
        }
    }
    return names;
}

}  // namespace cli
