/*
 * Builds the gallery's sample records as JSON objects and hands them to the fromJson readers of
 * LearnerRoadmap and BadgeItem, so the samples pass through the same parsing as any other JSON
 * given to those types. Small helpers fill one object each with shared defaults, and the two
 * public functions list the samples and change a field where one differs. Nothing is kept between
 * calls: each call builds its records anew.
 */
#include "gallery_samples.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace mivo {

namespace {

// Every node starts as a required one with a place in the order; a node of another kind is made by
// changing the returned object, as the practice node in roadmap is.
QJsonObject node(const QString& section, const QString& sectionTitle, const QString& title,
                 const QString& state, int order) {
    return {{"section_key", section}, {"section_title", sectionTitle},
            {"title", title},         {"state", state},
            {"kind", "required"},     {"required_order", order}};
}

QJsonObject exam(const QString& section, const QString& state, int attempts, int best) {
    return {{"section_key", section},
            {"state", state},
            {"passing_score", 70},
            {"attempts", attempts},
            {"best_score", best}};
}

// The threshold is fixed at 10, so a progress of 4 stands for four tenths of the way. Progress and
// earned are set independently; nothing here derives one from the other.
QJsonObject badge(const QString& glyph, const QString& tier, int progress, bool earned,
                  bool hidden = false) {
    QJsonObject json{{"glyph", glyph},  {"category", "learning"}, {"tier", tier},
                     {"threshold", 10}, {"progress", progress},   {"hidden", hidden}};
    // An unearned badge has no earned_at key at all, rather than an empty one.
    if (earned)
        json.insert("earned_at", "2025-03-01T09:30:00Z");
    return json;
}

} // namespace

LearnerRoadmap GallerySamples::roadmap(bool persian) {
    const auto pick = [&](const QString& fa, const QString& en) { return persian ? fa : en; };
    const QString greetings = pick(u"سلام و احوال‌پرسی"_s, u"Greetings"_s);
    const QString cafe = pick(u"در کافه"_s, u"At the café"_s);
    const QString numbers = pick(u"عددها و زمان"_s, u"Numbers and time"_s);
    const QString travel = pick(u"سفر با قطار و اتوبوس در شهرهای سوئد"_s,
                                u"Travelling by train and bus across Swedish cities"_s);
    // The order 0 passed here is only a filler, since the key is removed on the next line.
    QJsonObject practice = node("cafe", cafe, u"Uttal: å, ä, ö"_s, "current", 0);
    practice.remove("required_order"); // beside the path: not in the section list
    practice.insert("kind", "practice");
    const QJsonArray nodes{
        node("greetings", greetings, u"Hej och hej då"_s, "completed", 1),
        node("greetings", greetings, u"Vad heter du?"_s, "completed", 2),
        node("greetings", greetings, u"Var kommer du ifrån?"_s, "placed", 3),
        node("cafe", cafe, u"En kaffe, tack"_s, "completed", 4),
        practice,
        node("cafe", cafe, u"Beställa fika"_s, "current", 5),
        node("cafe", cafe, u"Betala"_s, "locked", 6),
        node("numbers", numbers, u"Ett, två, tre"_s, "locked", 7),
        node("numbers", numbers, u"Vad är klockan?"_s, "locked", 8),
        node("travel", travel, u"På stationen"_s, "subscription_required", 9),
        node("travel", travel, u"En biljett till Göteborg"_s, "subscription_required", 10),
    };
    // The travel section gets no exam, so the samples also cover a section without one. The passed
    // exam has a best score of 92 against the passing score of 70.
    const QJsonArray exams{exam("greetings", "passed", 2, 92), exam("cafe", "locked", 0, 0),
                           exam("numbers", "locked", 0, 0)};
    return LearnerRoadmap::fromJson({{"nodes", nodes}, {"exams", exams}});
}

QList<BadgeItem> GallerySamples::badges() {
    const QJsonObject samples[] = {
        badge("trophy", "gold", 10, true),
        badge("crown", "diamond", 10, true),
        badge("flame", "silver", 10, true),
        badge("book-2", "bronze", 10, true),
        badge("sparkles", "", 10, true),
        badge("star", "gold", 4, false),
        badge("target-arrow", "silver", 0, false),
        badge("moon-stars", "gold", 6, false, true),
        badge("mountain", "diamond", 10, true, true),
        badge("no-such-glyph", "platinum", 10, true),
    };
    QList<BadgeItem> badges;
    for (const QJsonObject& json : samples)
        badges.append(BadgeItem::fromJson(json));
    return badges;
}

} // namespace mivo
