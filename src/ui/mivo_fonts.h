#pragma once

#include <QString>

namespace mivo {

// The font families of the interface, registered from the application's assets.
namespace MivoFonts {
// Interface text in both languages.
inline const QString vazirmatn = QStringLiteral("Vazirmatn");
// Fallback of the interface text.
inline const QString nunito = QStringLiteral("Nunito");
// Display text in English and all text in the language being learned.
inline const QString notoSerif = QStringLiteral("Noto Serif");
// The Hangul of the language being learned, in the same serif style (only the syllables shown).
inline const QString notoSerifKorean = QStringLiteral("Noto Serif KR");
// The display face of the Persian interface (the "Morabba" role): Noto Kufi Arabic, a free
// geometric Kufi face in the same spirit, since the Morabba files are not available.
inline const QString persianDisplay = QStringLiteral("Noto Kufi Arabic");

// Registers every font file of the assets with the font database; later calls do nothing.
void ensureLoaded();
// Reads the system's font configuration and its lists of fonts, which the font database otherwise
// reads when a text is first measured. Needs no application object, and may run on any thread. Does
// nothing where the font database is not Fontconfig's.
void readSystemConfiguration();
} // namespace MivoFonts

} // namespace mivo
