#pragma once
// The application object: the exam state that every part of the program
// shares, and its operations. One instance, the global `App`.

#include "platform/Database.h"

#include <QImage>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class ExamApp {
public:
    ExamApp() = default;
    // Puts every property back to its value at creation (tests).
    void reset();

    // ---- properties, with their values at creation ----------------------
    QString cnnStr;                 // the exam database file the next connection opens ("" = none)
    QString Exam_Type = QStringLiteral("DMAIC");
    QString q_type;                 // current-question fields ...
    QString question;
    QString answerSt;
    std::shared_ptr<platform::Database> db_Q; // a new object on every connection
    platform::RecordSet RS_Q;
    qint64 RecNo = 0;
    QString Subcat;
    QString File1;
    QString File2;
    std::array<double, 2> RotateOut{0.0, 0.0};
    QString AnswCorr1;
    QString AnswCorr2;
    QString AnswCorr3;
    QString AnswCorr4;
    QString examTypeTitle;
    qint64 exam_Part = 1;
    // Row = question number (row 0 unused), eight cells a row.
    std::vector<std::array<QString, 8>> AnswerArray = std::vector<std::array<QString, 8>>(1);
    QString CodeST;
    bool ktCancelClose = false;
    QString TimeStart;
    bool Cheated = false;
    QString finalCode;
    QString ktQuit = QStringLiteral("no");
    QString code1;
    QString noWebResult;
    QString UserID;
    QString examPart = QStringLiteral("Part1");
    QString ktDirectory;
    const QString DBname = QStringLiteral("VLQ_Zov_Ivizi_rade19.cfg");
};

extern ExamApp App;
