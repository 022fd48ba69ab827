#pragma once

#include <QString>

namespace mivo {

// A course's code as every page writes it: in capitals ("SV-A1"), whatever case the service gave
// it in.
QString courseCodeText(const QString& code);

} // namespace mivo
