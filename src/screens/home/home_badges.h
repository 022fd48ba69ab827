#pragma once

#include <QWidget>

namespace mivo {

// The badges block of the learn and progress tabs: the latest medals, the two badges closest to
// being earned, the way to the badges page. Takes no space without badges.
class HomeBadges : public QWidget {
    Q_OBJECT

public:
    explicit HomeBadges(int size, QWidget* parent = nullptr);

public slots:
    void rebuild();
};

} // namespace mivo
