#pragma once

#include "l10n/app_strings.h"

#include <QPointer>
#include <QWidget>

#include <array>

namespace mivo {

class DirectedText;
class FeedController;
class GoalTrack;
class MivoButton;
class MivoCard;

// The content of the goal sheet: the learner picks one of eight daily goals on a stepped track,
// sees its tier and what it comes to over a week, a month and a year, and saves it through the
// feed. The choice starts at the option nearest to the feed's goal when the sheet opens; later
// changes of the feed do not move it. A failed save keeps the sheet open on the choice, with a
// toast; the feed has already put the old goal back.
class GoalSheet : public QWidget {
    Q_OBJECT

public:
    // Minutes a day, in the order of the track.
    static constexpr std::array<int, 8> options{5, 10, 15, 20, 30, 45, 60, 90};
    // The days of the week, month and year tiles.
    static constexpr std::array<int, 3> tileDays{7, 30, 365};

    // The feed must outlive the request the sheet sends, not the sheet.
    GoalSheet(FeedController& feed, const AppStrings& strings, QWidget* parent = nullptr);

    // The index of the option nearest to the minutes; a tie keeps the smaller option.
    static int _nearest(int minutes);
    // The tier of a goal, 1 to 5: up to 5 minutes, up to 15, up to 30, up to 60, above.
    static int _tierOf(int minutes);
    static QColor _tierColor(int tier);
    // The time a goal adds up to over the days: minutes below an hour, else hours with at most
    // one decimal (halves up), with the Persian decimal sign in Persian.
    static QString _hours(const AppStrings& strings, int minutes, int days);

    int _index() const { return _chosen; }
    // The chosen option and its tier.
    int _minutes() const { return options[std::size_t(_chosen)]; }
    int _tier() const { return _tierOf(_minutes()); }
    // Chooses the option at the index, cut to the options there are.
    void _set(int index);
    // Saves the chosen goal; closes the sheet when the service took it.
    void _save();
    bool isSaving() const { return _saving; }

    GoalTrack* track() const { return _track; }
    MivoButton* saveButton() const { return _saveButton; }
    DirectedText* minutesText() const { return _minutesText; }
    DirectedText* tierName() const { return _tierName; }
    DirectedText* tierDescription() const { return _tierDescription; }
    // The planned time of the week, month and year tiles, in that order.
    QStringList tileTimes() const;

private:
    void _show();
    void _saved();
    void _failed();
    // Still on screen: not closed or closing.
    bool _isShown();

    QPointer<FeedController> _feed;
    AppStrings _strings;
    int _chosen;
    bool _saving = false;
    DirectedText* _minutesText;
    MivoCard* _tierPill;
    DirectedText* _tierName;
    DirectedText* _tierDescription;
    GoalTrack* _track;
    std::array<DirectedText*, 3> _tileTimes{};
    MivoButton* _saveButton;
};

} // namespace mivo
