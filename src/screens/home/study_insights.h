#pragma once

#include "services/records/study_source.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_card.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QGridLayout;
class QVBoxLayout;

namespace mivo {

class DirectedText;
class StudyStats;

// The study figures of the progress tab (today, week, month, goal days, best day, lessons) and
// where the time went; nothing without study days.
class StudyInsights : public QWidget {
    Q_OBJECT

public:
    static constexpr int tileCount = 6;
    // From this width on three tiles stand in a row, two below it.
    static constexpr int threeColumnsFrom = 640;
    static constexpr int tileGap = 12;

    explicit StudyInsights(QWidget* parent = nullptr);

    static int columnsFor(int width);
    // Each source's share of the split bar, in list order: its seconds per thousand of all,
    // never below 1, so that a source with no time keeps a sliver. Empty when there is no time.
    static QList<qint64> sourceWeights(const QList<StudySource>& sources);
    static QColor sourceColor(const QString& source);
    // The translation key of a source's name.
    static QString sourceKey(const QString& source);
    // How much of its bar a course fills beside the first course's time.
    static qreal courseShare(qint64 seconds, qint64 firstSeconds);

    int columns() const { return _columns; }
    const QList<MivoCard*>& tiles() const { return _tiles; }
    // Label, value and note of a tile.
    QStringList tileTexts(int index) const;
    // The second section's title and card; none without sources or courses.
    HomeSectionTitle* whereTitle() const { return _whereTitle; }
    MivoCard* whereCard() const { return _whereCard; }
    // The split bar with its legend; none without sources.
    QWidget* sourceSplit() const { return _split; }
    QList<QWidget*> courseRows() const;

public slots:
    void rebuild();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Tile {
        DirectedText* label;
        DirectedText* value;
        DirectedText* note;
    };

    void _placeTiles(int columns);
    void _rebuildWhere(const StudyStats& stats);

    QVBoxLayout* _column;
    QWidget* _grid;
    QGridLayout* _gridLayout;
    int _columns = 0;
    QList<MivoCard*> _tiles;
    QList<Tile> _tileTexts;
    QPointer<HomeSectionTitle> _whereTitle;
    QPointer<MivoCard> _whereCard;
    QPointer<QWidget> _split;
    QList<QPointer<QWidget>> _courses;
};

} // namespace mivo
