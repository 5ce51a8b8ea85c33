// Power cuts under the real quorvel-cli. A run is recorded on a disk whose cache
// loses whatever was not flushed (tests/support/volatile_disk.cpp); then, for a cut
// before each of its operations and each policy of what had reached the disk
// (tests/support/PowerCut.h), the disk's state must keep the program's promises:
// every source holds its original or, in place, its whole result; a result name
// holds nothing or the whole result; every file reported 完成 before the cut is
// done; an older result sent to the trash is under its name or in the trash with
// its record; nothing else is left but a .tmp (and, where the file system has no
// hard links, the empty file reserving the result's name beside it). Each distinct
// state is then mounted and the same command run again: it names every leftover
// and leaves every file as it was, doing only the files not yet done.
//
// make test runs the first two policies; QUORVEL_POWER_CUT=every (make powercut)
// runs every policy, the chosen points of the third at every cut.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/Encrypt_file.h"
#include "tests/support/CliRun.h"
#include "tests/support/PowerCut.h"
#include "tests/support/ProtectedFile.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VolatileDisk.h"
#include "tests/support/VolatileDiskMount.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CutPolicy;
using testing_support::Disk;
using testing_support::DiskNode;
using testing_support::DiskOp;
using testing_support::DiskOpKind;
using testing_support::DiskTrace;
using testing_support::HeadText;
using testing_support::PatternBytes;
using testing_support::PowerCut;
using testing_support::ProtectedBytes;
using testing_support::ReadFileBytes;
using testing_support::SurvivingState;
using testing_support::VolatileDiskMount;
using testing_support::WriteFileBytes;

enum class Shape { OneFile, Group };

struct Case {
    const char* name;
    std::int32_t operation;
    bool replace;
    Shape shape;
    // The one file's plain size.
    std::size_t size;
    bool links;
    // The item whose result's name holds an older result, which goes to the trash.
    const char* olderResultOf = nullptr;
};

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// One source of the run and what it must become.
struct Item {
    std::string original;
    std::string result;
    std::string resultName;
};

// What a run was given and must end with.
struct Expected {
    std::vector<std::string> list;
    std::map<std::string, Item> items;
    // An older result under a result's name, which goes to the trash.
    std::string olderName;
    std::string olderBytes;
    bool replace = false;
    bool links = true;
};

constexpr char kTrash[] = ".Trash-0";

std::string Protect(const std::string& plain) {
    return ProtectedBytes(HeadText("09", '0', ""), plain, 9);
}

std::string ResultNameOf(const std::string& name, std::int32_t operation, bool replace) {
    if (replace) {
        return name;
    }
    const auto dot = name.rfind('.');
    return name.substr(0, dot) + (operation == OP_ENCRYPT ? "_加密" : "_解密") + name.substr(dot);
}

Expected ExpectedOf(const Case& c) {
    Expected expected;
    expected.replace = c.replace;
    expected.links = c.links;
    const auto add = [&](const std::string& name, const std::string& plain) {
        const bool encrypt = c.operation == OP_ENCRYPT;
        expected.items[name] = {encrypt ? plain : Protect(plain), encrypt ? Protect(plain) : plain,
                                ResultNameOf(name, c.operation, c.replace)};
        expected.list.push_back(name);
    };
    if (c.olderResultOf != nullptr) {
        expected.olderName = ResultNameOf(c.olderResultOf, c.operation, c.replace);
        expected.olderBytes = c.operation == OP_ENCRYPT
                                  ? ProtectedBytes(HeadText("03", '0', ""), "a colleague's", 3)
                                  : "an edited copy\n";
    }
    if (c.shape == Shape::OneFile) {
        add("report.txt", PatternBytes(c.size));
        return expected;
    }
    for (int i = 1; i <= 50; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%02d.txt", i);
        // Sizes from empty to a few kilobytes, each file its own bytes.
        add(name, std::string(name) + PatternBytes(static_cast<std::size_t>((i * 397) % 4000)));
        if (i == 30) {
            expected.list.emplace_back("f07.txt");  // named twice
        }
    }
    return expected;
}

