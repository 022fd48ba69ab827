#pragma once

namespace mivo::dev {

class DevRouter;
class SeedData;

// Study time and goal, statistics, streaks, badges and notifications.
class ProgressOperations {
public:
    explicit ProgressOperations(const SeedData& seed);

    void addTo(DevRouter& router);

private:
    const SeedData& _seed;
};

} // namespace mivo::dev
