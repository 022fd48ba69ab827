#pragma once

#include "services/records/badge_collection.h"
#include "ui/kit/mivo_card.h"

#include <QList>

namespace mivo {

class AppStrings;
class DirectedText;
class MivoBadgeMedal;
class MivoProgressRing;

// The head of the badges page: how many levels of the whole collection are earned, as a count
// and as a ring, and the medals of the six latest earned levels.
class BadgeSummary : public MivoCard {
    Q_OBJECT

public:
    static constexpr int recentCount = 6;
    static constexpr int medalSize = 52;

    // `context` gives the display style of the language.
    BadgeSummary(const BadgeCollection& badges, const AppStrings& strings, const QWidget* context,
                 QWidget* parent = nullptr);

    // The share of levels earned; 0 for no levels.
    static qreal shareOf(const BadgeCollection& badges);
    // The share as a whole percent, halves rounded up.
    static int percentOf(qreal share);

    DirectedText* countText() const { return _count; }
    MivoProgressRing* ring() const { return _ring; }
    DirectedText* percentText() const { return _percent; }
    const QList<MivoBadgeMedal*>& medals() const { return _medals; }

private:
    BadgeSummary(QWidget* content, const BadgeCollection& badges, const AppStrings& strings,
                 const QWidget* context, QWidget* parent);

    DirectedText* _count = nullptr;
    MivoProgressRing* _ring = nullptr;
    DirectedText* _percent = nullptr;
    QList<MivoBadgeMedal*> _medals;
};

} // namespace mivo
