#pragma once
#include <memory>

#include "engine/System/WorkTeam.h"

namespace EngineCore {

// A work team kept from one loop to the next, so that its helpers are started once and not
// for every loop. A team at least as big as asked serves as it is (chunks, not threads, bound
// the work). A team is made again only for a size bigger than any asked of it before: one
// that came out short (its helpers could not all start) is kept at the size it reached, so a
// machine short of threads does not pay for stopping and starting helpers at every loop.
//
// One thread at a time uses it, as a WorkTeam.
class KeptWorkTeam {
public:
    KeptWorkTeam();
    explicit KeptWorkTeam(WorkTeam::Starter start);

    // The team for a loop that can use `threads` threads, the caller included.
    WorkTeam& Team(unsigned threads);

private:
    WorkTeam::Starter _start;
    std::unique_ptr<WorkTeam> _team;
    // The biggest size asked for since the team was made.
    unsigned _asked = 0;
};

}  // namespace EngineCore
