/*
 * Describes a section's exam as a value filled by fromJson and read through const accessors.
 */
#pragma once

#include <QJsonObject>
#include <QString>

namespace mivo {

// The exam of one section of a roadmap.
class RoadmapExam {
public:
    static RoadmapExam fromJson(const QJsonObject& json);

    const QString& sectionKey() const { return _sectionKey; }
    const QString& title() const { return _title; }
    // One of "locked", "available", "passed" or "placed".
    const QString& state() const { return _state; }
    // Percent.
    int passingScore() const { return _passingScore; }
    int attempts() const { return _attempts; }
    // Percent.
    int bestScore() const { return _bestScore; }
    bool required() const { return _required; }

private:
    RoadmapExam() = default;

    QString _sectionKey;
    QString _title;
    QString _state;
    // These initialisers hold only until fromJson assigns the fields, which it does with its own
    // fallbacks.
    int _passingScore = 0;
    int _attempts = 0;
    int _bestScore = 0;
    bool _required = false;
};

} // namespace mivo
