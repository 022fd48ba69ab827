#pragma once

#include <QJsonObject>
#include <QString>

namespace mivo {

// A category of the store.
class StoreCategory {
public:
    static StoreCategory fromJson(const QJsonObject& json);

    const QString& slug() const { return _slug; }
    const QString& nameFa() const { return _nameFa; }
    const QString& nameEn() const { return _nameEn; }
    // A colour name of the store's palette.
    const QString& color() const { return _color; }
    // Empty for a top-level category.
    const QString& parentId() const { return _parentId; }
    int bookCount() const { return _bookCount; }

    // The Persian name under "fa" or when there is no English one.
    const QString& name(QStringView languageCode) const;

private:
    StoreCategory() = default;

    QString _slug;
    QString _nameFa;
    QString _nameEn;
    QString _color;
    QString _parentId;
    int _bookCount = 0;
};

} // namespace mivo
