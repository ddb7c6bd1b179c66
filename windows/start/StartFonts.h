#pragma once
// The two fonts of the start and test windows: the system font and the
// system's small font.

#include <QFont>
#include <QFontDatabase>

namespace StartFonts {

inline QFont systemFont() { return QFontDatabase::systemFont(QFontDatabase::GeneralFont); }

// Where the platform has no small font below the general one, the general
// font at 11/13 of its size stands for it.
inline QFont smallFont()
{
    const QFont general = systemFont();
    QFont f = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    if (f.pointSizeF() <= 0 || f.pointSizeF() >= general.pointSizeF()) {
        f = general;
        f.setPointSizeF(general.pointSizeF() * 11.0 / 13.0);
    }
    return f;
}

} // namespace StartFonts
