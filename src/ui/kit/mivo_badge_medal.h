#pragma once

#include <QPainterPath>
#include <QWidget>

#include <optional>

namespace mivo {

class BadgeItem;

// One badge as a round medal: a dark disc, a ring in the colours of the badge's tier and the
// badge's glyph drawn as outlines. An unearned badge is muted, with an arc for the way already
// come; a secret badge not yet earned shows "?" in place of its glyph. A square of the size that
// repaints only when its inputs change.
class MivoBadgeMedal : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        // A key of the glyph table; any other key draws the "medal" glyph.
        QString glyph{};
        // Changes nothing in the drawing.
        QString category{};
        // "bronze", "silver", "gold" or "diamond"; anything else is the default tier.
        QString tier{};
        bool earned = false;
        bool secret = false;
        // Share of the way to the badge, for an unearned one.
        std::optional<qreal> progress = std::nullopt;

        // The medal of a badge level: earned once it has an earning time, secret while hidden,
        // progress from its ratio.
        static Inputs of(const BadgeItem& badge);
        bool operator==(const Inputs&) const = default;
    };

    // The tier's colours.
    struct Palette {
        QColor light;
        QColor middle;
        QColor dark;
        bool operator==(const Palette&) const = default;
    };

    MivoBadgeMedal(Inputs inputs, int size, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);

    // The glyph's outlines in a 24 by 24 box, read from the glyph table once per key and kept
    // for the run.
    static QList<QPainterPath> pathsOf(const QString& key);
    static Palette paletteOf(const QString& tier);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Inputs _inputs;
};

} // namespace mivo