std::string Describe(const DiskOp& op) {
    static const char* const kKinds[] = {"create",   "mkdir",       "remove", "rename", "link",
                                         "write",    "truncate",    "chmod",  "chown",  "set times",
                                         "setxattr", "removexattr", "fsync"};
    std::string text = kKinds[static_cast<int>(op.Kind)];
    if (!op.Name.empty()) {
        text += " " + op.Name;
    }
    if (!op.ToName.empty()) {
        text += " -> " + op.ToName;
    }
    if (op.Kind == DiskOpKind::Write) {
        text += " of " + std::to_string(op.Data.size()) + " bytes";
    }
    return text + " (node " + std::to_string(op.Node) + ")";
}

// The result lines printed so far, by item: "NAME: SUMMARY ---耗时 N 秒".
std::multimap<std::string, std::string> ReportedLines(const std::string& out) {
    std::multimap<std::string, std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = out.find('\n'); end != std::string::npos;
         start = end + 1, end = out.find('\n', start)) {
        const std::string line = out.substr(start, end - start);
        const auto colon = line.find(": ");
        const auto summary = testing_support::ResultSummary(line);
        if (colon != std::string::npos && summary) {
            lines.emplace(line.substr(0, colon), *summary);
        }
    }
    return lines;
}

const DiskNode* FileIn(const SurvivingState& state, const std::string& path) {
    const auto found = state.find(path);
    return found == state.end() || found->second.Node->Folder ? nullptr : found->second.Node.get();
}

const DiskNode* FileIn(const Disk& disk, const std::string& path) {
    const DiskNode* node = disk.Node(disk.Find("/" + path));
    return node == nullptr || node->Folder ? nullptr : node;
}

std::string Size(const DiskNode* file) {
    return file == nullptr ? "nothing" : std::to_string(file->Data.size()) + " bytes";
}

