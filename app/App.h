#pragma once
// The application object: the exam state that every part of the program
// shares, and its operations. One instance, the global `App`.

#include "numeric/AppMath.h"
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

    // ---- application events ------------------------------------------------
    void Event_Open();
    // The quit request: true keeps the program running.
    bool Event_CancelClose();
    void Event_Close();
    // Where every quit ends up (menu, close boxes, "Exit Exam", timer, fatal
    // errors): asks the quit request and, when it lets the quit go ahead,
    // closes and ends the program.
    void ktQuitRequest(int exitCode);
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

    // ---- numeric helpers --------------------------------------------------
    bool Linear1(qint64 n, std::vector<std::vector<double>>& A, const std::vector<double>& b,
                 std::vector<double>& x)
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

    // The program's version, shown as 5.1.9.
    static constexpr int MajorVersion = VLQ_VERSION_MAJOR;
    static constexpr int MinorVersion = VLQ_VERSION_MINOR;
    static constexpr int BugVersion = VLQ_VERSION_BUG;

    // One-part exam types have no Part 2.
    static bool isOnePartExam(const QString& examType);

private:
    bool storeQuestion(const QString& table, bool withModel);
    bool readPart(const QString& table);
    void showResults();
    bool dbError(const QString& text);

    bool deciding_ = false; // a quit request is being decided
    bool ending_ = false;   // the quit went ahead
};

extern ExamApp App;
