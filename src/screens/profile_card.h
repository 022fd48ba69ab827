#pragma once

#include "ui/mivo_text_style.h"

#include <QWidget>

#include <optional>

class QBoxLayout;

namespace mivo {

class DirectedText;
class MivoAnimatedValue;
class MivoLink;
class MivoLockup;

// The parts of the profile form's page.
namespace profile {

// Two fields side by side, or the one under the other.
class FormPair : public QWidget {
    Q_OBJECT

public:
    FormPair(QWidget* first, QWidget* second, QWidget* parent = nullptr);

    void setStacked(bool stacked);
    bool isStacked() const { return _stacked; }

private:
    QBoxLayout* _layout;
    bool _stacked = false;
};

// The live preview of the learner as the form fills in: the avatar with the initial, the name,
// city, occupation and age as chips, and eight segments for the fields filled.
class StudentCard : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QString firstName{};
        QString lastName{};
        QString city{};
        QString occupation{};
        std::optional<int> age{};
        int done = 0;
        int total = 8;
        bool compact = false;

        bool operator==(const Inputs&) const = default;
    };

    explicit StudentCard(Inputs inputs, QWidget* parent = nullptr);

    const Inputs& inputs() const { return _inputs; }
    void setInputs(const Inputs& inputs);
    // Whether the card shows the check of a complete profile.
    bool showsCheck() const { return _inputs.done >= _inputs.total; }
    // The line under the segments.
    QString progressText() const;
    // The texts of the three chips and whether each is a missing fact's placeholder.
    QList<std::pair<QString, bool>> chips() const;
    QString nameText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Metrics;
    Metrics _metrics() const;
    // Lays the card out in the width; paints when a painter is given. Gives the height.
    qreal _layout(qreal width, QPainter* painter) const;
    void _describe();

    Inputs _inputs;
    MivoAnimatedValue* _segments;
    // 1 while the name shows, 0 while its placeholder does.
    MivoAnimatedValue* _nameShown;
};

// The blue panel beside the onboarding form: the lockup, the greeting, a note when the panel is
// tall enough, and the full-size preview card, centred down the panel.
class CardField : public QWidget {
    Q_OBJECT

public:
    // The inner height from which the panel shows the note and the larger sizes.
    static constexpr int roomyFrom = 700;

    CardField(const QString& appName, StudentCard::Inputs card, QWidget* parent = nullptr);

    void setInputs(const StudentCard::Inputs& card);
    StudentCard* card() const { return _card; }
    DirectedText* greeting() const { return _greeting; }
    DirectedText* note() const { return _note; }
    bool isRoomy() const { return _roomy; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _retext();
    void _fit();

    QString _firstName;
    bool _roomy = true;
    bool _fitted = false;
    MivoLockup* _lockup;
    DirectedText* _greeting;
    DirectedText* _note;
    StudentCard* _card;
};

// The phone the learner signed in with and the link that signs out to use another.
class SignedInAs : public QWidget {
    Q_OBJECT

public:
    SignedInAs(const QString& phone, QWidget* parent = nullptr);

    void setBusy(bool busy);
    // The phone as shown: "+98" at the start becomes "0".
    static QString shownPhone(const QString& phone);
    DirectedText* phoneText() const { return _text; }
    MivoLink* signOutLink() const { return _link; }

signals:
    void signOutRequested();

private:
    DirectedText* _text;
    MivoLink* _link;
};

} // namespace profile

} // namespace mivo
