#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "ui/kit/mivo_focus_order.h"

#include <functional>
#include <optional>

class QVBoxLayout;

namespace mivo {

class MivoScrollView;
class MivoTextField;

// The frame of a reader's side panel: the title and a close button over the body, on the raised
// surface with a divider on the side that faces the book.
class ReaderPanel : public QWidget {
    Q_OBJECT

public:
    ReaderPanel(const QString& title, std::function<void()> onClose, QWidget* body,
                QWidget* parent = nullptr);

    QWidget* body() const { return _body; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* _body;
};

// Puts a panel beside the reading view from 760 px on (a 360 px column on the end side) and over
// it below that. The reading view never changes parent, so opening, closing or moving the panel
// keeps its place in the book. Tab goes through the book, then the panel; a panel that closes
// with the keyboard inside hands it back to where it was when the panel opened.
class ReaderPanelLayout : public QWidget, public MivoFocusParts {
    Q_OBJECT

public:
    static constexpr int breakpoint = 760;
    static constexpr int panelWidth = 360;

    explicit ReaderPanelLayout(QWidget* reader, QWidget* parent = nullptr);

    QWidget* reader() const { return _reader; }
    QWidget* panel() const { return _panel; }
    // Shows the panel (the layout takes it), or none; the previous panel is deleted.
    void setPanel(QWidget* panel);
    // Whether the panel stands beside the book at the current width.
    bool isSideBySide() const { return width() >= breakpoint; }

    QSize sizeHint() const override;
    QList<QWidget*> focusParts() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _place();
    void _handBackFocus();

    QWidget* _reader;
    QPointer<QWidget> _panel;
    // What had the keyboard when the first of the panels shown since opened.
    QPointer<QWidget> _opener;
};

// One entry of a book's contents: its title, 1-based page, depth from 0, and where the reader
// goes when it is chosen (an outline destination or a found heading; only the reader reads it).
struct ContentsItem {
    QString title;
    int page = 1;
    int level = 0;
    QVariant target = {};
};

// The contents of the open PDF: the document's outline, the headings found in its text and how
// far the search for them has come.
class ContentsModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const QList<ContentsItem>& contents() const { return _contents; }
    const QList<ContentsItem>& headings() const { return _headings; }
    bool scanning() const { return _scanning; }
    qreal scanProgress() const { return _scanProgress; }

    // Replaces what is given, keeps the rest, and notifies once.
    void update(std::optional<QList<ContentsItem>> contents,
                std::optional<QList<ContentsItem>> headings = std::nullopt,
                std::optional<bool> scanning = std::nullopt,
                std::optional<qreal> scanProgress = std::nullopt);
    // Moves the scan's share (the scan notifies every few pages).
    void setScanProgress(qreal progress);

    // The last item of the list whose page is at most the page, in list order; -1 for none.
    static int currentIndex(const QList<ContentsItem>& items, int page);
    // Where a list starts scrolled so that its current entry shows as about the third row.
    static int initialOffset(int currentIndex);

signals:
    void changed();

private:
    QList<ContentsItem> _contents;
    QList<ContentsItem> _headings;
    bool _scanning = false;
    qreal _scanProgress = 0;
};

// The body of the contents panel: the outline and the found headings on two tabs (the tabs only
// when the document has an outline), a field to go to a page, the scan's progress and the
// entries, the current one marked. The parts are made again as the scan goes on; Tab takes them in
// their order on screen.
class ReaderContentsSheet : public QWidget, public MivoFocusParts {
    Q_OBJECT

public:
    struct Inputs {
        ContentsModel* model = nullptr;
        int currentPage = 1;
        std::optional<int> pageCount = {};
        std::function<void(const ContentsItem&)> onSelect = {};
        std::function<void(int)> onGoToPage = {};
        std::function<void()> onClose = {};
    };

    explicit ReaderContentsSheet(Inputs inputs, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    bool showsHeadings() const { return _headings; }
    void showHeadings(bool headings);
    // Reads the page field and goes there when it names a page of the book.
    void goToPage();

    MivoTextField* pageField() const { return _pageField; }
    MivoScrollView* list() const { return _scroll; }
    // The rows of the shown list, in order.
    QList<QWidget*> rows() const { return _rows; }
    QWidget* tabRow() const { return _tabs; }

    QList<QWidget*> focusParts() const override;

public slots:
    void rebuild();

private:
    void _rebuildList(bool fresh);

    Inputs _inputs;
    bool _headings = false;
    QVBoxLayout* _column;
    QWidget* _tabs = nullptr;
    QWidget* _pageRow = nullptr;
    MivoTextField* _pageField = nullptr;
    QWidget* _scanLine = nullptr;
    MivoScrollView* _scroll = nullptr;
    QList<QWidget*> _rows;
    bool _listHeadings = false;
    QList<ContentsItem> _shownItems;
    int _shownCurrent = -1;
    bool _shownScanning = false;
};

} // namespace mivo
