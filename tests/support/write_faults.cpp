#include "write_faults.h"

#include "paths.h"
#include "temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace korvel::testing {

namespace {

namespace fs = std::filesystem;
using replace::Call;

std::unique_ptr<std::function<int(const replace::Step&)>> watching;

int Forward(const replace::Step& step) {
    return (*watching)(step);
}

// What another program does at a step, besides or instead of failing it.
enum class Effect {
    none,
    takeTarget,  // writes a file of its own at the target's name
    holdTarget,  // keeps the target open, sharing nothing (Windows only)
    // ReplaceFileW has moved the replaced file to the backup name before failing.
    replacedToBackup,
};

struct Fault {
    int error;
    Effect effect = Effect::none;
};

const char* CallName(Call call) {
    switch (call) {
        case Call::open:
            return "open";
        case Call::chmod:
            return "chmod";
        case Call::write:
            return "write";
        case Call::sync:
            return "sync";
        case Call::close:
            return "close";
        case Call::link:
            return "link";
        case Call::rename:
            return "rename";
        case Call::replace:
            return "ReplaceFileW";
        case Call::move:
            return "MoveFileExW";
        case Call::remove:
            return "remove";
        case Call::syncFolder:
            return "folder sync";
    }
    return "?";
}

bool Places(Call call) {
    return call == Call::link || call == Call::rename || call == Call::replace ||
           call == Call::move;
}

// The errors each call can meet, from the system's own documentation of it.
std::vector<Fault> FaultsFor(Call call) {
#if defined(_WIN32)
    std::vector<Fault> faults{{ERROR_ACCESS_DENIED}, {ERROR_SHARING_VIOLATION}, {ERROR_DISK_FULL}};
    if (call == Call::replace) {
        faults.insert(faults.end(),
                      {{ERROR_UNABLE_TO_REMOVE_REPLACED},
                       {ERROR_UNABLE_TO_MOVE_REPLACEMENT},
                       // as documented without a backup name: the replaced file
                       // gone, the replacement under its temporary name
                       {ERROR_UNABLE_TO_MOVE_REPLACEMENT, Effect::replacedToBackup},
                       {ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, Effect::replacedToBackup}});
    }
    if (Places(call)) {
        faults.insert(faults.end(), {{0, Effect::takeTarget}, {0, Effect::holdTarget}});
    }
#else
    std::vector<Fault> faults{{EIO}, {ENOSPC}, {EACCES}};
    if (call == Call::link) {
        faults.push_back({EPERM});  // a file system without second names (FAT)
    }
    if (Places(call)) {
        faults.push_back({0, Effect::takeTarget});
    }
#endif
    return faults;
}

std::string Slashed(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The name relative to the folder, or "" when the step is about a name elsewhere.
std::string InFolder(const TempDir& dir, std::string_view name) {
    const std::string folder = Slashed(dir.path()) + "/";
    const std::string full = Slashed(std::string(name));
    return full.rfind(folder, 0) == 0 ? full.substr(folder.size()) : std::string();
}

using Folder = std::map<std::string, Bytes>;

// Every file under the folder with its bytes; a symbolic link as the name it holds.
Folder Snapshot(const TempDir& dir) {
    Folder folder;
    const fs::path root = *NativePathOf(dir.path());
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = Slashed(Utf8Of(it->path().lexically_relative(root)));
        if (it->is_symlink()) {
            const std::string target = Utf8Of(fs::read_symlink(it->path()));
            folder[name] = Bytes(target.begin(), target.end());
        } else if (it->is_regular_file()) {
            folder[name] = ReadFile(Utf8Of(it->path()));
        }
    }
    return folder;
}

bool IsTemporary(const std::string& name) {
    return name.find(".korvel-") != std::string::npos;
}

const Bytes kOtherWriters{'o', 't', 'h', 'e', 'r'};

bool Mentions(const Outcome& result, const std::string& name) {
    return Slashed(result.reason()).find(name) != std::string::npos;
}

// "" when the run kept the promise, otherwise what it broke.
std::string Check(const TempDir& dir, const WritePath& path, const Folder& before,
                  const Folder& others, const Outcome& result, Call faulted) {
    const Folder after = Snapshot(dir);
    Folder unchanged = before;
    for (const auto& [name, bytes] : others) {
        unchanged[name] = bytes;
    }
    std::string problems;
    const auto says = [&problems](const std::string& problem) {
        problems += (problems.empty() ? "" : "; ") + problem;
    };
    const auto holds = [&after](const std::string& name, const Bytes& bytes) {
        const auto found = after.find(name);
        return found != after.end() && found->second == bytes;
    };
    if (!result.ok()) {
        if (result.reason().empty()) {
            says("failed without a reason");
        }
        for (const auto& [name, bytes] : unchanged) {
            if (!holds(name, bytes)) {
                says(name + (after.count(name) != 0 ? " changed" : " is gone"));
            }
        }
        // A file kept aside rather than lost is named in the reason.
        for (const auto& [name, bytes] : after) {
            if (unchanged.count(name) == 0 && !Mentions(result, FileNameOf(name))) {
                says("left " + name + " unnamed");
            }
        }
        return problems;
    }
    Folder expected = unchanged;
    for (const auto& [name, bytes] : path.written) {
        if (path.neverReplaces && others.count(name) != 0) {
            // Another writer's file keeps its name; the new one is under the next free name.
            const auto& newBytes = bytes;  // a structured binding cannot be captured in C++20
            const bool elsewhere = std::any_of(after.begin(), after.end(), [&](const auto& entry) {
                return unchanged.count(entry.first) == 0 && entry.second == newBytes;
            });
            if (!elsewhere) {
                says("the new " + name + " is nowhere");
            }
            continue;
        }
        if (!holds(name, bytes)) {
            says(name + " is not whole");
        }
        expected[name] = bytes;
    }
    for (const auto& [name, bytes] : expected) {
        if (path.written.count(name) == 0 && !holds(name, bytes)) {
            says(name + (after.count(name) != 0 ? " changed" : " is gone"));
        }
    }
    for (const auto& [name, bytes] : after) {
        // A kept copy whose removal failed is the one thing a success may leave.
        if (IsTemporary(name) && faulted != Call::remove) {
            says("left " + name);
        }
    }
    return problems;
}

struct Recorded {
    Call call;
    std::string name;  // in the folder
};

std::vector<Recorded> Record(const WritePath& path) {
    TempDir dir;
    path.setUp(dir);
    std::vector<Recorded> steps;
    StepWatch watch([&](const replace::Step& step) {
        steps.push_back({step.call, InFolder(dir, step.name)});
        return 0;
    });
    const Outcome result = path.run(dir);
    (void)result;
    return steps;
}

// Keeps a file open sharing nothing, as an editor or a virus scanner may.
class Holder {
  public:
    void Hold(std::string_view name) {
#if defined(_WIN32)
        const auto native = NativePathOf(std::string(name));
        handle_ = ::CreateFileW(native->c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
#else
        (void)name;
#endif
    }
    ~Holder() {
#if defined(_WIN32)
        if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
        }
#endif
    }

