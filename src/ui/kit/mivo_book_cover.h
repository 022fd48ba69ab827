#pragma once

#include "ui/mivo_text_style.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace mivo {

class NetworkImageLoader;

// A book's cover, 3 wide to 4 high: the cover picture when the book has one (a plain surface
// while it loads), otherwise, and when the picture cannot be loaded, a cover made in the colour
// of the book's language with a spine band, the title and the author. Skipped by assistive
// technology: the surrounding card carries the title.
class MivoBookCover : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        // The picture's full address; empty: none.
        QString coverUrl{};
        // Fetches the picture; without one the made cover shows.
        QPointer<NetworkImageLoader> images{};
        QString title{};
        // May be empty.
        QString author{};
        qreal radius = 8;
        // Size of the title on a made cover.
        qreal titleSize = 18;
    };

    explicit MivoBookCover(Inputs inputs, QWidget* parent = nullptr);

    // The colour of a made cover: the language's colour when the title or the author names
    // one, else a pastel picked by a hash of the title alone, the same on every run.
    static QColor pastelFor(const QString& title, const QString& author);

    void setInputs(Inputs inputs);
    // A made cover's title starts at least this far from the top, below what stands over the
    // cover's top corner (a sale or free tag).
    void setTitleTop(qreal top);
    // The picture is on its way: the plain surface shows.
    bool isLoading() const { return _loading; }
    // The picture came: it shows in place of a made cover.
    bool showsPicture() const { return !_picture.isNull(); }
    // The title's style on a made cover whose text is the width wide: the title size, smaller
    // when the title's longest word would not fit.
    MivoTextStyle titleStyle(qreal width) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> _load(QPointer<NetworkImageLoader> images, QUrl address);
    void _paintMade(QPainter& painter) const;

    Inputs _inputs;
    // pastelFor the inputs' title and author.
    QColor _pastel;
    bool _loading = false;
    qreal _titleTop = 0;
    QImage _picture;
};

} // namespace mivo
