// Reading a learner roadmap of 5,000 nodes and a store page of 1,000 books from JSON text into
// records, against QJsonDocument::fromJson of the same texts alone, in alternating rounds.
// Prints the goal and the spread of the paired ratios; exits 1 when the median misses.

#include "bench_goals.h"
#include "services/records/learner_roadmap.h"
#include "services/records/store_book_page.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <vector>

using namespace mivo;

namespace {

// Odd, so the middle of the sorted ratios is one round's own value.
constexpr int rounds = 25;

// Builds nodes 0 to 4999 in 100 sections of 50, with Persian titles beside English summaries, so
// that the parser meets multi-byte UTF-8 as well as ASCII. The counts in the enrollment are
// written by hand and have to follow the loop when it changes.
QByteArray roadmapText() {
    QJsonArray nodes;
    for (int i = 0; i < 5000; ++i) {
        // Every fourth node is a bonus: 3, 7, 11 and so on. That gives 1,250 bonus nodes and 3,750
        // required ones, the number `required_count` states below.
        const bool required = i % 4 != 3;
        // The section is an integer division: nodes 0 to 49 fall in section-0, node 120 in
        // section-2 and node 4999 in section-99. Nodes 0 to 119 are completed, bonus ones
        // included, and node 120 is the current one.
        QJsonObject node{{"key", QStringLiteral("node-%1").arg(i)},
                         {"title", QStringLiteral("درس شمارهٔ %1").arg(i)},
                         {"summary", QStringLiteral("Greetings and first words, part %1").arg(i)},
                         {"kind", required ? "required" : "bonus"},
                         {"section_key", QStringLiteral("section-%1").arg(i / 50)},
                         {"section_title", QStringLiteral("بخش %1").arg(i / 50)},
                         {"state", i < 120    ? "completed"
                                   : i == 120 ? "current"
                                              : "locked"},
                         {"free", i < 10}};
        // The order is the node's own index, so it skips the bonus nodes: 0, 1, 2, 4, 5, 6, 8. A
        // bonus node hangs from the node just before it, which is a required one: node-3 has
        // node-2 as its parent.
        if (required)
            node.insert("required_order", i);
        else
            node.insert("parent_key", QStringLiteral("node-%1").arg(i - 1));
        nodes.append(node);
    }
    QJsonArray exams;
    // One exam for each section the nodes name, section-0 to section-99.
    for (int i = 0; i < 100; ++i)
        exams.append(QJsonObject{{"section_key", QStringLiteral("section-%1").arg(i)},
                                 {"title", "Section exam"},
                                 {"state", "locked"},
                                 {"passing_score", 70},
                                 {"attempts", 0},
                                 {"best_score", 0},
                                 {"required", true}});
    // `current_node_key` and `completed_count` repeat what the loop gave: 120 completed nodes,
    // then node-120 as the current one.
    const QJsonObject roadmap{
        {"enrollment", QJsonObject{{"id", "e1"},
                                   {"course_id", "c1"},
                                   {"current_node_key", "node-120"},
                                   {"completed_count", 120},
                                   {"required_count", 3750},
                                   {"last_activity_at", "2025-01-10T09:30:00.123Z"},
                                   {"title", "Swedish"},
                                   {"status", "active"}}},
        {"nodes", nodes},
        {"exams", exams},
        {"placement_state", "available"}};
    // Compact text has no indentation, so neither side spends its time skipping blanks.
    return QJsonDocument(roadmap).toJson(QJsonDocument::Compact);
}

QByteArray storePageText() {
    QJsonArray books;
    for (int i = 0; i < 1000; ++i) {
        // Twelve categories recur over the 1,000 books, and each book carries its category in
        // full: book 13 holds the same k1 as book 1.
        const QJsonObject category{{"id", QStringLiteral("k%1").arg(i % 12)},
                                   {"slug", QStringLiteral("category-%1").arg(i % 12)},
                                   {"name_fa", "رمان"},
                                   {"name_en", "Novel"},
                                   {"color", "peach"},
                                   {"parent_id", ""},
                                   {"book_count", 120}};
        // Both prices are the same for each book, whatever `on_sale` says. The fields mix long and
        // short texts, nested objects, arrays, numbers, flags and dates, so that reading a record
        // goes through different kinds of value.
        books.append(
            QJsonObject{{"id", QStringLiteral("book-%1").arg(i)},
                        {"slug", QStringLiteral("the-red-room-%1").arg(i)},
                        {"title", QStringLiteral("اتاق سرخ %1").arg(i)},
                        {"title_en", QStringLiteral("The Red Room %1").arg(i)},
                        {"subtitle", "Scenes from the lives of artists and writers"},
                        {"author", "August Strindberg"},
                        {"translator", "مترجم"},
                        {"publisher", "Mivo"},
                        {"language", "sv"},
                        {"description", "رمانی دربارهٔ زندگی هنرمندان و نویسندگان جوان در استکهلم."},
                        {"description_en", "A novel about young artists and writers in Stockholm."},
                        {"cover_url", QStringLiteral("https://cdn.example/covers/%1.jpg").arg(i)},
                        {"sample_url", QStringLiteral("https://cdn.example/samples/%1.pdf").arg(i)},
                        {"sample_format", "pdf"},
                        {"formats", QJsonArray{"pdf", "epub"}},
                        {"list_price", QJsonObject{{"toman", 120000}}},
                        {"price", QJsonObject{{"toman", 96000}}},
                        {"on_sale", i % 3 == 0},
                        {"free", false},
                        {"featured", i % 10 == 0},
                        {"categories", QJsonArray{category}},
                        {"page_count", 320},
                        {"publish_year", 1879},
                        {"sale_ends_at", "2025-02-01T00:00:00Z"},
                        {"published_at", "2025-01-01T08:00:00.000Z"},
                        {"pdf_size_bytes", 5242880},
                        {"epub_size_bytes", 1048576}});
    }
    return QJsonDocument(QJsonObject{{"items", books}, {"total", 1000}})
        .toJson(QJsonDocument::Compact);
}

// Calls `run` once and gives the nanoseconds it took. What `run` returns is not used, so the work
// has to leave its trace elsewhere, as both sides do through `read`.
template <typename Run>
qint64 timed(Run run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed();
}

} // namespace

