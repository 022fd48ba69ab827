#pragma once

#include "services/records/account_profile.h"

#include <QString>

#include <optional>

namespace mivo {

// The avatar's initial: the first character of the trimmed first name, upper-cased; none when
// the first name is blank.
std::optional<QString> profileInitial(const AccountProfile& account);
// The first and the last name that are not blank, joined by a space; the display name when
// neither is set.
QString profileName(const AccountProfile& account);

} // namespace mivo
