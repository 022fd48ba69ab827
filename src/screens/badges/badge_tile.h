#pragma once

#include "models/badge_family.h"
#include "ui/kit/mivo_pressable.h"

#include <QColor>
#include <QList>

namespace mivo {

class AppStrings;
class DirectedText;
class MivoAnimatedValue;
class MivoBadgeMedal;

// One family on the badges page: the medal of its shown level, its name, a dot per level and the
// progress toward the next level. A tap opens the family's detail sheet (the page's part: the
// tile only taps). The surface colour, raised under the mouse; pressing does not shrink it.
class BadgeTile : public MivoPressable {
    Q_OBJECT

public:
    static constexpr int medalSize = 76;

    BadgeTile(BadgeFamily family, const AppStrings& strings, QWidget* parent = nullptr);

    const BadgeFamily& family() const { return _family; }

    // The tile's name: the secret text for a secret family, else the shown level's name.
    static QString nameOf(const AppStrings& strings, const BadgeFamily& family);
    // The colour of each level's dot, in level order: its tier's colour once earned, dark grey
    // before; none for a family of one level.
    static QList<QColor> dotColors(const BadgeFamily& family);
    // The progress toward the next level; a single space when there is none or the family is
    // secret, so that every tile keeps the line.
    static QString progressText(const AppStrings& strings, const BadgeFamily& family);

    MivoBadgeMedal* medal() const { return _medal; }
    DirectedText* nameText() const { return _name; }
    DirectedText* progressLine() const { return _progress; }

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    BadgeFamily _family;
    MivoAnimatedValue* _fill;
    MivoBadgeMedal* _medal;
    DirectedText* _name;
    DirectedText* _progress;
};

} // namespace mivo
