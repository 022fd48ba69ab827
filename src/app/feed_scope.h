#pragma once

#include "app/feed_controller.h"
#include "app/scope.h"

namespace mivo {

// Carries the feed controller to every widget below the application root.
struct FeedScope : Scope<FeedController, FeedScope> {
    static constexpr char property[] = "mivoFeedScope";
};

} // namespace mivo
