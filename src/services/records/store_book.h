#pragma once

#include "services/records/store_category.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mivo {

// A book of the store's catalogue. Money is in whole toman.
class StoreBook {
public:
    static StoreBook fromJson(const QJsonObject& json);

    const QString& id() const { return _id; }
    // The book's name in addresses.
    const QString& slug() const { return _slug; }
    const QString& title() const { return _title; }
    const QString& titleEn() const { return _titleEn; }
    const QString& subtitle() const { return _subtitle; }
    const QString& author() const { return _author; }
    const QString& translator() const { return _translator; }
    const QString& publisher() const { return _publisher; }
    // Code of the language the book is written in.
    const QString& language() const { return _language; }
    const QString& description() const { return _description; }
    const QString& descriptionEn() const { return _descriptionEn; }
    const QString& coverUrl() const { return _coverUrl; }
    // Empty when there is no free sample.
    const QString& sampleUrl() const { return _sampleUrl; }
    const QStringList& formats() const { return _formats; }
    qint64 listPrice() const { return _listPrice; }
    qint64 price() const { return _price; }
    bool onSale() const { return _onSale; }
    bool free() const { return _free; }
    const QList<StoreCategory>& categories() const { return _categories; }
    const std::optional<int>& pageCount() const { return _pageCount; }
    const std::optional<int>& publishYear() const { return _publishYear; }
    const std::optional<QDateTime>& saleEndsAt() const { return _saleEndsAt; }
    // When the book was added to the store.
    const std::optional<QDateTime>& publishedAt() const { return _publishedAt; }
    const std::optional<qint64>& pdfSizeBytes() const { return _pdfSizeBytes; }
    const std::optional<qint64>& epubSizeBytes() const { return _epubSizeBytes; }

    // The English text under "en" when there is one, else the Persian text.
    const QString& titleFor(QStringView languageCode) const;
    const QString& descriptionFor(QStringView languageCode) const;
    bool hasSample() const;
    // The sale's cut in whole percent, halves away from zero; 0 when not on sale.
    int percentOff() const;
    // During the first 21 whole days after publishedAt (and before it).
    bool isNew() const;

private:
    StoreBook() = default;

    QString _id;
    QString _slug;
    QString _title;
    QString _titleEn;
    QString _subtitle;
    QString _author;
    QString _translator;
    QString _publisher;
    QString _language;
    QString _description;
    QString _descriptionEn;
    QString _coverUrl;
    QString _sampleUrl;
    QStringList _formats;
    qint64 _listPrice = 0;
    qint64 _price = 0;
    bool _onSale = false;
    bool _free = false;
    QList<StoreCategory> _categories;
    std::optional<int> _pageCount;
    std::optional<int> _publishYear;
    std::optional<QDateTime> _saleEndsAt;
    std::optional<QDateTime> _publishedAt;
    std::optional<qint64> _pdfSizeBytes;
    std::optional<qint64> _epubSizeBytes;
};

} // namespace mivo