int main() {
    // Both texts are built once, before any timing, so building them counts for neither side and
    // both parse the very same bytes.
    const QByteArray roadmap = roadmapText();
    const QByteArray storePage = storePageText();

    qsizetype read = 0; // keeps the work from being optimised away
    // Adds the number of top-level keys, 4 for the roadmap and 2 for the store page, so a call
    // adds 6 when both texts parse.
    const auto bare = [&] {
        read += QJsonDocument::fromJson(roadmap).object().size();
        read += QJsonDocument::fromJson(storePage).object().size();
    };
    // Parses the same texts again before building the records, so the ratio holds the parse too:
    // 1.0 would mean that records cost nothing, 2.0 that they cost as much as the parse itself.
    const auto records = [&] {
        read += LearnerRoadmap::fromJson(QJsonDocument::fromJson(roadmap).object()).nodes().size();
        read += StoreBookPage::fromJson(QJsonDocument::fromJson(storePage).object()).items().size();
    };

    // Warm up, then alternate rounds so that drift hits both alike; each round gives one ratio.
    bare();
    records();
    std::vector<double> ratios;
    std::vector<double> bareTimes;
    std::vector<double> recordTimes;
    for (int round = 0; round < rounds; ++round) {
        const qint64 bareRound = timed(bare);
        const qint64 recordsRound = timed(records);
        ratios.push_back(double(recordsRound) / double(bareRound));
        // Nanoseconds to milliseconds, as a floating-point division: 12,500,000 ns becomes 12.5
        // rather than 12.
        bareTimes.push_back(bareRound / 1e6);
        recordTimes.push_back(recordsRound / 1e6);
    }

    // The sizes are cast because `%lld` needs a `long long`, which `qsizetype` need not be. `read`
    // includes the warm-up calls.
    std::printf("roadmap of 5000 nodes (%lld bytes) and store page of 1000 books (%lld bytes); "
                "%d rounds, %lld read\n",
                qlonglong(roadmap.size()), qlonglong(storePage.size()), rounds, qlonglong(read));
    bench::Goals goals;
    bench::Goals::show("bare parse", QStringLiteral("JSON"), bareTimes, "ms");
    bench::Goals::show("parse into records", QStringLiteral("JSON"), recordTimes, "ms");
    // The records may take as long again as the bare parse, and no more.
    goals.atMost("records / bare parse", QStringLiteral("JSON"), ratios, 2);
    return goals.exitCode();
}