  private:
#if defined(_WIN32)
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#endif
};

int MoveToBackup(const replace::Step& step) {
#if defined(_WIN32)
    const auto from = NativePathOf(std::string(step.name));
    const auto to = NativePathOf(std::string(step.backup));
    ::MoveFileExW(from->c_str(), to->c_str(), 0);
#else
    (void)step;
#endif
    return 0;
}

}  // namespace

StepWatch::StepWatch(std::function<int(const replace::Step&)> action) {
    watching = std::make_unique<std::function<int(const replace::Step&)>>(std::move(action));
    replace::faultHook = Forward;
}

StepWatch::~StepWatch() {
    replace::faultHook = nullptr;
    watching.reset();
}

std::vector<replace::Call> StepsOf(const WritePath& path) {
    std::vector<replace::Call> calls;
    for (const Recorded& step : Record(path)) {
        calls.push_back(step.call);
    }
    return calls;
}

std::vector<FaultRun> RunEveryFault(const WritePath& path) {
    const std::vector<Recorded> steps = Record(path);
    std::vector<FaultRun> runs;
    // The first run meets no fault and must succeed.
    for (std::size_t n = 0; n <= steps.size(); ++n) {
        const std::vector<Fault> faults =
            n == steps.size() ? std::vector<Fault>{{0}} : FaultsFor(steps[n].call);
        for (const Fault& fault : faults) {
            const bool onTarget = n < steps.size() && path.written.count(steps[n].name) != 0;
            if ((fault.effect == Effect::takeTarget || fault.effect == Effect::holdTarget) &&
                !onTarget) {
                continue;
            }
#if defined(__EMSCRIPTEN__)
            // The browser's files have no second names, so a new file is looked for just before
            // its rename; on the page's one thread no other writer can come in between.
            if (fault.effect == Effect::takeTarget && path.neverReplaces &&
                steps[n].call == replace::Call::rename) {
                continue;
            }
#endif
            TempDir dir;
            path.setUp(dir);
            const Folder before = Snapshot(dir);
            Folder others;
            Outcome result;
            {
                Holder holder;
                std::size_t at = 0;
                StepWatch watch([&](const replace::Step& step) {
                    if (at++ != n) {
                        return 0;
                    }
                    switch (fault.effect) {
                        case Effect::takeTarget:
                            WriteFile(std::string(step.name), kOtherWriters);
                            others[InFolder(dir, step.name)] = kOtherWriters;
                            break;
                        case Effect::holdTarget:
                            holder.Hold(step.name);
                            break;
                        case Effect::replacedToBackup:
                            MoveToBackup(step);
                            break;
                        case Effect::none:
                            break;
                    }
                    return fault.error;
                });
                result = path.run(dir);
            }
            FaultRun run;
            run.point = n == steps.size()
                            ? std::string("no fault")
                            : "step " + std::to_string(n + 1) + " (" + CallName(steps[n].call) +
                                  " " + steps[n].name + "): " + std::to_string(fault.error) +
                                  (fault.effect == Effect::takeTarget   ? ", taken"
                                   : fault.effect == Effect::holdTarget ? ", held"
                                   : fault.effect == Effect::replacedToBackup
                                       ? ", replaced file moved to the backup"
                                       : "");
            run.failed = !result.ok();
            run.problem = Check(dir, path, before, others, result,
                                n == steps.size() ? Call::open : steps[n].call);
            if (n == steps.size() && run.failed) {
                run.problem += "failed with no fault: " + result.reason();
            }
            runs.push_back(std::move(run));
        }
    }
    return runs;
}

}  // namespace korvel::testing
