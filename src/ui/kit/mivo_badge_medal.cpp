/*
 * Paints a badge as a medal from a small set of inputs, with each measure derived from the
 * widget's shorter side. A paint goes from back to front: disc, ring, glyph or question mark, then
 * the progress arc over the ring. Tier names turn into colours through a fixed table, and glyph
 * keys into outlines through a JSON asset. The asset and the parsed outlines are held in function
 * statics, so medals share them and repaints do no parsing.
 */
#include "ui/kit/mivo_badge_medal.h"

#include "services/records/badge_item.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_fonts.h"
#include "ui/mivo_text_style.h"
#include "ui/svg_path.h"

#include <QConicalGradient>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace mivo {

namespace {

const QString fallbackGlyph = QStringLiteral("medal");

// Glyph key to its SVG path strings, drawn as strokes in a 24 by 24 box.
const QJsonObject& glyphTable() {
    // Parsed on first use and kept. If the asset can't be opened, the read yields nothing and the
    // table stays empty for the run, so medals appear without a glyph.
    static const QJsonObject table = [] {
        QFile file(QStringLiteral(":/assets/badges/glyphs.json"));
        if (!file.open(QIODevice::ReadOnly))
            qDebug() << "badge glyph asset missing";
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    return table;
}

QRectF circle(QPointF centre, qreal radius) {
    return {centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)};
}

} // namespace

MivoBadgeMedal::Inputs MivoBadgeMedal::Inputs::of(const BadgeItem& badge) {
    return {badge.glyph(),  badge.category(), badge.tier(), badge.earnedAt().has_value(),
            badge.hidden(), badge.ratio()};
}

MivoBadgeMedal::MivoBadgeMedal(Inputs inputs, int size, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs)) {
    setFixedSize(size, size);
}

void MivoBadgeMedal::setInputs(Inputs inputs) {
    // Equal inputs cost no repaint, so a caller may pass the same badge again on each refresh.
    if (inputs == _inputs)
        return;
    _inputs = std::move(inputs);
    update();
}

QList<QPainterPath> MivoBadgeMedal::pathsOf(const QString& key) {
    static QHash<QString, QList<QPainterPath>> cache;
    if (const auto cached = cache.constFind(key); cached != cache.cend())
        return *cached;
    const QJsonObject& table = glyphTable();
    // An unknown key is cached under its own name with the fallback's outlines, so it too is
    // looked up in the table just once.
    const QJsonArray strings = table.value(table.contains(key) ? key : fallbackGlyph).toArray();
    QList<QPainterPath> paths;
    for (const QJsonValue& data : strings)
        paths.append(mivoSvgPath(data.toString()));
    return *cache.insert(key, paths);
}

MivoBadgeMedal::Palette MivoBadgeMedal::paletteOf(const QString& tier) {
    static const QHash<QString, Palette> tiers{
        {QStringLiteral("bronze"),
         {mivoArgb(0xFFD9A57A), mivoArgb(0xFFB87F55), mivoArgb(0xFF8A5D3B)}},
        {QStringLiteral("silver"),
         {mivoArgb(0xFFE6EAF0), mivoArgb(0xFFB9C0CB), mivoArgb(0xFF8B93A0)}},
        {QStringLiteral("gold"),
         {mivoArgb(0xFFF0D58A), mivoArgb(0xFFD0A04A), mivoArgb(0xFF9C7430)}},
        {QStringLiteral("diamond"),
         {mivoArgb(0xFFCDEFF0), mivoArgb(0xFF7CCACD), mivoArgb(0xFF4A8FA0)}},
    };
    return tiers.value(tier, {mivoArgb(0xFFD3DBFA), MivoColors::blueLight, mivoArgb(0xFF6678D6)});
}

