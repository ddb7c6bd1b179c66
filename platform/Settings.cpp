/*
 * Reads the program's settings from an INI file in the resource folder and keeps them in a
 * file-local optional. settings() fills that optional on its first call and setSettings() replaces
 * it. loadSettings writes to *out only when the file exists and gives a non-empty database key, so
 * on failure the caller's object stays as it was. In that case settings() caches a
 * default-constructed Settings whose fields are all empty.
 */
#include "platform/Settings.h"

#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <optional>

namespace platform {

namespace {
std::optional<Settings> current;
}

bool loadSettings(const QString& folder, Settings* out)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(kSettingsFileName));
    if (!QFileInfo(path).isFile())
        return false;
    QSettings ini(path, QSettings::IniFormat);
    Settings s;
    s.databaseKey = ini.value(QStringLiteral("database/key")).toString().toUtf8();
    s.supportEmail = ini.value(QStringLiteral("support/email")).toString();
    s.resultsScheme = ini.value(QStringLiteral("results/scheme")).toString();
    s.resultsHost = ini.value(QStringLiteral("results/host")).toString();
    if (s.databaseKey.isEmpty())
        return false;
    *out = s;
    return true;
}

const Settings& settings()
{
    if (!current) {
        Settings s;
        loadSettings(desktop().resourceFolder(), &s);
        current = s;
    }
    return *current;
}

void setSettings(const Settings& s) { current = s; }

} // namespace platform
