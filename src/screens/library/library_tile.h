#pragma once

#include "app/book_progress.h"
#include "screens/library/library_shelf.h"
#include "services/network_image_loader.h"
#include "ui/kit/mivo_pressable.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace mivo {

class AppStrings;
class DirectedText;
class MivoAnimatedValue;
class MivoBookCover;
class MivoProgressBar;

// The cover of a shelf tile as a button: it takes taps only for a book the readers open, dims
// a little under the pointer, and carries a thin progress bar over its bottom once the book is
// started (teal when finished).
class LibraryCoverButton : public MivoPressable {
    Q_OBJECT

public:
    LibraryCoverButton(const BookProgress& entry, const std::optional<QString>& coverUrl,
                       QPointer<NetworkImageLoader> images, QWidget* parent = nullptr);

    MivoBookCover* cover() const { return _cover; }
    // None until the book is started.
    MivoProgressBar* progressBar() const { return _bar; }
    // The cover's opacity as painted now (1, or 0.88 under the pointer or while pressed).
    qreal coverOpacity() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool acceptsTaps() const override { return _readable; }
    void paintContent(QPainter& painter, const MivoPressState& state) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Veil;

    bool _readable;
    MivoBookCover* _cover;
    Veil* _veil;
    MivoProgressBar* _bar = nullptr;
    MivoAnimatedValue* _dim;
};

// One book on the library's shelf: the cover button, the title, the author, the reading status
// and a line of formats and pages. A tap on the cover of a readable book emits opened().
class LibraryTile : public QWidget {
    Q_OBJECT

public:
    LibraryTile(const BookProgress& entry, const std::optional<QString>& coverUrl,
                QPointer<NetworkImageLoader> images, const AppStrings& strings,
                QWidget* parent = nullptr);

    // The status line's text for the book and its progress.
    static QString statusText(const AppStrings& strings, const BookProgress& entry);
    // The formats upper-cased and the page count, joined with " · "; empty when neither is known.
    static QString detailsText(const AppStrings& strings, const LibraryBook& book);

    const QString& bookId() const { return _bookId; }
    LibraryCoverButton* coverButton() const { return _button; }
    DirectedText* status() const { return _status; }
    // None when the line is empty.
    DirectedText* details() const { return _details; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void opened(const QString& bookId);

private:
    QString _bookId;
    LibraryCoverButton* _button;
    DirectedText* _status;
    DirectedText* _details = nullptr;
};

} // namespace mivo
