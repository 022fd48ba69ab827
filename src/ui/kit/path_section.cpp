/*
 * Groups a roadmap's nodes into sections and answers questions about their progress. The factory
 * walks the nodes once, collecting titles and states by section key, then joins each group with
 * its exam. The finished section keeps only state strings, and the queries work their answers out
 * from these on each call.
 */
#include "ui/kit/path_section.h"

#include <QHash>

#include <algorithm>

namespace mivo {

namespace {

bool isDone(const QString& state) {
    return state == u"completed" || state == u"placed";
}

struct Gathered {
    QString title;
    QString currentTitle;
    QStringList states;
};

} // namespace

PathSection::PathSection(QString title, QString currentTitle, QStringList states,
                         std::optional<RoadmapExam> exam)
    : _title(std::move(title))
    , _currentTitle(std::move(currentTitle))
    , _states(std::move(states))
    , _exam(std::move(exam)) {}

QList<PathSection> PathSection::of(const std::optional<LearnerRoadmap>& roadmap) {
    if (!roadmap)
        return {};
    // The hash has no dependable order, so the keys are also listed as first met. Nodes of
    // sections A, B, A give A, B, with both A nodes in the first.
    QStringList order;
    QHash<QString, Gathered> gathered;
    for (const RoadmapNode& node : roadmap->nodes()) {
        if (!node.requiredOrder())
            continue;
        auto section = gathered.find(node.sectionKey());
        if (section == gathered.end()) {
            order.append(node.sectionKey());
            section = gathered.insert(node.sectionKey(), {node.sectionTitle(), {}, {}});
        }
        // The first current node with a title wins; later ones only add their state.
        if (node.state() == u"current" && section->currentTitle.isEmpty())
            section->currentTitle = node.title();
        section->states.append(node.state());
    }

    QList<PathSection> sections;
    for (const QString& key : order) {
        const auto& exams = roadmap->exams();
        const auto exam = std::find_if(exams.cbegin(), exams.cend(),
                                       [&](const RoadmapExam& e) { return e.sectionKey() == key; });
        // Its strings can be moved out below because each key stands in the list once.
        Gathered& section = gathered[key];
        sections.append(PathSection(
            std::move(section.title), std::move(section.currentTitle), std::move(section.states),
            exam == exams.cend() ? std::nullopt : std::optional<RoadmapExam>(*exam)));
    }
    return sections;
}

int PathSection::done() const {
    return int(std::count_if(_states.cbegin(), _states.cend(), isDone));
}

bool PathSection::hasCurrent() const {
    return _states.contains(QStringLiteral("current"));
}

bool PathSection::isComplete() const {
    // Without the empty check, 0 == 0 would make a section with no lessons complete.
    return !_states.isEmpty() && done() == _states.size();
}

bool PathSection::isFinished() const {
    // A missing or optional exam never blocks. With a required one still "available", a section
    // can be complete but not finished.
    const bool examBlocks = _exam && _exam->required() && !examPassed();
    return isComplete() && !examBlocks;
}

bool PathSection::isStarted() const {
    return done() > 0 || hasCurrent();
}

bool PathSection::isAllLocked() const {
    return !_states.isEmpty() && _states.count(QStringLiteral("locked")) == _states.size();
}

bool PathSection::examPassed() const {
    return _exam && (_exam->state() == u"passed" || _exam->state() == u"placed");
}

bool PathSection::examOpen() const {
    return _exam && _exam->state() == u"available";
}

} // namespace mivo
