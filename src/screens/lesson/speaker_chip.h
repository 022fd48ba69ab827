#pragma once

#include <QColor>
#include <QWidget>

namespace mivo {

// The pill with a speaker's name beside a dialogue line. Speakers are told apart by colour only:
// the speaker's place among the dialogue's speakers (in order of first appearance) picks the look,
// deep blue at even places (the first speaker's), yellow at odd ones.
// The fill may be translucent: it lies over the page.
class SpeakerChip : public QWidget {
    Q_OBJECT

public:
    SpeakerChip(const QString& speaker, int position, QWidget* parent = nullptr);

    const QString& speaker() const { return _speaker; }
    QColor fill() const;
    QColor textColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _speaker;
    int _position;
};

} // namespace mivo
