/*
 * Gathers a book's position, bookmarks and annotations from one JSON object.
 */
#include "services/records/reading_state.h"

#include "services/record_reader.h"

namespace mivo {

ReadingState ReadingState::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    ReadingState state;
    // Optional, so a book without a position differs from one at its start.
    state._position = read.optionalNested<ReadingPosition>("position");
    state._bookmarks = read.recordList<ReadingBookmark>("bookmarks");
    state._annotations = read.recordList<ReadingAnnotation>("annotations");
    return state;
}

} // namespace mivo
