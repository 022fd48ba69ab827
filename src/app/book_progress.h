#pragma once

#include "services/records/library_book.h"

#include <QDateTime>

#include <optional>

namespace mivo {

// How far the learner has read one owned book: the latest reading position over its formats.
// A book never opened has neither a fraction nor an instant.
class BookProgress {
public:
    explicit BookProgress(LibraryBook book, std::optional<double> progress = std::nullopt,
                          std::optional<QDateTime> updatedAt = std::nullopt)
        : _book(std::move(book))
        , _progress(progress)
        , _updatedAt(std::move(updatedAt)) {}

    const LibraryBook& book() const { return _book; }
    // The fraction read as the service reports it (0 to 1), not clamped.
    const std::optional<double>& progress() const { return _progress; }
    // When that position was saved.
    const std::optional<QDateTime>& updatedAt() const { return _updatedAt; }

private:
    LibraryBook _book;
    std::optional<double> _progress;
    std::optional<QDateTime> _updatedAt;
};

} // namespace mivo
