#pragma once

#include <QString>

#include <optional>

namespace mivo {

// A small store of text preferences by key, so that the core reads and writes local documents
// without depending on where they are kept. The application keeps them in its QSettings
// (`SettingsPreferences`); tests use `MemoryPreferences`.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // None when nothing is stored under the key (or what is stored is not text).
    virtual std::optional<QString> text(const QString& key) const = 0;
    // A store that keeps its texts on disk has written the change there when this returns.
    virtual void setText(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
};

} // namespace mivo
