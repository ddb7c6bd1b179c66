#pragma once
// The start window: the program's first window. For now it holds what the
// application shell uses of it: the database connection, the part groups and
// the results box.

#include <QMainWindow>

class QGroupBox;
class QLineEdit;

class wnd_start : public QMainWindow {
    Q_OBJECT
public:
    explicit wnd_start(QWidget* parent = nullptr);
    // The single instance, created on first use.
    static wnd_start* instance();

    bool Connect_To_DB();
    bool Connect_To_DB2();

    // The exam builder (exam/ExamBuilder.h).
    bool CreateQuestions(bool returningForPart2 = false);
    bool newCodeEntered();
    bool Create_Part1();
    bool Create_Part2();
    bool MultipleChoiceQuestions(qint32 count);
    bool MultipleChoiceSME(qint32 count, const QString& table);

    QGroupBox* gp_Part1 = nullptr;    // "Fundamentals"
    QGroupBox* gp_Part2 = nullptr;    // "Applications"
    QGroupBox* gb_Finished = nullptr; // "Exam Results"
    QLineEdit* tf_Result = nullptr;

protected:
    // The close box asks the quit request; it decides whether the program ends.
    void closeEvent(QCloseEvent* event) override;
};
