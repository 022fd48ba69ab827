/*
 * Keeps text preferences in one QSettings and goes through the process-wide writer on every call:
 * a read prefers a value still waiting there, and a cache write is only handed over.
 */
#include "services/settings_preferences.h"

#include "services/preference_writer.h"

namespace mivo {

SettingsPreferences::SettingsPreferences()
    : _settings(std::make_unique<QSettings>()) {}

SettingsPreferences::SettingsPreferences(const QString& path)
    : _settings(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

std::optional<QString> SettingsPreferences::text(const QString& key) const {
    const QVariant value = PreferenceWriter::shared()
                               .waiting(_settings->fileName(), key)
                               .value_or(_settings->value(key));
    // A value held as another type counts as absent; it is not converted to text.
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void SettingsPreferences::setText(const QString& key, const QString& value) {
    // The lambda refers to this call's arguments, so it must not outlive the call.
    PreferenceWriter::shared().lasting(_settings->fileName(), key, [this, &key, &value] {
        _settings->setValue(key, value);
        _settings->sync();
    });
}

void SettingsPreferences::setCacheText(const QString& key, const QString& value) {
    PreferenceWriter::shared().write(_settings->fileName(), _settings->format(), key, value);
}

void SettingsPreferences::remove(const QString& key) {
    PreferenceWriter::shared().lasting(_settings->fileName(), key, [this, &key] {
        _settings->remove(key);
        _settings->sync();
    });
}

} // namespace mivo
