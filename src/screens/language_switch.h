#pragma once

class QWidget;

namespace mivo {

class MivoLink;

// The link of the first screens that shows the interface in the other language. It reads the
// other language's own name ("English", "فارسی") and is heard as what it does, in the language
// of the interface. Made for the screen, within whose session it changes the language.
MivoLink* makeLanguageSwitch(QWidget* screen);

} // namespace mivo
