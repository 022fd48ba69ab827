#pragma once

#include "services/preference_store.h"

#include <QSettings>

#include <memory>

namespace mivo {

// The application's preferences (QSettings of the application's organisation and name, the
// store every QSettings of the process shares), or a settings file of its own. Every change is
// on disk when it returns: QSettings writes a new file and puts it in the old one's place, so a
// process that ends at any moment leaves the file before or after the change, never half of it.
// Caches go to the file through the process's `PreferenceWriter`, off the calling thread.
class SettingsPreferences : public PreferenceStore {
public:
    SettingsPreferences();
    // A settings file in INI format at `path` (tests).
    explicit SettingsPreferences(const QString& path);

    std::optional<QString> text(const QString& key) const override;
    void setText(const QString& key, const QString& value) override;
    void setCacheText(const QString& key, const QString& value) override;
    void remove(const QString& key) override;

private:
    std::unique_ptr<QSettings> _settings;
};

} // namespace mivo