void MivoBadgeMedal::paintEvent(QPaintEvent*) {
    const qreal s = std::min(width(), height());
    // Taken from a QRectF to keep the true middle: for a size of 40 it gives 20, where the integer
    // QRect would give 19 and shift the medal.
    const QPointF c = QRectF(rect()).center();
    const qreal R = s / 2;
    const Palette palette = paletteOf(_inputs.tier);
    const bool earned = _inputs.earned;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The disc, lit from the upper left.
    const qreal disc = 0.94 * R;
    // The gradient reaches well past the disc, so its end colour is never fully met. At size 100
    // the disc's radius is 47 and the gradient's 112.8, while the farthest rim point lies about
    // 74.4 from the light, some 66 % of the way.
    QRadialGradient light(c + QPointF(-0.3, -0.5) * disc, 1.2 * 2 * disc);
    light.setColorAt(0, earned ? mivoMix(mivoArgb(0xFF2B2927), palette.middle, 0.1)
                               : mivoArgb(0xFF211F1D));
    light.setColorAt(1, earned ? mivoArgb(0xFF181716) : mivoArgb(0xFF161514));
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    painter.drawEllipse(circle(c, disc));

    // The lower bound keeps the ring visible on small medals; it takes over below a size of about
    // 41.
    const qreal ringWidth = std::max(0.034 * s, 1.4);
    // A stroke lies half on each side of its path, so the path moves in by half the width. At size
    // 100 a ring 3.4 wide runs at radius 48.3 and its outer edge just touches 50.
    const qreal ring = R - ringWidth / 2;
    painter.setBrush(Qt::NoBrush);
    if (earned) {
        // Light at the upper left, dark at the lower right.
        QConicalGradient sweep(c, 135);
        // The first and last stops meet at the same angle; their equal colours leave no seam
        // there.
        sweep.setColorAt(0, palette.light);
        sweep.setColorAt(0.25, palette.middle);
        sweep.setColorAt(0.5, palette.dark);
        sweep.setColorAt(0.75, palette.middle);
        sweep.setColorAt(1, palette.light);
        painter.setPen(QPen(QBrush(sweep), ringWidth));
        painter.drawEllipse(circle(c, ring));
        QColor inner = palette.middle;
        inner.setAlphaF(0.35);
        painter.setPen(QPen(inner, std::max(0.01 * s, 0.7)));
        painter.drawEllipse(circle(c, 0.8 * R));
    } else {
        painter.setPen(QPen(MivoColors::divider, ringWidth));
        painter.drawEllipse(circle(c, ring));
    }

    const QColor glyphColor = earned ? palette.middle : mivoArgb(0xFF55504A);
    const qreal glyph = 0.4 * s;
    // Secrecy matters only until the badge is earned; from then on its glyph shows.
    if (earned || !_inputs.secret) {
        painter.save();
        // Applied to the outlines in reverse order: the 24 by 24 box is centred on the origin,
        // scaled, then moved to the medal's centre. The pen scales along, so at size 100 its 1.6
        // becomes about 2.7 pixels.
        painter.translate(c);
        painter.scale(glyph / 24, glyph / 24);
        painter.translate(-12, -12);
        painter.setPen(QPen(glyphColor, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const QPainterPath& path : pathsOf(_inputs.glyph))
            painter.drawPath(path);
        painter.restore();
    } else {
        QPainterPath mark;
        // Drawn as a path rather than as text so that the mark can be centred by its real outline
        // instead of by font metrics.
        mark.addText(
            0, 0,
            MivoTextStyle({MivoFonts::notoSerif}, qRound(glyph), QFont::Medium, 1, glyphColor)
                .font(),
            QStringLiteral("?"));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glyphColor);
        painter.drawPath(mark.translated(c - mark.boundingRect().center()));
    }

    if (!earned && _inputs.progress && *_inputs.progress > 0) {
        // Same radius and width as the ring, so the arc covers the part of the ring already
        // achieved.
        painter.setPen(QPen(MivoColors::blueLight, ringWidth, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Qt's angles run counter-clockwise from 3 o'clock in 1/16 degree: from 12 o'clock,
        // clockwise.
        const int sweep = qRound(std::clamp(*_inputs.progress, 0.0, 1.0) * 360 * 16);
        painter.drawArc(circle(c, ring), 90 * 16, -sweep);
    }
}

} // namespace mivo
