#pragma once

#include "services/records/badge_collection.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace mivo {

class HomeSectionTitle;
class MivoBadgeMedal;
class MivoCard;

// The badges block of the learn and progress tabs: the latest medals, the two badges closest to
// being earned, the way to the badges page. Takes no space without badges.
class HomeBadges : public QWidget {
    Q_OBJECT

public:
    static constexpr int recentCount = 6;
    static constexpr int nextUpCount = 2;

    // `size`: the edge of the recent medals.
    explicit HomeBadges(int size, QWidget* parent = nullptr);

    // The earned levels shown, latest first, and the levels closest to being earned.
    static QList<BadgeItem> recentOf(const BadgeCollection& badges);
    static QList<BadgeItem> nextUpOf(const BadgeCollection& badges);

    // The parts shown now; none while the strip is empty.
    HomeSectionTitle* title() const;
    MivoCard* card() const;
    const QList<BadgeItem>& recent() const { return _recent; }
    const QList<BadgeItem>& nextUp() const { return _nextUp; }
    QList<MivoBadgeMedal*> recentMedals() const;

public slots:
    void rebuild();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* _content(const QString& language);
    QWidget* _nextUpRow(const BadgeItem& level, const QString& language);
    void _openBadges();

    int _size;
    QVBoxLayout* _column;
    QPointer<HomeSectionTitle> _title;
    QPointer<MivoCard> _card;
    QList<QPointer<MivoBadgeMedal>> _medals;
    QList<BadgeItem> _recent;
    QList<BadgeItem> _nextUp;
};

} // namespace mivo
