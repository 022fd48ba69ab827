#include "ui/mivo_fonts.h"

#include <QDebug>
#include <QDir>
#include <QFontDatabase>
#include <QResource>

#if MIVO_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace mivo {

void MivoFonts::ensureLoaded() {
    static const bool loaded = [] {
        // The icon font is read glyph by glyph (MivoIcons) and never matched by family.
        const QDir fonts(QStringLiteral(":/assets/fonts"));
        for (const QString& name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
            if (name == QLatin1String("MivoIcons.ttf"))
                continue;
            // The fonts lie uncompressed in the application's library (assets/CMakeLists.txt):
            // registered where they lie, the font engine reads only the pages of them it needs,
            // where a copy would touch every page twice.
            const QResource resource(fonts.filePath(name));
            const QByteArray data =
                resource.compressionAlgorithm() == QResource::NoCompression
                    ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                              resource.size())
                    : resource.uncompressedData();
            if (QFontDatabase::addApplicationFontFromData(data) < 0)
                qDebug() << "font asset not loaded:" << name;
        }
        return true;
    }();
    Q_UNUSED(loaded);
}

void MivoFonts::readSystemConfiguration() {
#if MIVO_HAS_FONTCONFIG
    // Fontconfig keeps one configuration for the process: the font database takes this one.
    FcInit();
#endif
}

} // namespace mivo
