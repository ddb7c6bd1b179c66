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
// or it cannot be read (no data folder).
std::optional<Record> read();

// Keeps that the run goes on in file, with the sitting db holds there now.
// Where no sitting is begun there, the record goes: nothing is to be
// guarded. Never on an answer's way: at the system check, when a part
// begins and when it is marked. One that cannot be kept is passed over.
void keep(platform::Database& db, const QString& file);

// A new exam was built in the file in use: the sitting recorded is over.
void clear();

} // namespace ExamRecord
