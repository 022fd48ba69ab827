#pragma once

#include "services/updates/release_entry.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace mivo {

// Shows the release notes of a newly installed version as a dialog; ends when it closes.
QCoro::Task<> showWhatsNewDialog(QWidget* context, ReleaseEntry entry);

} // namespace mivo
