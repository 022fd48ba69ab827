#pragma once

#include "models/badge_family.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

namespace mivo {

class AppStrings;
class BadgeLevelRow;
class DirectedText;
class MivoBadgeMedal;
class MivoProgressBar;

// The detail of one family, scrolling inside its sheet: the medal of its shown level, its name
// and description, the day it was earned, and its levels (a family of several) or the progress
// toward its one level. A secret family shows only the secret medal and the secret texts. It
// keeps the family it was made with.
class BadgeDetail : public QWidget {
    Q_OBJECT

public:
    static constexpr int medalSize = 140;

    BadgeDetail(BadgeFamily family, const AppStrings& strings, QWidget* parent = nullptr);

    const BadgeFamily& family() const { return _family; }

    MivoBadgeMedal* medal() const { return _medal; }
    DirectedText* title() const { return _title; }
    DirectedText* text() const { return _text; }
    // The parts that may be left out: none when they are.
    DirectedText* earnedDate() const { return _earnedDate; }
    DirectedText* levelsHeading() const { return _levelsHeading; }
    const QList<BadgeLevelRow*>& levelRows() const { return _rows; }
    MivoProgressBar* progressBar() const { return _bar; }
    DirectedText* progressText() const { return _progress; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Builds the content in the table's language, in place of any built before.
    void _build(const AppStrings& strings);

    BadgeFamily _family;
    QString _language; // of the content built
    QWidget* _view = nullptr;
    QWidget* _column = nullptr;
    MivoBadgeMedal* _medal = nullptr;
    DirectedText* _title = nullptr;
    DirectedText* _text = nullptr;
    DirectedText* _earnedDate = nullptr;
    DirectedText* _levelsHeading = nullptr;
    QList<BadgeLevelRow*> _rows;
    MivoProgressBar* _bar = nullptr;
    DirectedText* _progress = nullptr;
};

// Opens the family's detail as a sheet (a bottom sheet on narrow windows, a centred card on wide
// ones); ends when the sheet closes.
QCoro::Task<> showBadgeDetail(QWidget* context, BadgeFamily family);

} // namespace mivo
