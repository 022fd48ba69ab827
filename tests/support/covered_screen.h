#pragma once

#include "app/mivo_links.h"
#include "screen_fixture.h"
#include "settle.h"
#include "ui/kit/mivo_modal_route.h"

#include <QLabel>
#include <QPointer>

namespace mivo::test {

// Covers the fixture's screen: "sheet" opens a sheet over it (given back, so that a test can
// close it); any other cover puts another route on top.
inline QPointer<QLabel> coverScreen(ScreenFixture& fixture, const QString& cover) {
    if (cover != u"sheet") {
        fixture.router->go(MivoLinks::library());
        return {};
    }
    QPointer<QLabel> sheet = new QLabel(QStringLiteral("A sheet"));
    MivoModalOptions options;
    options.sheet = true;
    MivoModalRoute::open(&fixture.window, sheet, options);
    settle([&] { return sheet->isVisible(); }, "the sheet");
    return sheet;
}

} // namespace mivo::test
