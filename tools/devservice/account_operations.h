#pragma once

namespace mivo::dev {

class DevAccounts;
class DevRouter;
class SeedData;

// Sign-in and account, the course catalogue and enrolments, plan states and the library.
class AccountOperations {
public:
    AccountOperations(const SeedData& seed, DevAccounts& accounts);

    void addTo(DevRouter& router);

private:
    const SeedData& _seed;
    DevAccounts& _accounts;
};

} // namespace mivo::dev
