#pragma once

#include "screen_fixture.h"

#include <memory>

namespace mivo::test {

// A feed the home tests fill part by part. It asks the service for nothing by itself (no
// refresh, no timer), so what a test puts in stays until it puts something else.
class HomeFeed : public CannedFeed {
public:
    explicit HomeFeed(AppSession& session)
        : CannedFeed(session) {
        _learnerId.reset(); // the refresh the session's learner started finds nobody
    }

    void setNotifications(NotificationFeed feed) {
        _notifications = std::move(feed);
        emit changed();
    }
    void setBadges(BadgeCollection badges) {
        _badges = std::move(badges);
        emit changed();
    }
    void setActivity(LearnerActivity activity) {
        _activity = std::move(activity);
        emit changed();
    }
    void setTutoring(std::optional<TutoringOverview> tutoring) {
        _tutoring = std::move(tutoring);
        emit changed();
    }
    void setReading(QList<BookProgress> reading) {
        _reading = std::move(reading);
        emit changed();
    }
    void setRoadmaps(QHash<QString, LearnerRoadmap> roadmaps, bool loaded) {
        _roadmaps = std::move(roadmaps);
        _roadmapsLoaded = loaded;
        emit changed();
    }
    void setNextLesson(std::optional<QString> title) {
        _nextLessonTitle = std::move(title);
        emit changed();
    }
};

// Puts a HomeFeed in the place of the fixture's feed, for every screen made afterwards.
inline HomeFeed& homeFeed(ScreenFixture& fixture) {
    auto feed = std::make_unique<HomeFeed>(*fixture.session);
    HomeFeed& filled = *feed;
    fixture.feed = std::move(feed);
    FeedScope::provide(&fixture.window, fixture.feed.get());
    return filled;
}

} // namespace mivo::test
