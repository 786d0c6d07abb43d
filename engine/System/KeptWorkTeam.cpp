#include "engine/System/KeptWorkTeam.h"

#include <utility>

namespace EngineCore {

KeptWorkTeam::KeptWorkTeam() = default;

KeptWorkTeam::KeptWorkTeam(WorkTeam::Starter start) : _start(std::move(start)) {}

WorkTeam& KeptWorkTeam::Team(unsigned threads)
{
    if (!_team || threads > _asked) {
        // The old helpers are joined before new ones start: the team never holds twice its
        // threads.
        _team.reset();
        _team = _start ? std::make_unique<WorkTeam>(threads, _start) : std::make_unique<WorkTeam>(threads);
        _asked = threads;
    }
    return *_team;
}

}  // namespace EngineCore
