#pragma once
// Test exam databases: the shipped schema, no rows.

#include "platform/testing/TestPlatform.h"

#include <QByteArray>
#include <QString>

namespace platform::testing {

// A new exam database at path with every table and no rows, encrypted with
// key; an existing file is replaced. Answers false with the reason in *error.
bool makeExamDatabase(const QString& path, const QByteArray& key = kTestKey, QString* error = nullptr);

// One page in the middle of the file overwritten (SQLCipher's pages are 1024
// bytes): the first page stays whole, so the file opens and passes the probe.
bool damageAMiddlePage(const QString& path);

} // namespace platform::testing
