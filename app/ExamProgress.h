#pragma once
// Where the exam on the database stands, kept in the working table
// ExamProgress: the exam type built and, per part, the moment it was first
// begun and whether it was marked. A part begun and not marked was left by a
// program that died, and is continued instead of built or begun again.

#include "platform/Database.h"

#include <QString>

#include <array>

namespace ExamProgress {

struct PartProgress {
    bool begun = false;
    qint64 firstBegun = 0; // seconds since 1970 (UTC)
    bool marked = false;
};

struct Progress {
    QString examType; // empty when no exam was recorded
    std::array<PartProgress, 2> parts{}; // Part 1, Part 2

    const PartProgress& part(int part) const { return parts[part == 2 ? 1 : 0]; }
    // Begun and not marked: the program was left during the part.
    bool unfinished(int part) const { return this->part(part).begun && !this->part(part).marked; }
    // The part a new exam would delete the answers of: the later one when
    // both were left unfinished; 0 for none.
    int unfinishedPart() const { return unfinished(2) ? 2 : unfinished(1) ? 1 : 0; }
};

// Reads the progress; false with the database's message when it cannot.
bool read(platform::Database& db, Progress* out);

// A new exam of the type, neither part begun; inside the build's transaction.
bool recordBuilt(platform::Database& db, const QString& examType);

// The part begun afresh at utcSeconds (a part sat again after it was marked
// starts over). Without a row for the part, one is made with the exam type.
bool recordBegun(platform::Database& db, int part, qint64 utcSeconds, const QString& examType);

// The part marked; inside the marking's transaction, so marks and flag
// come together.
bool recordMarked(platform::Database& db, int part);

// Whether the part's rows hold a stored answer and no mark: that part was
// begun and not finished, whatever its progress row says. False with the
// database's message when the rows cannot be read.
bool answeredUnmarked(platform::Database& db, int part, bool* answered);

} // namespace ExamProgress
