#pragma once

#include "screens/lesson/lesson_media_loaders.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace mivo {

class AudioPlayer;
class DirectedText;
class MivoIconButton;

// Plays the clip of a listening question a limited number of times; a play counts once the
// sound has started, and is given back when the clip then fails.
class ExamListenPlayer : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QString clipAssetId = {};
        int playLimit = 2;
        MediaLoader loader = {};
        bool enabled = true;
    };

    explicit ExamListenPlayer(Inputs inputs, QWidget* parent = nullptr);
    ~ExamListenPlayer() override;

    void setInputs(Inputs inputs);

    // Plays left: the limit less the plays started, never below 0.
    int left() const;
    int used() const { return _used; }
    bool isLoading() const { return _loading; }
    bool isPlaying() const { return _playing; }
    bool hasFailed() const { return _failed; }
    // Whether a tap plays the clip now.
    bool mayPlay() const;
    MivoIconButton* button() const { return _button; }
    DirectedText* note() const { return _note; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void _play();
    void _loaded(QByteArray bytes);
    void _started();
    void _completed();
    void _playFailed();
    void _refresh();

    Inputs _inputs;
    QPointer<AudioPlayer> _player; // made at the first play and reused
    int _used = 0;
    bool _loading = false;
    bool _playing = false;
    bool _failed = false;

    MivoIconButton* _button;
    DirectedText* _note;
};

} // namespace mivo
