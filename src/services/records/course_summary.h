/*
 * Holds the catalogue data of one course as a plain value. The default constructor is private, so
 * outside code gets a course from fromJson or by copying one, and then reads it through const
 * accessors.
 */
#pragma once

#include <QJsonObject>
#include <QString>

namespace mivo {

// One course of the catalogue.
class CourseSummary {
public:
    static CourseSummary fromJson(const QJsonObject& json);

    // The text accessors return references into this object, valid only while the course itself
    // lives.
    const QString& id() const { return _id; }
    const QString& code() const { return _code; }
    const QString& title() const { return _title; }
    const QString& description() const { return _description; }
    const QString& skillName() const { return _skillName; }
    const QString& skillId() const { return _skillId; }
    int freeNodeCount() const { return _freeNodeCount; }
    int lessonCount() const { return _lessonCount; }
    int bonusCount() const { return _bonusCount; }
    int sectionCount() const { return _sectionCount; }

private:
    CourseSummary() = default;

    QString _id;
    QString _code;
    QString _title;
    QString _description;
    QString _skillName;
    QString _skillId;
    int _freeNodeCount = 0;
    int _lessonCount = 0;
    int _bonusCount = 0;
    int _sectionCount = 0;
};

} // namespace mivo
