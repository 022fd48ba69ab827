#include "ui/mivo_fonts.h"

#include <QDebug>
#include <QDir>
#include <QFontDatabase>

namespace mivo {

void MivoFonts::ensureLoaded() {
    static const bool loaded = [] {
        // The icon font is read glyph by glyph (MivoIcons) and never matched by family.
        const QDir fonts(QStringLiteral(":/assets/fonts"));
        for (const QString& name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
            if (name == QLatin1String("MivoIcons.ttf"))
                continue;
            if (QFontDatabase::addApplicationFont(fonts.filePath(name)) < 0)
                qDebug() << "font asset not loaded:" << name;
        }
        return true;
    }();
    Q_UNUSED(loaded);
}

} // namespace mivo
