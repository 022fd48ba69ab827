/*
 * Upper-cases a course code with QString's own case mapping, independent of locale.
 */
#include "l10n/course_code.h"

namespace mivo {

QString courseCodeText(const QString& code) {
    return code.toUpper();
}

} // namespace mivo
