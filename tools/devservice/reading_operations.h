#pragma once

namespace mivo::dev {

class DevRouter;
class SeedData;

// The reading state of owned books: positions (the newest wins), bookmarks and highlights.
class ReadingOperations {
public:
    explicit ReadingOperations(const SeedData& seed);

    void addTo(DevRouter& router);

private:
    const SeedData& _seed;
};

} // namespace mivo::dev
