#pragma once

#include "ui/kit/mivo_pressable.h"

namespace mivo {

class MivoAnimatedValue;
class MivoSpinner;

// The tap area over a lesson video with the play badge in its centre: a 64 px disc holding the
// play glyph, a spinner while the video starts, or the unavailable glyph when dimmed. The badge
// fades out while the video plays and back in when it stops; the area keeps taking taps.
class LessonVideoTap : public MivoPressable {
    Q_OBJECT

public:
    static constexpr int badgeDiameter = 64;
    static constexpr int glyphSize = 28;
    static constexpr int fadeDuration = 180;

    explicit LessonVideoTap(QWidget* parent = nullptr);

    void setBadge(bool busy, bool dimmed);
    void setPlaying(bool playing);
    bool isBusy() const { return _busy; }
    bool isDimmed() const { return _dimmed; }
    QRectF badgeRect() const;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool _busy = false;
    bool _dimmed = false;
    MivoAnimatedValue* _opacity;
    MivoSpinner* _spinner;
};

} // namespace mivo
