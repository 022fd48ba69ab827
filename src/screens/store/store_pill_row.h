#pragma once

#include <QList>
#include <QScrollArea>

namespace mivo {

class StorePill;

// Store pills in one row from the start side, 8 px apart, that scrolls sideways when it is
// wider than its room; a pill reached by the keyboard scrolls into sight.
class StorePillRow : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int gap = 8;

    // Takes the pills over.
    StorePillRow(const QList<StorePill*>& pills, QWidget* parent = nullptr);

    QList<StorePill*> pills() const { return _pills; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _place();

    QWidget* _content;
    QList<StorePill*> _pills;
};

} // namespace mivo
