#pragma once

#include "course_progress.h"
#include "study_log.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

namespace mivo::dev {

class SeedData;

// Everything the service keeps about one learner for its run: made from the seed's starting
// state when a phone first signs in, changed by the learner's operations, gone with the account.
struct Learner {
    struct Reading {
        QJsonObject position; // empty: none saved yet
        QList<QJsonObject> bookmarks;
        QList<QJsonObject> annotations;
    };
    struct Upload {
        QString kind;
        QString fileName;
        QByteArray bytes;
    };

    // What a learner has on the first sign-in: the seed's starting state, or nothing at all (no
    // course, book, cart, order, plan, highlight, notification, study time or badge earned), as
    // the real service starts every new learner.
    enum class Start { seeded, ownsNothing };

    Learner(const SeedData& seed, const QString& phone, Start start = Start::seeded);

    // A new id, unique for this learner: the prefix, "-" and a number.
    QString nextId(const QString& prefix);
    CourseProgress* enrollment(const QString& id);
    CourseProgress::Plans plans() const;
    bool hasAccess(const QString& plan) const;
    // Puts the book in the library, keeping the time it was first acquired, and takes it out of
    // the cart.
    void acquire(const QString& bookId);
    // Moves every badge level that counts the event (its seed's "counts") one step on; a level
    // that reaches its threshold is earned now and waits to be seen.
    void countForBadges(const QString& event);

    QJsonObject profile;
    QList<CourseProgress> enrollments;
    QHash<QString, QJsonObject> subscriptions; // by plan
    QHash<QString, QDateTime> library;         // owned book id to the time it was acquired
    QStringList cart;                          // book ids, in the order added
    QList<QJsonObject> storeOrders;            // oldest first
    QHash<QString, QJsonObject> billingOrders; // by id
    QHash<QString, QString> orderByIdempotencyKey;
    QSet<QString> usedCoupons;
    QHash<QString, Reading> reading; // key: book id, "/", format
    QJsonObject tutoring;            // the tutoring overview
    QJsonArray tutorSlots;
    QJsonArray escalations;
    QHash<QString, Upload> uploads;
    StudyLog study;
    QJsonArray badges;
    QJsonArray notifications;

private:
    int _lastId = 0;
};

} // namespace mivo::dev
