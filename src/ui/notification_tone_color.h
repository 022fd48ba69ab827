#pragma once

#include "l10n/notification_texts.h"
#include "ui/mivo_colors.h"

namespace mivo {

// The colour every list draws a notification's dot, circle or glyph in: soft blue for news, teal
// for good news, amber for what needs attention soon, red for what went wrong.
inline QColor notificationToneColor(NotificationTone tone) {
    switch (tone) {
    case NotificationTone::good:
        return MivoColors::teal;
    case NotificationTone::warn:
        return MivoColors::gold;
    case NotificationTone::bad:
        return MivoColors::fieldError;
    case NotificationTone::info:
        break;
    }
    return MivoColors::blueLight;
}

} // namespace mivo
