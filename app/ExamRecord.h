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
    // That file itself (device, inode and, where the file system gives it,
    // birth): a new exam found in the very file at that name was chosen
    // there, one in another file put there was not. Empty where it could
    // not be looked at.
    QByteArray identity;
    // Begun; how far on as of the last write that moved it on.
    ExamProgress::Sitting sitting;
};

// The file a path leads to, as the record names it by identity; empty where
// it cannot be looked at.
QByteArray identityOf(const QString& path);

// The record of the installed exam file's exam; none where there is none,
// or it cannot be read (no data folder, or no plain file of this account's
// at its name).
std::optional<Record> read();

// Keeps that the run goes on in file, with the sitting db holds there now.
// Called after each commit that moves the exam on (an answer stored, the
// time used kept, a part begun or marked) and at the system check, so a
// file holds every answer stored only where it is as far on as the record.
// Read from the file, never from a clock, it is never ahead of it; a kill
// or a failed write leaves it behind, which is safe. Where no sitting is
// begun there, the record stays as it is: one of another file guards that
// file's exam, and one of this file, now holding a new exam built over the
// sitting recorded, tells the system check that the candidate chose that
// exam. Written whole or not at all: one that cannot be written (a full
// disk, a folder that cannot be written, a failed sync) leaves the one
// before it, and what a write cut short left beside it goes at the next.
// False where it was not kept.
bool keep(platform::Database& db, const QString& file);

// The record removed; false where one is left.
bool clear();

// Something at the record's name that no record can be written over (a
// folder): its path, else empty. Only the account itself can put it there.
QString blockedBy();

// How a record is synced before it is named: fsync; a test stands in for a
// disk that fails it. Answers the one it replaces (null gives fsync back).
using Sync = int (*)(int fd);
Sync setSync(Sync sync);

} // namespace ExamRecord
