/*
 * Loads each shipped picture from the resource folder the first time it is asked for and keeps it
 * in a file-scope slot. reset empties the slots and is handed to platform::ResetRegistration.
 */
#include "app/Pictures.h"

#include "platform/ModuleState.h"
#include "platform/Platform.h"

#include <QDir>

namespace {

struct Held {
    const char* file;
    QImage picture;
};

Held logoWithType{"VLQ logo with type.png", {}};
Held valueStream{"VSM3.png", {}};
// Shipped as PNG: there is no TIFF image plugin.
Held logo96{"VLQ_logo96.png", {}};

QImage load(Held& held)
{
    // A null picture means either not yet loaded or failed to load, so a file that failed is read
    // again on the next call.
    if (held.picture.isNull())
        held.picture.load(QDir(platform::desktop().resourceFolder()).filePath(QString::fromUtf8(held.file)));
    return held.picture;
}

} // namespace

QImage VLQlogowithtype() { return load(logoWithType); }
QImage VSM3() { return load(valueStream); }
QImage VLQ_logo96() { return load(logo96); }

namespace Pictures {
void reset()
{
    logoWithType.picture = QImage();
    valueStream.picture = QImage();
    logo96.picture = QImage();
}
namespace {
const platform::ResetRegistration registration(&reset);
}
} // namespace Pictures
