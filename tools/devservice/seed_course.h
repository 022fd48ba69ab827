#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace mivo::dev {

// One course of the seed: its catalogue entry, its roadmap nodes in order, the lesson of each
// node, the exam of each section and the placement test. Read from a folder holding
// course.json, lessons/<node key>.json, exams/<section key>.json and placement.json.
class SeedCourse {
public:
    // Throws std::runtime_error naming the file when the folder is incomplete or malformed.
    explicit SeedCourse(const QString& directory);

    QString id() const { return _course.value("id").toString(); }
    QString title() const { return _course.value("title").toString(); }
    // The catalogue entry, with its counts taken from the roadmap.
    QJsonObject summary() const;
    // Roadmap nodes without their state: key, title, summary, kind, parent_key, section_key,
    // section_title, free and (for required nodes) required_order.
    const QList<QJsonObject>& nodes() const { return _nodes; }
    const QJsonObject* node(const QString& key) const;
    const QStringList& sectionKeys() const { return _sectionKeys; }
    QStringList requiredKeys(const QString& sectionKey = QString()) const;

    // The lesson of a node (key, title, summary, activities); empty when the node has none.
    QJsonObject lesson(const QString& nodeKey) const;
    // Exam definitions with their answers; null when the section has no exam.
    const QJsonObject* exam(const QString& sectionKey) const;
    const QJsonObject& placement() const { return _placement; }

private:
    QJsonObject _course;
    QList<QJsonObject> _nodes;
    QStringList _sectionKeys;
    QHash<QString, QJsonObject> _lessons;
    QHash<QString, QJsonObject> _exams;
    QJsonObject _placement;
};

} // namespace mivo::dev
