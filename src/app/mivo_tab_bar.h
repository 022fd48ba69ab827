#pragma once

#include "app/mivo_dest.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace mivo {

class MivoTabItem;

// The tab bar of narrow windows: the destinations without the plus plan, each an equal share of a
// centred row, the page's one marked. It follows the session.
class MivoTabBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 64;

    explicit MivoTabBar(QWidget* parent = nullptr);

    void setDest(std::optional<MivoDest> dest);
    QList<MivoTabItem*> items() const;

public slots:
    void rebuild();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _place();

    std::optional<MivoDest> _dest;
    QList<std::pair<MivoDest, MivoTabItem*>> _items;
};

} // namespace mivo
