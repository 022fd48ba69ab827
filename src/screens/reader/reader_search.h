#pragma once

#include "ui/kit/mivo_pressable.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QSettings;
class QVBoxLayout;

namespace mivo {

class MivoSearchField;

// The learner's latest reader searches, newest first, at most 8, no two alike but for letter
// case; one list for every book and both readers, kept in the preferences per account so that
// another learner on the same machine never sees them.
class RecentSearches {
public:
    static constexpr int limit = 8;

    RecentSearches(QSettings& preferences, QString accountId);

    // The preferences key of an account's list.
    static QString keyFor(const QString& accountId);

    // The stored list; empty when nothing usable is stored.
    QStringList load() const;
    // Puts the query first, drops an older entry equal to it but for case, keeps 8; stores and
    // gives the new list.
    QStringList add(const QString& query);
    // Stores an empty list.
    void clear();

private:
    void _save(const QStringList& list);

    QSettings& _preferences;
    QString _key;
};

// An excerpt of a search result with the query emphasised wherever it occurs, ignoring case;
// at most 3 lines, in the direction given.
class SearchExcerpt : public QWidget {
    Q_OBJECT

public:
    SearchExcerpt(QString text, QString query, Qt::LayoutDirection direction,
                  QWidget* parent = nullptr);

    // Collapses dotted leaders to " … ", runs of white space to one space, and trims; the space
    // before an ellipsis becomes a no-break space, so that the ellipsis stays on its word's line.
    static QString clean(const QString& text);
    // The occurrences of the query in the text, ignoring case, left to right without overlap,
    // as (start, length); none when the query is blank or lower case changes the text's length.
    static QList<QPair<int, int>> emphasis(const QString& text, const QString& query);

    const QString& text() const { return _text; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    QString _query;
    Qt::LayoutDirection _direction;
};

// One search result: a caption (a page or a chapter) over the excerpt, in the excerpt's
// direction unless one is given; pressable as a whole.
class SearchResultRow : public MivoPressable {
    Q_OBJECT

public:
    SearchResultRow(const QString& excerpt, const QString& query, const QString& label,
                    std::optional<Qt::LayoutDirection> direction, QWidget* parent = nullptr);

    Qt::LayoutDirection rowDirection() const { return _direction; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Qt::LayoutDirection _direction;
    QWidget* _label = nullptr;
    SearchExcerpt* _excerpt;
};

// The body of a reader's search panel: the query box, then either the status and the results
// of the shown query, or the recent searches. The owner searches and fills in the results.
class ReaderSearchPanel : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QString query = {};
        QString status = {};
        // Shown under the status: what the search left out.
        QString note = {};
        int resultCount = 0;
        // Screen readers hear the status as it shows (the count of a search just ended).
        bool announceStatus = false;
        std::function<QWidget*(int index)> itemBuilder = {};
        // Search for the field's text (read it with text()).
        std::function<void()> onSubmit = {};
        std::function<void()> onClear = {};
    };

    // `recent` may be none (no account): nothing is recorded then.
    ReaderSearchPanel(Inputs inputs, std::optional<RecentSearches> recent,
                      QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    QString text() const;
    void setText(const QString& text);
    MivoSearchField* field() const { return _field; }
    const QStringList& recent() const { return _recent; }
    // The shown rows: results, or recent entries.
    const QList<QWidget*>& rows() const { return _rows; }

    void submit();
    void clearRecent();

public slots:
    void rebuild();

private:
    void _edited(const QString& text);

    Inputs _inputs;
    std::optional<RecentSearches> _store;
    QStringList _recent;
    MivoSearchField* _field;
    QVBoxLayout* _column;
    QWidget* _content = nullptr;
    QList<QWidget*> _rows;
};

} // namespace mivo
