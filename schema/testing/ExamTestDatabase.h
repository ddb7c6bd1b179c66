#pragma once
// Test exam databases: the shipped schema, no rows.

#include "platform/testing/TestPlatform.h"

#include <QByteArray>
#include <QString>

namespace platform::testing {

// A new exam database at path with every table and no rows, encrypted with
// key; an existing file is replaced. Answers false with the reason in *error.
bool makeExamDatabase(const QString& path, const QByteArray& key = kTestKey, QString* error = nullptr);

} // namespace platform::testing
