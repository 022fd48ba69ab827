/*
 * Draws icons as single glyphs: the code point is looked up in the font's character map and the
 * index found is drawn as a one-glyph run. Asking for a glyph and painting it share iconFont,
 * which keeps the file's bytes and one font per pixel size until the process ends. A missing file
 * leaves an invalid font, and then nothing is painted.
 */
#include "ui/mivo_icon_painter.h"

#include <QDebug>
#include <QFile>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>

namespace mivo {

namespace {

// The icon font at a pixel size, read from the assets once per size.
const QRawFont& iconFont(qreal size) {
    static const QByteArray data = [] {
        QFile file(QStringLiteral(":/assets/fonts/MivoIcons.ttf"));
        if (!file.open(QIODevice::ReadOnly))
            qDebug() << "icon font asset missing";
        return file.readAll();
    }();
    static const QRawFont base(data, 24, QFont::PreferNoHinting);
    static QHash<qreal, QRawFont> fonts;
    auto found = fonts.find(size);
    if (found == fonts.end()) {
        // Another size shares the face read for the first one: only its scale differs.
        QRawFont sized = base;
        sized.setPixelSize(size);
        found = fonts.insert(size, sized);
    }
    // The reference points into the hash, and inserting another size may move its entries: use it
    // before asking for a new size.
    return *found;
}

quint32 glyphIndex(const QRawFont& font, MivoIcon icon) {
    const char32_t codePoint = char32_t(icon);
    const QList<quint32> indexes = font.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    // Index 0 is a font's own missing-glyph entry, so it also serves as the answer for not found.
    return indexes.isEmpty() ? 0 : indexes.first();
}

} // namespace

bool MivoIconPainter::has(MivoIcon icon) {
    const QRawFont& font = iconFont(24);
    return font.isValid() && glyphIndex(font, icon) != 0;
}

void MivoIconPainter::paint(QPainter& painter, const QRectF& box, MivoIcon icon, qreal size,
                            const QColor& color, Qt::LayoutDirection direction) {
    const QRawFont& font = iconFont(size);
    const quint32 glyph = glyphIndex(font, icon);
    if (!font.isValid() || glyph == 0)
        return;
    // Centre the em square: the glyphs are drawn within it, one em wide.
    const qreal advance = font.advancesForGlyphIndexes(QList<quint32>{glyph}).value(0).x();
    const qreal emHeight = font.ascent() + font.descent();
    // The run is drawn from its baseline, not its top: with ascent 20, descent 4 and the box
    // centred at y 50, the em square starts at 38 and the baseline lies at 58.
    const QPointF baseline(box.center().x() - advance / 2,
                           box.center().y() - emHeight / 2 + font.ascent());

    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(0, 0)});
    painter.save();
    painter.setPen(color);
    // Flips about the box's vertical centre line, x becoming 2 * centre - x, so the glyph stays in
    // its box: with the centre at 50, 40 goes to 60.
    if (direction == Qt::RightToLeft && mivoIconMirrors(icon)) {
        const qreal centre = box.center().x();
        painter.translate(centre, 0);
        painter.scale(-1, 1);
        painter.translate(-centre, 0);
    }
    painter.drawGlyphRun(baseline, run);
    painter.restore();
}

} // namespace mivo
