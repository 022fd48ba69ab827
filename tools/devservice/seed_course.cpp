/*
 * Loads one course folder into memory and answers lookups on it. The constructor walks the
 * sections in file order and flattens their nodes into one list, reading the lesson of each node
 * and the exam of each section along the way. The other methods read what it gathered and touch no
 * files. Roadmap order therefore comes from course.json alone, and the counts in the summary are
 * worked out from the flattened nodes.
 */
#include "seed_course.h"

#include "seed_file.h"

#include <QFileInfo>
#include <QJsonArray>

namespace mivo::dev {

SeedCourse::SeedCourse(const QString& directory)
    : _course(readSeedFile(directory + QStringLiteral("/course.json")))
    , _placement(readSeedFile(directory + QStringLiteral("/placement.json"))) {
    // Numbering runs on across sections: with two required nodes in the first section, the first
    // required node of the second gets 3.
    int requiredOrder = 0;
    for (const QJsonValue& sectionValue : _course.value("sections").toArray()) {
        const QJsonObject section = sectionValue.toObject();
        const QString sectionKey = section.value("key").toString();
        _sectionKeys.append(sectionKey);
        for (const QJsonValue& nodeValue : section.value("nodes").toArray()) {
            QJsonObject node = nodeValue.toObject();
            const QString key = node.value("key").toString();
            // The defaults are written back into the node, so later code can compare "kind" and
            // "free" without handling absent values.
            node.insert("kind", node.value("kind").toString(QStringLiteral("required")));
            node.insert("free", node.value("free").toBool());
            node.insert("section_key", sectionKey);
            node.insert("section_title", section.value("title"));
            if (node.value("kind").toString() == u"required")
                node.insert("required_order", ++requiredOrder);
            _nodes.append(node);

            const QString lessonPath = directory + QStringLiteral("/lessons/%1.json").arg(key);
            // Every listed node needs a lesson file, since readSeedFile throws when it is missing.
            // An exam, below, is optional and is looked for first.
            QJsonObject lesson = readSeedFile(lessonPath);
            lesson.insert("key", key);
            lesson.insert("title", node.value("title"));
            lesson.insert("summary", node.value("summary"));
            _lessons.insert(key, lesson);
        }
        const QString examPath = directory + QStringLiteral("/exams/%1.json").arg(sectionKey);
        if (QFileInfo::exists(examPath))
            _exams.insert(sectionKey, readSeedFile(examPath));
    }
}

QJsonObject SeedCourse::summary() const {
    int lessons = 0;
    int free = 0;
    for (const QJsonObject& node : _nodes) {
        lessons += node.value("kind").toString() == u"required";
        free += node.value("free").toBool();
    }
    QJsonObject summary = _course;
    summary.remove("sections");
    summary.insert("lesson_count", lessons);
    // Any kind other than "required" counts as a bonus.
    summary.insert("bonus_count", int(_nodes.size()) - lessons);
    summary.insert("free_node_count", free);
    summary.insert("section_count", int(_sectionKeys.size()));
    return summary;
}

// The pointer leads into _nodes, so it must not outlive this course.
const QJsonObject* SeedCourse::node(const QString& key) const {
    for (const QJsonObject& node : _nodes) {
        if (node.value("key") == key)
            return &node;
    }
    return nullptr;
}

QStringList SeedCourse::requiredKeys(const QString& sectionKey) const {
    QStringList keys;
    for (const QJsonObject& node : _nodes) {
        // A null key, the default argument, selects all sections. An empty but non-null string is
        // compared like any other key.
        if (node.value("kind").toString() == u"required" &&
            (sectionKey.isNull() || node.value("section_key") == sectionKey))
            keys.append(node.value("key").toString());
    }
    return keys;
}

QJsonObject SeedCourse::lesson(const QString& nodeKey) const {
    return _lessons.value(nodeKey);
}

const QJsonObject* SeedCourse::exam(const QString& sectionKey) const {
    const auto found = _exams.constFind(sectionKey);
    return found == _exams.constEnd() ? nullptr : &*found;
}

} // namespace mivo::dev
