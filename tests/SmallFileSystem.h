#pragma once
// A folder on a file system of its own for as long as it lives (the
// account's data folder, the temporary folder): a small tmpfs, which can
// fill up or be made read-only; or an ext2 or ext4 image of its own, whose
// inode numbers and birth times are those of that file system. Mounting
// needs root; a test skips where mounted() is false or why() says why.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <sys/mount.h>

class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString& folder)
        : folder_(QFile::encodeName(folder))
    {
        mounted_ = QDir().mkpath(folder)
            && ::mount("tmpfs", folder_.constData(), "tmpfs", 0, "size=64k,nr_inodes=64,mode=0700") == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }
    bool makeReadOnly()
    {
        return ::mount(nullptr, folder_.constData(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k,nr_inodes=64") == 0;
    }
    // Fills every free block with a file of its own.
    bool fill()
    {
        QFile filler(QFile::decodeName(folder_) + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) { }
        return true;
    }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

// Runs a command to its end: empty where it succeeded, else why not.
inline QString ranToItsEnd(const QString& command, const QStringList& args)
{
    QProcess p;
    p.start(command, args);
    if (!p.waitForFinished(-1))
        return command + QStringLiteral(": ") + p.errorString();
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return {};
    const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return command + QStringLiteral(": ") + (said.isEmpty() ? p.errorString() : said);
}

// A file system image mounted on a folder with mount's options (a loop
// device, read only or not), for as long as it lives: over whatever is
// mounted there already.
class ImageMounted {
public:
    ImageMounted(const QString& image, const QString& folder, const QString& options)
        : folder_(QFile::encodeName(folder))
        , why_(ranToItsEnd(QStringLiteral("mount"), {QStringLiteral("-o"), options, image, folder}))
    {
    }
    ~ImageMounted()
    {
        if (why_.isEmpty())
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    ImageMounted(const ImageMounted&) = delete;
    ImageMounted& operator=(const ImageMounted&) = delete;
    // Why it is not mounted; empty when it is.
    QString why() const { return why_; }

private:
    QByteArray folder_;
    QString why_;
};

// An image made with mke2fs (its type and options) in a folder of its own,
// mounted on folder, writable, for as long as it lives.
class ImageFileSystem {
public:
    ImageFileSystem(const QString& folder, const QStringList& made)
    {
        const QString image = images_.filePath(QStringLiteral("fs.img"));
        why_ = !images_.isValid()    ? QStringLiteral("no folder for the image")
            : !QDir().mkpath(folder) ? QStringLiteral("cannot make ") + folder
                                     : ranToItsEnd(QStringLiteral("mke2fs"),
                                         QStringList{QStringLiteral("-q"), QStringLiteral("-F")} + made
                                             + QStringList{image, QStringLiteral("8M")});
        if (why_.isEmpty()) {
            mounted_.emplace(image, folder, QStringLiteral("loop"));
            why_ = mounted_->why();
        }
    }
    // Why it is not mounted; empty where it is.
    QString why() const { return why_; }

private:
    QTemporaryDir images_;
    std::optional<ImageMounted> mounted_;
    QString why_;
};
