#include "services/settings_preferences.h"

namespace mivo {

SettingsPreferences::SettingsPreferences()
    : _settings(std::make_unique<QSettings>()) {}

SettingsPreferences::SettingsPreferences(const QString& path)
    : _settings(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

std::optional<QString> SettingsPreferences::text(const QString& key) const {
    const QVariant value = _settings->value(key);
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void SettingsPreferences::setText(const QString& key, const QString& value) {
    _settings->setValue(key, value);
    _settings->sync();
}

void SettingsPreferences::remove(const QString& key) {
    _settings->remove(key);
    _settings->sync();
}

} // namespace mivo
