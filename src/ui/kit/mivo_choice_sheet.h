#pragma once

#include "l10n/app_strings.h"

#include <QCoro/QCoroTask>
#include <QVariant>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QScrollArea;

namespace mivo {

class DirectedText;
class MivoSearchField;
class MivoSheetOption;

// One choice: a value of the caller's kind, compared by equality, and the label shown.
struct MivoChoiceOption {
    QVariant value;
    QString label;
};

// The content of a choice sheet: the title with a close button, a search field when the list is
// searchable, and the rows. The search ignores case, Arabic or Persian letter forms, diacritics,
// joiners and the digits' script; Enter picks the first row shown. The selected row opens third
// from the top. Closes its route with the index of the picked label.
class MivoChoiceSheet : public QWidget {
    Q_OBJECT

public:
    // Lists with more options than this are searchable.
    static constexpr int searchableAbove = 7;
    // A row and the gap under it.
    static constexpr int rowPitch = 56;

    MivoChoiceSheet(const AppStrings& strings, const QString& title, const QStringList& labels,
                    std::optional<int> selected, bool searchable, QWidget* parent = nullptr);

    // Indexes of the rows shown for the current search, in order.
    QList<int> shownIndexes() const;
    MivoSearchField* searchField() const { return _search; }
    QList<MivoSheetOption*> rows() const { return _rows; }
    DirectedText* noResults() const { return _noResults; }
    // The scroll offset of the list.
    int listOffset() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _filter(const QString& typed);
    // The header's padding, 24 at the title's side and 10 at the close button's.
    void _padHeader();
    void _submit();
    void _pick(int index);

    AppStrings _strings;
    QStringList _folded;
    QString _query;
    MivoSearchField* _search = nullptr;
    QList<MivoSheetOption*> _rows;
    DirectedText* _noResults;
    QScrollArea* _list;
    std::optional<int> _selected; // the row chosen, where the keyboard starts
    QHBoxLayout* _header = nullptr;
};

// Opens a choice sheet of the options over the context's window, the selected value's row marked
// (none when no option has that value); searchable when there are more than 7 options. The task
// ends with the picked value, or none when the sheet is closed without a pick.
QCoro::Task<std::optional<QVariant>>
showMivoChoice(QWidget* context, QList<MivoChoiceOption> options, QVariant selected, QString title);

} // namespace mivo
