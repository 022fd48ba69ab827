#pragma once

#include "services/records/badge_item.h"
#include "services/records/learner_roadmap.h"

#include <QList>

namespace mivo {

// Sample records of the gallery, read from JSON as the service would send them.
namespace GallerySamples {
// A Swedish course in four sections: one finished, one under way, one locked, one behind the
// plan; section titles in the interface language, lesson titles in Swedish.
LearnerRoadmap roadmap(bool persian);
// Badge levels of every tier, earned and not, secret and not.
QList<BadgeItem> badges();
} // namespace GallerySamples

} // namespace mivo
