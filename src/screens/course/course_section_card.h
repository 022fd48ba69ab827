#pragma once

#include "models/course_roadmap_rules.h"
#include "ui/kit/mivo_pressable.h"

#include <QWidget>

class QVariantAnimation;

namespace mivo {

class MivoTextPainter;

// The header of a section card: the state badge, the title, the summary line and a chevron
// that points the way the card will move. Tinted while hovered. Screen readers hear it as
// expanded or collapsed.
class CourseSectionHeader : public MivoPressable {
    Q_OBJECT

public:
    struct Inputs {
        QString title{};
        QString summary{};
        RoadmapSectionState state = RoadmapSectionState::upcoming;
        bool expanded = false;
    };

    explicit CourseSectionHeader(Inputs inputs, QWidget* parent = nullptr);

    const Inputs& inputs() const { return _inputs; }
    void setExpanded(bool expanded);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    qreal _textWidth(qreal width) const;
    MivoTextPainter _title() const;
    MivoTextPainter _summary() const;

    Inputs _inputs;
};

// One section of a course's roadmap: a header that opens and closes it, and its lesson rows and
// exam gates below, which open and close by animating the card's height over `duration` with an
// ease-out curve (at once under reduced motion).
class CourseSectionCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int duration = 220;

    // Takes the body over.
    CourseSectionCard(const QString& key, CourseSectionHeader::Inputs header, QWidget* body,
                      QWidget* parent = nullptr);

    const QString& key() const { return _key; }
    CourseSectionHeader* header() const { return _header; }
    QWidget* body() const { return _body; }
    bool isExpanded() const { return _expanded; }
    // 0 closed .. 1 open; moves over the animation.
    qreal openness() const { return _openness; }
    void setExpanded(bool expanded);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // The header was tapped: the owner decides and calls setExpanded.
    void toggleRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void _setOpenness(qreal openness);
    void _place();
    int _bodyHeight(int width) const;

    QString _key;
    CourseSectionHeader* _header;
    QWidget* _body;
    bool _expanded;
    qreal _openness;
    QVariantAnimation* _animation;
};

} // namespace mivo
