#pragma once
// The program's few settings, read from one file in the resource folder.

#include <QByteArray>
#include <QString>

namespace platform {

struct Settings {
    QByteArray databaseKey; // never logged or shown
    QString supportEmail;
    QString resultsScheme;
    QString resultsHost;
};

inline constexpr const char* kSettingsFileName = "vlq-settings.ini";

// Reads the settings file of a folder; false when it is missing or lacks the key.
bool loadSettings(const QString& folder, Settings* out);

// The settings of the resource folder, read on first use.
const Settings& settings();
// Tests point the program at their own settings.
void setSettings(const Settings& s);

} // namespace platform