// True when the trash holds `bytes` with the record that restores it.
template <typename State>
bool TrashHolds(const State& state, const std::vector<std::string>& paths,
                const std::string& bytes) {
    const std::string files = std::string(kTrash) + "/files/";
    for (const auto& path : paths) {
        if (!path.starts_with(files)) {
            continue;
        }
        const DiskNode* file = FileIn(state, path);
        const std::string record =
            std::string(kTrash) + "/info/" + path.substr(files.size()) + ".trashinfo";
        const DiskNode* info = FileIn(state, record);
        if (file != nullptr && file->Data == bytes && info != nullptr &&
            info->Data.starts_with("[Trash Info]\nPath=")) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> PathsOf(const SurvivingState& state) {
    std::vector<std::string> paths;
    for (const auto& [path, file] : state) {
        paths.push_back(path);
    }
    return paths;
}

// Every path under the root of `disk`.
std::vector<std::string> PathsOf(const Disk& disk) {
    std::vector<std::string> paths;
    std::vector<std::pair<std::string, testing_support::NodeId>> folders = {
        {"", testing_support::kRootNode}};
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const auto [prefix, id] = folders[i];
        for (const auto& [name, child] : disk.Node(id)->Entries) {
            const std::string path = prefix.empty() ? name : prefix + "/" + name;
            paths.push_back(path);
            if (disk.Node(child)->Folder) {
                folders.emplace_back(path, child);
            }
        }
    }
    return paths;
}

std::string Work(const std::string& name) {
    return "work/" + name;
}

// What a cut left, against the promises; each finding names where and what.
class StateCheck {
  public:
    StateCheck(const Expected& expected, std::vector<std::string>& findings)
        : expected_(expected), findings_(findings) {}

    void Check(const SurvivingState& state, const std::set<std::string>& done,
               const std::string& where) {
        const auto fail = [&](const std::string& what) {
            findings_.push_back(where + ": " + what);
        };
        std::set<std::string> allowed = {"out", "work", kTrash, std::string(kTrash) + "/files",
                                         std::string(kTrash) + "/info"};
        for (const auto& [name, item] : expected_.items) {
            allowed.insert({Work(name), Work(item.resultName), Work(name + ".tmp")});
            const DiskNode* source = FileIn(state, Work(name));
            const DiskNode* result = FileIn(state, Work(item.resultName));
            if (source == nullptr) {
                fail(name + " is gone");
            } else if (source->Data != item.original &&
                       (!expected_.replace || source->Data != item.result)) {
                fail(name + " holds " + Size(source) + ", neither its original bytes" +
                     (expected_.replace ? " nor its whole result" : ""));
            }
            if (!expected_.replace && result != nullptr && result->Data != item.result &&
                !(item.resultName == expected_.olderName && result->Data == expected_.olderBytes) &&
                !IsReservation(state, name, item)) {
                fail(item.resultName + " holds " + Size(result) + ", not the whole result of " +
                     name);
            }
            const DiskNode* finished = expected_.replace ? source : result;
            if (done.contains(name) && (finished == nullptr || finished->Data != item.result)) {
                fail(name + " was reported 完成 before the cut, but " + item.resultName +
                     " holds " + Size(finished) + ", not its whole result");
            }
        }
        const std::vector<std::string> paths = PathsOf(state);
        if (!expected_.olderName.empty()) {
            const DiskNode* older = FileIn(state, Work(expected_.olderName));
            if (!(older != nullptr && older->Data == expected_.olderBytes) &&
                !TrashHolds(state, paths, expected_.olderBytes)) {
                fail("the older " + expected_.olderName +
                     " is gone: neither under its name nor in the trash with its record");
            }
        }
        for (const auto& path : paths) {
            const bool trashed = path.starts_with(std::string(kTrash) + "/files/");
            const bool record =
                path.starts_with(std::string(kTrash) + "/info/") && path.ends_with(".trashinfo");
            if (trashed && FileIn(state, path) != nullptr &&
                FileIn(state, path)->Data != expected_.olderBytes) {
                fail(path + " went to the trash");
            } else if (!allowed.contains(path) && !trashed && !record) {
                fail(path + " is left over");
            }
        }
    }

    // An empty file under a result's name beside the .tmp: the reservation of a file
    // system without hard links.
    bool IsReservation(const SurvivingState& state, const std::string& name,
                       const Item& item) const {
        const DiskNode* result = FileIn(state, Work(item.resultName));
        return !expected_.links && !expected_.replace && result != nullptr &&
               result->Data.empty() && !item.result.empty() &&
               FileIn(state, Work(name + ".tmp")) != nullptr;
    }

    // The same command again on what the cut left: `lines` its results, `after` the disk.
    void CheckNextRun(const SurvivingState& before, const Disk& after,
                      const std::multimap<std::string, std::string>& lines,
                      const std::string& where) {
        const auto fail = [&](const std::string& what) {
            findings_.push_back(where + ", the next run: " + what);
        };
        // The names a file not yet done may now hold its result under.
        std::map<std::string, const Item*> mayChange;
        std::set<std::string> names;
        for (const auto& [name, item] : expected_.items) {
            names.insert({Work(name), Work(item.resultName)});
            const bool temp = FileIn(before, Work(name + ".tmp")) != nullptr;
            const bool reserved = IsReservation(before, name, item);
            if (temp) {
                names.insert(Work(name + ".tmp"));
            }
            const auto line = lines.find(name);
            if (line == lines.end()) {
                fail("no line for " + name);
                continue;
            }
            // Refused for the first leftover it meets: an encryption checks the
            // result's name first, a decryption meets the .tmp first.
            if ((temp && line->second.find(name + ".tmp") == std::string::npos) &&
                (!reserved || line->second.find(item.resultName) == std::string::npos)) {
                fail(name + ": \"" + line->second + "\" names no leftover");
            }
            if (temp || reserved) {
                continue;
            }
            const std::string finalName = expected_.replace ? name : item.resultName;
            const DiskNode* finished = FileIn(after, Work(finalName));
            if (finished == nullptr || finished->Data != item.result) {
                fail(finalName + " holds " + Size(finished) + ", not the whole result (\"" +
                     line->second + "\")");
            }
            mayChange[Work(finalName)] = &item;
        }
        const std::vector<std::string> afterPaths = PathsOf(after);
        for (const auto& [path, file] : before) {
            if (file.Node->Folder || path == "out") {
                continue;
            }
            const DiskNode* now = FileIn(after, path);
            const bool older =
                path == Work(expected_.olderName) && file.Node->Data == expected_.olderBytes;
            if (now != nullptr && now->Data == file.Node->Data) {
                continue;
            }
            if (older && TrashHolds(after, afterPaths, expected_.olderBytes)) {
                continue;
            }
            if (const auto done = mayChange.find(path); done != mayChange.end() &&
                                                        expected_.replace &&
                                                        file.Node->Data == done->second->original) {
                continue;
            }
            fail(path + " held " + Size(file.Node.get()) + ", now " + Size(now));
        }
        for (const auto& path : afterPaths) {
            if (path.starts_with("work/") && !names.contains(path)) {
                fail(path + " was left");
            }
        }
    }

  private:
    const Expected& expected_;
    std::vector<std::string>& findings_;
};

// States the next run treats alike: the same names, the same bytes but in the
// temporary files, which it only finds in its way.
class NextRunKeys {
  public:
    std::string Of(const SurvivingState& state) {
        std::string key;
        for (const auto& [path, file] : state) {
            if (path == "out") {
                continue;  // what the run had printed
            }
            key += path;
            if (!file.Node->Folder && !(path.starts_with("work/") && path.ends_with(".tmp"))) {
                key += '=';
                key += std::to_string(HashOf(file.Node));
            }
            key.push_back('\n');
        }
        return key;
    }

  private:
    // Each flushed version of a file is hashed once; holding it keeps its address
    // from being reused by another.
    std::size_t HashOf(const std::shared_ptr<const DiskNode>& node) {
        const auto [known, added] = hashes_.try_emplace(node, 0);
        if (added) {
            known->second = std::hash<std::string>{}(node->Data);
        }
        return known->second;
    }

    std::map<std::shared_ptr<const DiskNode>, std::size_t> hashes_;
};

// The program ended by itself, every file done or refused, and no sanitizer
// reported on it.
bool Finished(const testing_support::RunResult& run) {
    return (run.exitCode == 0 || run.exitCode == 1) &&
           run.err.find("Sanitizer") == std::string::npos &&
           run.err.find("runtime error") == std::string::npos;
}

std::vector<CutPolicy> Policies() {
    const char* every = std::getenv("QUORVEL_POWER_CUT");
    if (every != nullptr && std::string(every) == "every") {
        return {CutPolicy::Flushed, CutPolicy::AllNames, CutPolicy::NamesUpToPoint};
    }
    return {CutPolicy::Flushed, CutPolicy::AllNames};
}

struct SweepCount {
    std::size_t cutPoints = 0;
    std::size_t statesChecked = 0;
    std::size_t nextRuns = 0;
};

class PowerCutSweep : public testing_support::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        if (!testing_support::FuseAvailable()) {
            GTEST_SKIP() << "/dev/fuse is not available: no FUSE file system can be mounted";
        }
    }

    std::vector<std::string> Arguments(const Case& c, const Expected& expected) const {
        std::vector<std::string> args = {c.operation == OP_ENCRYPT ? "encrypt" : "decrypt"};
        if (c.replace) {
            args.emplace_back("--replace");
        }
        args.insert(args.end(), {"--log", Path("cli.log")});
        args.insert(args.end(), expected.list.begin(), expected.list.end());
        return args;
    }

    // Runs the command on a fresh disk holding `image`'s files in work/, its
    // results written into the disk's /out; the disk's record.
    DiskTrace Record(const Case& c, const Expected& expected, bool flushLeftOut) {
        const std::string image = Path("image");
        fs::remove_all(image);
        fs::create_directories(image + "/work");
        for (const auto& [name, item] : expected.items) {
            WriteFileBytes(image + "/work/" + name, item.original);
        }
        if (!expected.olderName.empty()) {
            WriteFileBytes(image + "/work/" + expected.olderName, expected.olderBytes);
        }
        {
            VolatileDiskMount mount(image, Path("mnt"), Path("trace"), c.links);
            EXPECT_TRUE(mount.Mounted()) << mount.Reason();
            if (!mount.Mounted()) {
                return {};
            }
            work_ = Path("mnt/work");
            outPath_ = Path("mnt/out");
            if (flushLeftOut) {
                prepareChild_ = [] { return ::setenv("QUORVEL_TEST_FLUSH_LEFT_OUT", "1", 1) == 0; };
            }
            const auto run = Cli(Arguments(c, expected));
            prepareChild_ = nullptr;
            outPath_.clear();
            EXPECT_TRUE(Finished(run)) << run.err;
            EXPECT_TRUE(mount.Unmount()) << mount.Reason();
        }
        return testing_support::ParseTrace(ReadFileBytes(Path("trace")));
    }

    // The same command on a disk that starts as `state`; the disk after it and its lines.
    Disk NextRun(const Case& c, const Expected& expected, const SurvivingState& state,
                 std::multimap<std::string, std::string>& lines) {
        const std::string image = Path("next");
        fs::remove_all(image);
        fs::create_directories(image);
        if (const int error = testing_support::WriteState(state, image); error != 0) {
            ADD_FAILURE() << "the state could not be written: " << platform::ErrorText(error);
            return {};
        }
        VolatileDiskMount mount(image, Path("mnt"), Path("next-trace"), c.links);
        if (!mount.Mounted()) {
            ADD_FAILURE() << mount.Reason();
            return {};
        }
        work_ = Path("mnt/work");
        const auto run = Cli(Arguments(c, expected));
        EXPECT_TRUE(Finished(run)) << run.err;
        lines = ReportedLines(run.out);
        EXPECT_TRUE(mount.Unmount()) << mount.Reason();
        const DiskTrace trace = testing_support::ParseTrace(ReadFileBytes(Path("next-trace")));
        Disk after = trace.Start;
        for (const auto& op : trace.Ops) {
            after.Apply(op);
        }
        return after;
    }

    // Every cut of the recorded run under every policy; what breaks a promise.
    std::vector<std::string> Sweep(const Case& c, const Expected& expected, const DiskTrace& trace,
                                   SweepCount& count) {
        std::vector<std::string> findings;
        StateCheck check(expected, findings);
        std::map<std::string, std::pair<SurvivingState, std::string>> distinct;
        NextRunKeys keys;
        PowerCut cut(trace);
        const std::size_t total = trace.Ops.size();
        for (std::size_t k = 0; k <= total; ++k) {
            cut.AdvanceTo(k);
            ++count.cutPoints;
            std::set<std::string> done;
            const DiskNode* out = cut.Live().Node(cut.Live().Find("/out"));
            for (const auto& [name, summary] : ReportedLines(out == nullptr ? "" : out->Data)) {
                if (summary.starts_with(SUMMARY_DONE)) {
                    done.insert(name);
                }
            }
            const std::string at =
                k < total ? "cut before operation " + std::to_string(k + 1) + " of " +
                                std::to_string(total) + " (" + Describe(trace.Ops[k]) + ")"
                          : "cut after the run's " + std::to_string(total) + " operations";
            for (const CutPolicy policy : Policies()) {
                const std::vector<std::size_t> points = policy == CutPolicy::NamesUpToPoint
                                                            ? cut.Points()
                                                            : std::vector<std::size_t>{k};
                for (const std::size_t point : points) {
                    SurvivingState state = cut.State(policy, point);
                    std::string where = at + ", " + testing_support::PolicyName(policy);
                    if (policy == CutPolicy::NamesUpToPoint) {
                        where += " (those before operation " + std::to_string(point + 1) + ")";
                    }
                    check.Check(state, done, where);
                    ++count.statesChecked;
                    std::string key = keys.Of(state);
                    distinct.try_emplace(std::move(key), std::move(state), where);
                }
            }
        }
        for (const auto& [key, state] : distinct) {
            std::multimap<std::string, std::string> lines;
            const Disk after = NextRun(c, expected, state.first, lines);
            check.CheckNextRun(state.first, after, lines, state.second);
            ++count.nextRuns;
        }
        return findings;
    }
};

