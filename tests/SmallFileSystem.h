#pragma once
// A folder on a file system of its own for as long as it lives (the
// account's data folder, the temporary folder): a small tmpfs, which can
// fill up or be made read-only. Mounting needs root; a test skips where
// mounted() is false.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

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
