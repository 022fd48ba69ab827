#pragma once

#include "app/mivo_route_page.h"

#include <QList>
#include <QUrl>

namespace mivo {

// The route table: the complete page list for the session's phase and the URI, bottom page first.
// It reads the session and the translations from `context`.
QList<MivoRoutePage> buildPages(QWidget* context, const QUrl& uri);

} // namespace mivo
