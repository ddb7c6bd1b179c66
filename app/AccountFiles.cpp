#include "app/AccountFiles.h"

#include "platform/DatabaseFile.h"
#include "platform/Platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace AccountFiles {

QString folder()
{
    const QString data = platform::desktop().dataFolder();
    if (data.isEmpty() || !QDir::isAbsolutePath(data) || !QDir().mkpath(data))
        return {};
    const QByteArray name = QFile::encodeName(data);
    struct stat st = {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return {};
    // Made under the umask: nothing in it is any other account's business.
    if ((st.st_mode & 077) != 0 && ::chmod(name.constData(), st.st_mode & 0700) != 0)
        return {};
    return platform::othersMayChangeFolder(data) ? QString() : QDir::cleanPath(data);
}

QString fileFor(const QString& examFile, const QString& kind)
{
    const QString data = folder();
    if (data.isEmpty())
        return {};
    const QByteArray id
        = QCryptographicHash::hash(QFileInfo(examFile).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
              .toHex()
              .left(16);
    return QDir(data).filePath(QStringLiteral("exam-") + QString::fromLatin1(id) + kind);
}

} // namespace AccountFiles
