#pragma once

#include "models/lesson_content_block.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace mivo {

// One activity of a lesson: an instruction and its blocks, ordered by sequence.
class LessonActivity {
public:
    static LessonActivity fromJson(const QJsonObject& object);

    int sequence() const { return _sequence; }
    const QString& instruction() const { return _instruction; }
    const QList<LessonContentBlock>& blocks() const { return _blocks; }

private:
    LessonActivity() = default;

    int _sequence = 0;
    QString _instruction;
    QList<LessonContentBlock> _blocks;
};

} // namespace mivo
