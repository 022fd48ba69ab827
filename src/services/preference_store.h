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
    // A value the program can make again (a cache): `text` gives it at once, but a store that
    // keeps its texts on disk may write it there later, away from the calling thread. A later
    // `setText` or `remove` of the key wins over it.
    virtual void setCacheText(const QString& key, const QString& value) { setText(key, value); }
    virtual void remove(const QString& key) = 0;
};

} // namespace mivo
