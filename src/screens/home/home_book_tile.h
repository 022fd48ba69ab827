#pragma once

#include "app/book_progress.h"
#include "services/network_image_loader.h"
#include "ui/kit/mivo_pressable.h"

#include <QPointer>

#include <optional>

namespace mivo {

class AppStrings;
class MivoBookCover;
class MivoProgressBar;

// One book of the home reading row: its cover, title, how far it is read and, once started, a
// thin bar (teal when finished). Tapped: the owner opens the book.
class HomeBookTile : public MivoPressable {
    Q_OBJECT

public:
    // From this fraction on a book counts as finished.
    static constexpr double doneFrom = 0.98;

    // `coverUrl`: the cover's full address, or none; `images` fetches it (none: the made cover).
    HomeBookTile(const BookProgress& item, const std::optional<QString>& coverUrl,
                 QPointer<NetworkImageLoader> images, const AppStrings& strings,
                 QWidget* parent = nullptr);

    // The progress in whole per cent, 0 without progress.
    static int percentOf(const std::optional<double>& progress);
    static QString statusText(const AppStrings& strings, const std::optional<double>& progress);

    const QString& status() const { return _status; }
    // None until the book is started.
    MivoProgressBar* progressBar() const { return _bar; }
    MivoBookCover* cover() const { return _cover; }

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    QString _status;
    MivoBookCover* _cover;
    MivoProgressBar* _bar = nullptr;
};

} // namespace mivo
