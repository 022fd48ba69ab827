#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace mivo {

// A reading position in one format.
class ReadingPosition {
public:
    ReadingPosition(QString locator, std::optional<double> progress, QDateTime updatedAt);

    // Without a readable "updated_at" the position dates from the epoch, older than any other.
    static ReadingPosition fromJson(const QJsonObject& json);
    QJsonObject toJson() const;

    // Opaque per format: the PDF position text or an EPUB CFI.
    const QString& locator() const { return _locator; }
    // Share of the book read, 0 to 1.
    const std::optional<double>& progress() const { return _progress; }
    const QDateTime& updatedAt() const { return _updatedAt; }

private:
    QString _locator;
    std::optional<double> _progress;
    QDateTime _updatedAt;
};

} // namespace mivo
