// The entry of the engine library (libmivo_epub_engine), which the interface's createEpubBridge
// loads on first use.

#include "ui/epub/native_epub_bridge.h"

extern "C" Q_DECL_EXPORT mivo::EpubBridge* mivo_create_epub_bridge() {
    return new mivo::NativeEpubBridge();
}
