#pragma once

#include "services/network_image_loader.h"

#include <QPointer>
#include <QWidget>

namespace mivo {

class AppStrings;
class DirectedText;
class MivoBookCover;

// The heading above one book's highlights: a small cover, the book's title in its own direction
// and how many highlights the book has. Title and count are headings for screen readers.
class HighlightBookHeader : public QWidget {
    Q_OBJECT

public:
    static constexpr int coverWidth = 40;

    struct Inputs {
        QString title{};
        // The cover's full address; empty: the made cover.
        QString coverUrl{};
        int count = 0;
        QPointer<NetworkImageLoader> images{};
    };

    HighlightBookHeader(const Inputs& inputs, const AppStrings& strings, QWidget* parent = nullptr);

    const QString& coverUrl() const { return _coverUrl; }
    MivoBookCover* cover() const { return _cover; }
    DirectedText* title() const { return _title; }
    DirectedText* count() const { return _count; }

private:
    QString _coverUrl;
    MivoBookCover* _cover = nullptr;
    DirectedText* _title = nullptr;
    DirectedText* _count = nullptr;
};

} // namespace mivo