class PowerCutTest : public PowerCutSweep, public testing::WithParamInterface<Case> {};

std::string FirstOf(const std::vector<std::string>& findings) {
    std::string text;
    for (std::size_t i = 0; i < findings.size() && i < 20; ++i) {
        text += "\n  " + findings[i];
    }
    return text;
}

TEST_P(PowerCutTest, EveryCutKeepsThePromise) {
    const Case& c = GetParam();
    const Expected expected = ExpectedOf(c);
    const DiskTrace trace = Record(c, expected, false);
    ASSERT_FALSE(trace.Ops.empty());
    SweepCount count;
    const std::vector<std::string> findings = Sweep(c, expected, trace, count);
    EXPECT_TRUE(findings.empty()) << findings.size()
                                  << " broken promises, the first:" << FirstOf(findings);
    std::printf(
        "[ power cut ] %s: %zu operations, %zu cut points, %zu states checked, %zu next runs\n",
        c.name, trace.Ops.size(), count.cutPoints, count.statesChecked, count.nextRuns);
}

const Case kCases[] = {
    {"encrypt_beside_one_block", OP_ENCRYPT, false, Shape::OneFile, 4000, true},
    {"encrypt_in_place_one_block", OP_ENCRYPT, true, Shape::OneFile, 4000, true},
    {"decrypt_beside_one_block", OP_DECRYPT, false, Shape::OneFile, 4000, true},
    {"decrypt_in_place_one_block", OP_DECRYPT, true, Shape::OneFile, 4000, true},
    {"encrypt_beside_three_blocks", OP_ENCRYPT, false, Shape::OneFile, 2 * BLOCK_SIZE + 100, true},
    {"encrypt_in_place_three_blocks", OP_ENCRYPT, true, Shape::OneFile, 2 * BLOCK_SIZE + 100, true},
    {"decrypt_beside_three_blocks", OP_DECRYPT, false, Shape::OneFile, 2 * BLOCK_SIZE + 100, true},
    {"decrypt_in_place_three_blocks", OP_DECRYPT, true, Shape::OneFile, 2 * BLOCK_SIZE + 100, true},
    // The first file a trash takes on this disk: the trash's folders are made then.
    {"encrypt_beside_over_an_older_result", OP_ENCRYPT, false, Shape::OneFile, 4000, true,
     "report.txt"},
    {"decrypt_beside_over_an_older_result", OP_DECRYPT, false, Shape::OneFile, 4000, true,
     "report.txt"},
    {"group_beside", OP_ENCRYPT, false, Shape::Group, 0, true, "f13.txt"},
    {"group_in_place", OP_ENCRYPT, true, Shape::Group, 0, true},
    {"encrypt_beside_one_block_no_links", OP_ENCRYPT, false, Shape::OneFile, 4000, false},
    {"encrypt_in_place_one_block_no_links", OP_ENCRYPT, true, Shape::OneFile, 4000, false},
    {"decrypt_beside_one_block_no_links", OP_DECRYPT, false, Shape::OneFile, 4000, false},
    {"decrypt_in_place_one_block_no_links", OP_DECRYPT, true, Shape::OneFile, 4000, false},
    {"encrypt_beside_three_blocks_no_links", OP_ENCRYPT, false, Shape::OneFile,
     2 * BLOCK_SIZE + 100, false},
    {"encrypt_in_place_three_blocks_no_links", OP_ENCRYPT, true, Shape::OneFile,
     2 * BLOCK_SIZE + 100, false},
    {"decrypt_beside_three_blocks_no_links", OP_DECRYPT, false, Shape::OneFile,
     2 * BLOCK_SIZE + 100, false},
    {"decrypt_in_place_three_blocks_no_links", OP_DECRYPT, true, Shape::OneFile,
     2 * BLOCK_SIZE + 100, false},
    {"encrypt_beside_over_an_older_result_no_links", OP_ENCRYPT, false, Shape::OneFile, 4000, false,
     "report.txt"},
    {"decrypt_beside_over_an_older_result_no_links", OP_DECRYPT, false, Shape::OneFile, 4000, false,
     "report.txt"},
    {"group_beside_no_links", OP_ENCRYPT, false, Shape::Group, 0, false, "f13.txt"},
    {"group_in_place_no_links", OP_ENCRYPT, true, Shape::Group, 0, false},
};
INSTANTIATE_TEST_SUITE_P(Runs, PowerCutTest, testing::ValuesIn(kCases), CaseName);

// The sweep has teeth: with the temporary file's flush taken out of the job, a
// cut finds a result that took its name without its bytes, and says where.
TEST_F(PowerCutSweep, FindsAResultThatWasNeverFlushed) {
    const Case c{"encrypt_beside_flush_left_out", OP_ENCRYPT, false, Shape::OneFile, 4000, true};
    const Expected expected = ExpectedOf(c);
    const DiskTrace trace = Record(c, expected, true);
    ASSERT_FALSE(trace.Ops.empty());
    SweepCount count;
    const std::vector<std::string> findings = Sweep(c, expected, trace, count);
    ASSERT_FALSE(findings.empty());
    EXPECT_NE(findings.front().find("cut before operation "), std::string::npos)
        << findings.front();
    EXPECT_NE(findings.front().find("report_加密.txt holds 0 bytes"), std::string::npos)
        << findings.front();
}

}  // namespace
