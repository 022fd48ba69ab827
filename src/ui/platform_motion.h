#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>
#include <optional>

namespace mivo {

// Whether the desktop asks applications to keep motion down, brought into MivoMotion. The
// reader of each platform says what its desktop says: on Linux GNOME's "enable-animations" key
// and KDE's animation speed, on macOS the accessibility setting. Tests never make one: they set
// MivoMotion themselves.
class PlatformMotion : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The reader of this platform; none where there is nothing to read.
    static std::unique_ptr<PlatformMotion> make();

    // Sets MivoMotion from every answer: asks now, and again whenever the application becomes
    // active, since the setting may have changed while the learner was elsewhere.
    void follow();

protected:
    // Asks the desktop; answers with answer(), at once or later, or not at all when the desktop
    // has no such setting. A question asked while another is pending may be dropped.
    virtual void ask() = 0;
    void answer(bool reduced);
};

// What the desktops' settings say, apart from where they are read.
namespace DesktopMotion {
// The value `gsettings get org.gnome.desktop.interface enable-animations` prints: animations
// off means reduced.
std::optional<bool> gnomeReduced(const QByteArray& printed);
// The text of a kdeglobals file: [KDE] AnimationDurationFactor, where 0 ("instant") turns
// animations off. None when the file does not set it.
std::optional<bool> kdeReduced(const QByteArray& kdeglobals);
// Both together: reduced when either says so.
std::optional<bool> eitherReduced(std::optional<bool> gnome, std::optional<bool> kde);
} // namespace DesktopMotion

} // namespace mivo
