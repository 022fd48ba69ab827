#pragma once

#include <QScrollArea>
#include <QStringList>

#include <optional>

class QHBoxLayout;

namespace mivo {

class MivoFilterChip;

// A row of filter pills that scrolls sideways: "all" first, then one per skill. A tap chooses
// (chosen()); the owner hands the choice back with setSkills.
class SkillFilter : public QScrollArea {
    Q_OBJECT

public:
    explicit SkillFilter(QWidget* parent = nullptr);

    // Rebuilds the pills only when the skills changed, so the row keeps its scroll and focus.
    void setSkills(const QString& allLabel, const QStringList& skills,
                   const std::optional<QString>& selected);
    // "All" first, then the skills in order.
    QList<MivoFilterChip*> chips() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // None: every skill.
    void chosen(std::optional<QString> skill);

private:
    QString _allLabel;
    QStringList _skills;
    QList<MivoFilterChip*> _chips;
    QWidget* _row;
    QHBoxLayout* _layout;
};

} // namespace mivo
