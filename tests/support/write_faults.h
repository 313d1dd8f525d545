// Every write path against every fault point: each system call of a replacement fails in turn
// (with each error that call can meet), another writer takes or holds the target just before the
// last step, and after each run the folder is checked against one invariant: the operation
// failed with a reason and left every file as it was, with no temporary; or it succeeded and the
// new files are whole.
#pragma once

#include "dump_builder.h"
#include "replace_steps.h"
#include "result.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace korvel::testing {

class TempDir;

// Runs `action` before each step of a replacement while it lives; its answer is the step's
// fault (0 lets the call run).
class StepWatch {
  public:
    explicit StepWatch(std::function<int(const replace::Step&)> action);
    ~StepWatch();
    StepWatch(const StepWatch&) = delete;
    StepWatch& operator=(const StepWatch&) = delete;
};

struct WritePath {
    const char* name;
    std::function<void(const TempDir&)> setUp;
    std::function<Outcome(const TempDir&)> run;
    // The files (names in the folder) a success leaves, each with its new content.
    std::map<std::string, Bytes> written;
    // A file that took one of those names meanwhile stays: the content goes to another name.
    bool neverReplaces = false;
};

// What a run met at its fault point, for the test's messages and counts.
struct FaultRun {
    std::string point;  // "step 4 (rename): error 28"
    bool failed = false;
    std::string problem;  // "" when the invariant held
};

// The steps `path` takes when nothing fails.
std::vector<replace::Call> StepsOf(const WritePath& path);

// Runs the path once for each fault at each of its steps, checking the invariant after each.
std::vector<FaultRun> RunEveryFault(const WritePath& path);

}  // namespace korvel::testing
