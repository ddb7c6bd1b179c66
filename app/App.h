#pragma once
// The application object: the exam state that every part of the program
// shares, and its operations. One instance, the global `App`.

#include "numeric/AppMath.h"
#include "platform/Database.h"
#include "questions/CurrentQuestion.h"

#include <QImage>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class ExamApp : public CurrentQuestion {
public:
    ExamApp() = default;
    // A fresh object: every property back to its value at creation (tests).
    void reset();

    // ---- application events ------------------------------------------------
    void Event_Open();
    // The quit request: true keeps the program running.
    bool Event_CancelClose();
    void Event_Close();
    // Where every quit ends up (menu, close boxes, "Exit Exam", timer, fatal
    // errors): asks the quit request and, when it lets the quit go ahead,
    // closes and ends the program.
    void ktQuitRequest(int exitCode);
    // The quit went ahead: the program is ending, whatever its caller does next.
    bool ending() const { return ending_; }
    bool _mnuAbout_Action();

    // ---- question stores, read-back, time stamps -----------------------------
    bool Insert_record_prt1();
    bool Insert_Record_Prt2();
    bool RecordSet_For_Part1();
    bool RecordSet_For_Part2();
    // table "Time1"/"Time2" (any case), what "start"/"end"
    bool updateStartTime(const QString& table, const QString& what);

    // ---- scoring (marks and the results code) --------------------------------
    bool scorePartOne();
    bool ScorePartTwo();
    bool generateFinalCode();
    // AnswerStrip keeps only ',', '-', '.' and the digits; alphabetize sorts
    // the characters by code.
    static QString AnswerStrip(const QString& text);
    static QString alphabetize(const QString& text);
    // The results-code file and the answers backup file of a part ("Part0",
    // "Part1", "Part2"), written into ktDirectory; false when not written.
    bool writeFinalCode(const QString& code);
    bool fileSave(const QString& part);

    // ---- numeric helpers --------------------------------------------------
    bool Linear1(qint64 n, std::vector<std::vector<double>>& A, const std::vector<double>& b, std::vector<double>& x)
    {
        return AppMath::Linear1(n, A, b, x);
    }
    // The turned point is left in RotateOut.
    bool Rotate(double x, double y, double degrees) { return AppMath::Rotate(x, y, degrees, RotateOut); }
    double RandomNormal(double mean, double sd) { return AppMath::RandomNormal(mean, sd); }
    qint32 ktInt(double x) { return AppMath::ktInt(x); }
    QString endOfLineCharacter() { return AppMath::endOfLineCharacter(); }
    QImage ScaleImage(const QImage& picture, qint64 width, qint64 height)
    {
        return AppMath::ScaleImage(picture, width, height);
    }

    // ---- the exam state, grouped by the subsystem that writes it ------------
    // Every field carries its value at creation; reset() gives a fresh object.
    // The current-question fields (q_type, Subcat, File1, File2, question,
    // answerSt, AnswCorr1-4) come from CurrentQuestion: the generators write
    // them, the exam builder and the stores read them.

    // Exam type and code: written by the start window's exam code and the exam
    // builder; read by the builder, the quit request and scoring.
    QString Exam_Type = QStringLiteral("DMAIC");
    QString examTypeTitle;
    QString CodeST;
    QString code1;
    QString UserID;
    QString noWebResult;

    // Connection and the open part: written by the connection, the read-back
    // and the exam window's navigation; read by every database user.
    QString cnnStr; // the exam database file the next connection opens ("" = none)
    std::shared_ptr<platform::Database> db_Q; // a new object on every connection
    platform::RecordSet RS_Q;
    qint64 RecNo = 0;
    qint64 exam_Part = 1;
    QString examPart = QStringLiteral("Part1");
    QString ktDirectory; // where the results files go
    // Row = question number (row 0 unused), eight cells a row. Written by the
    // answer recording, read by scoring.
    std::vector<std::array<QString, 8>> AnswerArray = std::vector<std::array<QString, 8>>(1);

    // Exam flags and stamps: written by the quit request, the timer and the
    // start window; read by the quit request and scoring.
    bool ktCancelClose = false;
    QString TimeStart;
    bool Cheated = false;
    QString ktQuit = QStringLiteral("no");

    // Results: written by scoring, shown by the start window. A code whose
    // file could not be written is told once it is on screen, to be written
    // down.
    QString finalCode;
    bool finalCodeSaved = true;
    static inline const QString kCodeNotSavedText
        = QStringLiteral("Your results code could not be saved in a file on this computer. Please write down the code "
                         "shown in the Exam Results box and keep it.");

    // Numeric helpers' output (Rotate).
    std::array<double, 2> RotateOut{0.0, 0.0};

    static inline const QString DBname = QStringLiteral("VLQ_Zov_Ivizi_rade19.cfg");

    // The program's version, shown as 5.1.9.
    static constexpr int MajorVersion = VLQ_VERSION_MAJOR;
    static constexpr int MinorVersion = VLQ_VERSION_MINOR;
    static constexpr int BugVersion = VLQ_VERSION_BUG;

    // One-part exam types have no Part 2.
    static bool isOnePartExam(const QString& examType);

private:
    bool storeQuestion(const QString& table, bool withModel);
    bool readPart(const QString& table);
    // updateStartTime without its message: false with the database's in *error.
    bool stampTime(const QString& table, const QString& what, QString* error);
    void showResults();
    bool dbError(const QString& text);

    bool deciding_ = false; // a quit request is being decided
    bool ending_ = false; // the quit went ahead
};

extern ExamApp App;
