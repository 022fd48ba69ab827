#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class QTimer;

namespace mivo {

class PdfPageWorker;
class PdfViewer;
struct PdfPageText;

// What screen readers find in a PDF viewer, whose pages are pictures: one node per page in view,
// named "Page N" in the interface's language, whose text is the page's own, asked of the viewer's
// page worker only when a screen reader reads that page (and never before the first page is
// drawn). The page in view holds the keyboard while the viewer does; a move to another page is
// told once the view rests there.
class PdfPageAccess : public QObject {
    Q_OBJECT

public:
    // How long the view must rest on a page before the page is told.
    static constexpr int restMs = 300;

    explicit PdfPageAccess(PdfViewer* viewer);
    ~PdfPageAccess() override;

    PdfViewer* viewer() const { return _viewer; }
    // The page the reading position is on; 0 before the book is open.
    int currentPage() const;
    // The pages in view, in order.
    QList<int> shownPages() const;
    // The page's name as heard.
    QString pageName(int page) const;
    // The page's text, once read; asks the worker for it the first time.
    std::optional<QString> pageText(int page);
    // Whether the worker was asked for the page's text.
    bool wasAsked(int page) const { return _asked.contains(page); }
    // The node of a page of the book.
    QAccessibleInterface* pageNode(int page) const;
    // The page the view rests on next is told even while the keyboard is elsewhere: a page
    // chosen in a panel that hands the keyboard back to the button that opened it. `page`, when
    // given and in view then, is the one told: a search match is centred, and the page above it
    // may hold the view's top.
    void tellNextPage(int page = 0);
    // The page that holds the focus while the viewer does: the page last told while it is in
    // view, else the page the reading position is on.
    int focusPage() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _opened();
    void _drawn();
    void _ask(int page);
    void _textRead(int page, const QString& text);
    void _rested();
    void _tellFocus(int page = 0);
    void _alert(int page);

    PdfViewer* _viewer;
    QPointer<PdfPageWorker> _worker;
    bool _firstDrawn = false;
    QHash<int, QString> _texts;
    QSet<int> _asked;
    // Asked before the first page was drawn: asked of the worker once it is.
    QSet<int> _waiting;
    mutable QHash<int, QAccessible::Id> _nodes;
    QTimer* _rest;
    int _told = 0;
    bool _tellAnyway = false;
    int _tellPage = 0;
    // The message that tells a page while the keyboard is elsewhere; none until first told.
    QAccessible::Id _message = 0;
    QList<int> _shown;
};

// The node of a PDF viewer: a pane named by the book whose children are the pages in view.
class PdfViewerAccessible : public QAccessibleWidget {
public:
    explicit PdfViewerAccessible(PdfViewer* viewer);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    PdfPageAccess* _access() const;
};

// One page of the book: a read-only document named "Page N" whose text is the page's.
class PdfPageAccessible : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    PdfPageAccessible(PdfViewer* viewer, int page);

    int page() const { return _page; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Document; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The text, read lazily.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return _cursor; }
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QString _text() const;

    QPointer<PdfViewer> _viewer;
    int _page;
    int _cursor = 0;
};

} // namespace mivo
