#pragma once

#include "services/preference_store.h"

#include <QHash>

namespace mivo {

// Preferences kept in memory for the life of the object: the store of tests.
class MemoryPreferences : public PreferenceStore {
public:
    std::optional<QString> text(const QString& key) const override;
    void setText(const QString& key, const QString& value) override;
    void remove(const QString& key) override;

    QStringList keys() const { return _items.keys(); }

private:
    QHash<QString, QString> _items;
};

} // namespace mivo
