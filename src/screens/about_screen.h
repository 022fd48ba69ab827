#pragma once

#include "services/updates/asset_source.h"
#include "services/updates/release_entry.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace mivo {

class MivoScreen;

// The page about the application: the running version under the title, the release notes that
// ship with it, newest first, and the support card. The notes load again whenever the interface
// language changes; until the new ones arrive the old ones stay.
class AboutScreen : public QWidget {
    Q_OBJECT

public:
    // Over the application's own assets.
    explicit AboutScreen(QWidget* parent);
    // Over the release notes of another source (a test's folder).
    AboutScreen(AssetSource assets, QWidget* parent);

    // Follows the session (the interface language).
    void rebuild();

    MivoScreen* frame() const { return _frame; }
    const std::optional<QString>& version() const { return _version; }
    const QList<ReleaseEntry>& notes() const { return _notes; }
    // The language of the last load started.
    const std::optional<QString>& languageCode() const { return _languageCode; }
    // The column's items, top to bottom: the section title, the cards, the support card.
    QList<QWidget*> items() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void _load(QString code);
    void _loaded(const QString& code, QList<ReleaseEntry> notes);
    // The frame's texts in the interface language.
    void _applyFrame();
    // Brings the column's items in line with the notes and the language.
    void _render();

    AssetSource _assets;
    std::optional<QString> _version;
    QList<ReleaseEntry> _notes;
    std::optional<QString> _languageCode;
    // The language the items were last rendered in.
    QString _renderedIn;
    MivoScreen* _frame = nullptr;
    QWidget* _column = nullptr;
    QVBoxLayout* _items = nullptr;
};

} // namespace mivo
