#pragma once

#include <QString>

#include <utility>

namespace mivo {

// One row of the left column of a matching exercise.
class MatchItem {
public:
    MatchItem(QString key, QString left)
        : _key(std::move(key))
        , _left(std::move(left)) {}

    const QString& key() const { return _key; }
    const QString& left() const { return _left; }

private:
    QString _key;
    QString _left;
};

} // namespace mivo
