#pragma once
// The start window: the program's first window. The candidate runs the
// system check, enters the exam code, begins Part 1 or Part 2 and at the end
// reads the results code here. The window stays put: only its groups are
// switched, never the buttons inside them. The work behind the buttons lives
// in app/ (SystemCheck, ExamCode, BeginPart) and exam/.

#include <QList>
#include <QMainWindow>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class wnd_start : public QMainWindow {
    Q_OBJECT
public:
    explicit wnd_start(QWidget* parent = nullptr);
    // The single instance, created on first use.
    static wnd_start* instance();

    // ---- controls, in the order of their creation -------------------------------
    QPushButton* untitled = nullptr; // "All Modules", never shown
    QPushButton* BevelButton1 = nullptr; // "Untitled", left of the visible area
    QGroupBox* gp_Part1 = nullptr; // "Fundamentals"
    QLabel* Label2 = nullptr;
    QPushButton* pb_Part1 = nullptr; // "Begin Exam"
    QLabel* ImageWell1 = nullptr; // the logo
    QGroupBox* gp_Part2 = nullptr; // "Applications"
    QLabel* Label3 = nullptr;
    QPushButton* pb_Part2 = nullptr; // "Begin Exam"
    QGroupBox* gb_Finished = nullptr; // "Exam Results"
    QLabel* Label4 = nullptr;
    QLineEdit* tf_Result = nullptr; // the results code
    QGroupBox* gbSystemCheck = nullptr; // "System Check"
    QPushButton* PushButton1 = nullptr; // "Perform System Check"
    QLabel* Label5 = nullptr;
    // The exam code, in the band between the System Check and Fundamentals groups.
    QGroupBox* gp_ExamCode = nullptr; // "Exam Code"
    QLabel* lbl_ExamCode = nullptr;
    QLineEdit* tf_ExamCode = nullptr;
    QPushButton* pb_ExamCode = nullptr; // "Enter Exam Code"

    struct Control {
        QString name;
        QWidget* widget;
    };
    // Every control with its name, in the order of creation.
    const QList<Control>& controls() const { return controls_; }
    // The content area below the menu bar, 932 x 626.
    QWidget* content() const { return content_; }
    // A control's rectangle in content coordinates, also inside a group.
    QRect windowRect(const QWidget* control) const;

    // ---- handlers ------------------------------------------------------------------
    void PushButton1_Action(); // the system check
    void pb_ExamCode_Action(); // the exam code
    void pb_Part1_Action(); // begins Part 1
    void pb_Part2_Action(); // begins Part 2
#ifdef VLQ_DEVELOPER
    void untitled_Action(); // the developer test window
#endif
    void Event_Open();

    // ---- the exam builder and the database -------------------------------------------
    // App.Exam_Type and App.examTypeTitle from the exam code being entered.
    bool Exam_Type();
    // ExamConnection's; true when App.db_Q is open after it.
    [[nodiscard]] bool Connect_To_DB();
    [[nodiscard]] bool Connect_To_DB2();

    // The exam builder (exam/ExamBuilder.h).
    bool CreateQuestions(bool returningForPart2 = false);
    bool newCodeEntered();
    bool Create_Part1();
    bool Create_Part2();
    bool MultipleChoiceQuestions(qint32 count);
    bool MultipleChoiceSME(qint32 count, const QString& table);

protected:
    // The close box asks the quit request; it decides whether the program ends.
    void closeEvent(QCloseEvent* event) override;

private:
    void Layout();
    void CreateControls();
    template <class T>
    T* add(T* control, const char* name, QWidget* group, int left, int top, int width, int height);

    QWidget* content_ = nullptr;
    QList<Control> controls_;
};
