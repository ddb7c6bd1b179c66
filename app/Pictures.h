#pragma once
// The pictures that ship in the resource folder. Each accessor loads its file
// on first need and keeps it for the run; a file that failed to load is
// looked for again on the next call. A null image means no picture.

#include <QImage>

QImage VLQlogowithtype(); // "VLQ logo with type.png": the logo with its lettering
QImage VSM3(); // "VSM3.png": the value-stream map
QImage VLQ_logo96(); // "VLQ_logo96.png": the start window's logo

namespace Pictures {
// Forgets the held pictures (tests).
void reset();
} // namespace Pictures
