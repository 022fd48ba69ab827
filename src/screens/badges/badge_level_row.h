#pragma once

#include "services/records/badge_item.h"

#include <QWidget>

namespace mivo {

class AppStrings;
class DirectedText;
class MivoProgressBar;

// One level in a family's detail sheet: its medal (never secret), its name with its tier, its
// description, a thin progress bar while it is started but not earned, and a check once earned.
class BadgeLevelRow : public QWidget {
    Q_OBJECT

public:
    BadgeLevelRow(BadgeItem level, const AppStrings& strings, QWidget* parent = nullptr);

    const BadgeItem& level() const { return _level; }
    // The level's name and its tier's, joined by " · " (the name alone without a tier name).
    static QString titleOf(const AppStrings& strings, const BadgeItem& level);

    DirectedText* title() const { return _title; }
    // None unless the level is started but not earned.
    MivoProgressBar* bar() const { return _bar; }
    // Whether the earned check is shown.
    bool hasCheck() const { return _check != nullptr; }

private:
    BadgeItem _level;
    DirectedText* _title;
    MivoProgressBar* _bar = nullptr;
    QWidget* _check = nullptr;
};

} // namespace mivo
