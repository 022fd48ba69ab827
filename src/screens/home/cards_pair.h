#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace mivo {

// At most two cards of the learn tab: side by side, each half of the width and top-aligned,
// when there are two and the width holds them; stacked otherwise.
class CardsPair : public QWidget {
    Q_OBJECT

public:
    // Two cards stand side by side from this width on.
    static constexpr int sideBySideFrom = 620;
    static constexpr int gap = 16;

    // Takes the cards over.
    explicit CardsPair(const QList<QWidget*>& cards, QWidget* parent = nullptr);

    QList<QWidget*> cards() const;
    bool isSideBySide() const { return _sideBySide(width()); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool _sideBySide(int width) const;
    int _arrange(int width, bool place) const;

    QList<QPointer<QWidget>> _cards;
};

} // namespace mivo
