// `SceneFileCheck`: every scene file and template file of the game checked at once, for designers
// and CI (`game --check`). Each file is read and checked as a load would (SceneBuilder.h), and
// its objects are built as dormant templates in a world of the check's own, never woken, so the
// components' data checks (SceneChecks.h) run too; then the world goes. Every problem of every
// file is reported, errors and warnings alike, each with the file, line and column.
#pragma once

#include <ostream>
#include <vector>

#include "Platform/Core/Result.h"

namespace platform {

class SceneFileCheck {
public:
    struct Report {
        int scenes = 0;
        int templates = 0;
        std::vector<DataError> errors;
        std::vector<DataError> warnings;
        bool clean() const { return errors.empty() && warnings.empty(); }
    };

    // The scenes given as text (files and registered texts; scenes built in code have no data)
    // and every template there is.
    static Report CheckAll();
    // Prints every problem, one a line, then a summary line; returns the exit code: 0 when there
    // was none, 1 otherwise.
    static int Print(const Report& report, std::ostream& out);
};

}  // namespace platform
