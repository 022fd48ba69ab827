#pragma once

#include "services/records/reading_annotation.h"
#include "services/records/reading_bookmark.h"
#include "services/records/reading_position.h"

#include <QJsonObject>
#include <QList>

#include <optional>

namespace mivo {

// The service's reading state of one book in one format.
class ReadingState {
public:
    // A "position" that is not an object gives no position and no failure.
    static ReadingState fromJson(const QJsonObject& json);

    const std::optional<ReadingPosition>& position() const { return _position; }
    const QList<ReadingBookmark>& bookmarks() const { return _bookmarks; }
    const QList<ReadingAnnotation>& annotations() const { return _annotations; }

private:
    ReadingState() = default;

    std::optional<ReadingPosition> _position;
    QList<ReadingBookmark> _bookmarks;
    QList<ReadingAnnotation> _annotations;
};

} // namespace mivo
