#pragma once
// The build's own files that a test or benchmark reads, named by the build
// relative to the folder of the running binary (vlq_paths_from_binary): the
// same definitions in every checkout, so ccache serves their objects.

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace platform::testing {

inline QString fromBinary(const char* relative)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromUtf8(relative));
}

} // namespace platform::testing
