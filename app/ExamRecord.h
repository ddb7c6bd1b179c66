#pragma once
// Where this account's exam last went on, and how far on it was then. The
// files of one exam can only be compared among those found at a start; a
// copy not found then (its folder renamed, not mounted yet, or no longer the
// one the system names) would leave the run in an older state without a
// word. The record lies in the account's data folder, never beside an exam
// file nor in a folder a copy lies in.

#include "app/ExamProgress.h"

#include <QString>

#include <optional>

namespace ExamRecord {

struct Record {
    QString file; // the exam file gone on in, by the path it was used at
    // Begun; how far on as of that run's start, or of a part's end.
    ExamProgress::Sitting sitting;
};

// The record of the installed exam file's exam; none where there is none,
// or it cannot be read (no data folder, or no plain file of this account's
// at its name).
std::optional<Record> read();

// Keeps that the run goes on in file, with the sitting db holds there now.
// Where no sitting is begun there, a record of file goes (nothing is to be
// guarded), and one of another file stays: it guards that file's exam.
// Never on an answer's way: at the system check, when a part begins and
// when it is marked. Written whole or not at all: one that cannot be
// written (a full disk, a folder that cannot be written) leaves the one
// before it. False where it was not kept.
bool keep(platform::Database& db, const QString& file);

// A new exam is to be built in the file in use: the sitting recorded is
// over. Done before the build, so no end of the program after it leaves a
// record of the sitting built over. False where a record is left.
bool clear();

} // namespace ExamRecord
