#pragma once

#include <QString>
#include <QtGlobal>

namespace mivo {

// The engines that only some pages or tasks need (the web engine of the EPUB reader, the media
// stack, libarchive for the updater) are libraries of their own that the application does not
// link: start-up maps only what the first screen needs, and an engine is loaded the first time
// something asks for it.

// The folder the application's engine libraries lie in: the one of the library that holds this
// code (lib/ of the install folder, src/ of a build folder).
[[nodiscard]] QString engineModuleFolder();

// The entry `symbol` (an extern "C" function) of the engine library `name` ("mivo_epub_engine"
// for libmivo_epub_engine.so) in engineModuleFolder(). The library is loaded on the first call
// and stays for the run. Null, with the reason logged, when the library or the entry is missing.
[[nodiscard]] QFunctionPointer engineModuleEntry(const QString& name, const char* symbol);

} // namespace mivo
