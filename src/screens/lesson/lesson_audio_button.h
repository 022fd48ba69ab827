#pragma once

#include "screens/lesson/lesson_media_loaders.h"
#include "ui/media/audio_player.h"

#include <QPointer>
#include <QWidget>

namespace mivo {

class MivoIconButton;
class MivoSpinner;

// The round play/stop button of one lesson audio clip. Each start asks `loadMedia` for the
// clip's bytes and plays them with a player made at the first play and kept until the button
// goes; a tap while it plays stops it. A failed load or play shows the unavailable glyph and the
// next tap tries again. Without a loader or an asset id it shows its disabled look and does
// nothing.
class LessonAudioButton : public QWidget {
    Q_OBJECT

public:
    LessonAudioButton(QString assetId, MediaLoader loadMedia, qreal size, QWidget* parent);
    ~LessonAudioButton() override;

    const QString& assetId() const { return _assetId; }
    bool isEnabledForPlay() const { return _loadMedia && !_assetId.isEmpty(); }
    bool isLoading() const { return _loading; }
    bool isPlaying() const { return _playing; }
    bool hasFailed() const { return _failed; }
    MivoIconButton* button() const { return _button; }
    // What the clip says (a word, a line, a caption), which a screen reader hears with the
    // button's action, so that the buttons of one step are told apart. None: the action alone.
    void setSubject(const QString& subject);

public slots:
    // A tap: starts or stops the clip.
    void toggle();

protected:
    void changeEvent(QEvent* event) override;

private:
    void _play(QByteArray bytes);
    void _started();
    void _completed();
    void _playFailed();
    void _refresh();

    QString _assetId;
    QString _subject;
    MediaLoader _loadMedia;
    qreal _size;
    MivoIconButton* _button;
    MivoSpinner* _spinner;
    QPointer<AudioPlayer> _player; // made at the first play
    bool _loading = false;
    bool _playing = false;
    bool _failed = false;
};

} // namespace mivo
