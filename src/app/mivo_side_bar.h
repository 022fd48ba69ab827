#pragma once

#include "app/mivo_dest.h"

#include "ui/kit/mivo_focus_order.h"

#include <QList>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace mivo {

class MivoLockup;
class MivoProfileEntry;
class MivoSideBarEntry;
class MivoSideBarPlusCard;

// The side bar of wide windows: the brand, the destinations with the page's one marked, the plus
// invitation while the plan is known to be inactive, and the signed-in learner. It follows the
// session. Tab reads it from the top: the destinations, the plus card, the learner.
class MivoSideBar : public QWidget, public MivoFocusParts {
    Q_OBJECT

public:
    static constexpr int barWidth = 248;

    explicit MivoSideBar(QWidget* parent = nullptr);

    void setDest(std::optional<MivoDest> dest);

    QList<MivoSideBarEntry*> entries() const;
    MivoSideBarPlusCard* plusCard() const { return _plusCard; }
    MivoProfileEntry* profileEntry() const { return _profile; }

    QList<QWidget*> focusParts() const override;

public slots:
    void rebuild();

private:
    void _go(const QString& path);

    std::optional<MivoDest> _dest;
    MivoLockup* _lockup;
    QVBoxLayout* _entryColumn;
    QList<std::pair<MivoDest, MivoSideBarEntry*>> _entries;
    QWidget* _plusHolder;
    MivoSideBarPlusCard* _plusCard;
    MivoProfileEntry* _profile;
};

} // namespace mivo
