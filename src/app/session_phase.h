#pragma once

namespace mivo {

// What the application shows, decided by the session.
enum class SessionPhase {
    restoring,      // the stored session is being checked
    signedOut,      // no valid session
    loadingAccount, // a session exists and the account is being fetched
    accountError,   // fetching the account failed
    needsProfile,   // the account's profile is not complete
    ready,          // the account is loaded and its profile is complete
};

} // namespace mivo
