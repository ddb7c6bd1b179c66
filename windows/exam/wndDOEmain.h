#pragma once
// The exam window: the one window in which a part is sat. It shows the
// current question of App.RS_Q, moves between questions, records the answers
// and runs the exam timer. The decisions that need no widgets live in
// ExamTimer, ExamLayout, QuestionKinds and AnswerRecording.

#include "questions/DOE.h"
#include "session/ExamLayout.h"
#include "session/ExamTimer.h"
#include "session/QuestionKinds.h"

#include <QList>
#include <QMainWindow>

#include <array>
#include <functional>

class FTEditField;
class FTScrollbar;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QAction;
class QMenu;
class QPushButton;
class QTableWidget;
class QTimer;

class wndDOEmain : public QMainWindow, private ExamTimer::View {
    Q_OBJECT
public:
    explicit wndDOEmain(QWidget* parent = nullptr);
    ~wndDOEmain() override;

    // The single instance: created, opened and shown on first use.
    static wndDOEmain* instance();
    // The single instance if there is one; never creates it.
    static wndDOEmain* existing();
    // Closes the single instance, if there is one: its timer stops at once
    // and the window goes; the next use creates a new one.
    static void closeInstance();

    // ---- state ---------------------------------------------------------------
    qint32 ktRow = 0; // data-list cell under the last click
    qint32 ktCol = 0;
    // The model of the "DOE2" question shown, and its values by name.
    DOE::Doe2Model doe2Model;
    QString& doe2_f1 = doe2Model.f1;
    QString& doe2_f2 = doe2Model.f2;
    double& doe2_aOffset = doe2Model.aOffset;
    double& doe2_bOffset = doe2Model.bOffset;
    double& doe2_Constant = doe2Model.Constant;
    double& doe2_a = doe2Model.a;
    double& doe2_b = doe2Model.b;
    double& doe2_a2 = doe2Model.a2;
    double& doe2_ab = doe2Model.ab;
    double& doe2_b2 = doe2Model.b2;
    QTableWidget* lbID = nullptr; // the list the copy commands copy
    // The exam clock: ktDate, ktTime, gaveEndOfExamWarning.
    ExamTimer examClock;
    qint64& ktDate = examClock.ktDate;
    qint64& ktTime = examClock.ktTime;
    QString& gaveEndOfExamWarning = examClock.gaveEndOfExamWarning;
    // The number of questions of the running part (kept where the core reads it).
    qint16& RecNoMax;
    double DOE2_response = 0;
    qint64 QuestionWidth = 826;
    qint64 QuestionHeight = 0;
    QString QuestionType;
    QString Initialized = QStringLiteral("n");
    // The two factors that drive the screening response of the "DOE1"
    // question shown (its AnswCorr1 and AnswCorr2).
    QString screeningFactor1;
    QString screeningFactor2;

    // ---- controls, in the order of their creation -------------------------------
    QGroupBox* gbDOE2 = nullptr;
    std::array<QLineEdit*, 7> txtInputs{};
    QPushButton* cmdCompute = nullptr;
    QPushButton* cmdCopyDOE2 = nullptr;
    QLabel* Label1 = nullptr; // "A" .. "G": the factor letters
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr; // the column captions
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    std::array<QLabel*, 7> txtLower{};
    std::array<QLabel*, 7> txtUpper{};
    QLabel* Label14 = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* Label22 = nullptr;
    QLabel* Label25 = nullptr;
    QPushButton* cmdClear = nullptr;
    QTableWidget* lboxOutPut = nullptr;
    QTableWidget* lboxDOE1 = nullptr;
    QGroupBox* gbAnswer = nullptr;
    QLineEdit* tfAnswerA = nullptr;
    QLineEdit* tfAnswerB = nullptr;
    QLabel* lblA = nullptr;
    QLabel* lblB = nullptr;
    QLabel* lblC = nullptr;
    QLineEdit* tfAnswerC = nullptr;
    QLabel* lblD = nullptr;
    QLineEdit* tfAnswerD = nullptr;
    QPushButton* cmdCopyFile = nullptr;
    QPushButton* cmdCopyFile2 = nullptr;
    QGroupBox* gb_Navigate = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnPrevious = nullptr;
    QPushButton* btnStop = nullptr;
    QLabel* lblTtt = nullptr;
    QLabel* lblTime = nullptr;
    QTimer* ktTimer = nullptr;
    QTableWidget* lbFile2 = nullptr;
    QGroupBox* gbCheckBox = nullptr;
    QLabel* Label26 = nullptr;
    std::array<QCheckBox*, 7> cbAnswer{};
    QLabel* iwVSM = nullptr;
    QLabel* lblBS = nullptr;
    QTableWidget* lbFile = nullptr;
    FTEditField* rtfTessel = nullptr;
    FTScrollbar* VScrollbar = nullptr;

    // Every control with its name and array index (-1 for none), in the
    // order of creation.
    struct Control {
        QString name;
        int index;
        QObject* object;
    };
    const QList<Control>& controls() const { return controls_; }

    // The content area (below the menu bar) that the layout measures.
    QWidget* content() const { return content_; }
    int Width() const;
    int Height() const;
    void setContentSize(int width, int height);
    // A control's rectangle in content coordinates, also inside a group.
    QRect windowRect(const QWidget* control) const;

    // ---- handlers ------------------------------------------------------------
    void btnNext_Action();
    void btnPrevious_Action();
    void btnStop_Action();
    void ktTimer_Action();
    FTScrollbar* rtfTessel_GetVerticalScrollbar(FTEditField* field);
    bool rtfTessel_MouseDown(FTEditField* field, int x, int y);
    void rtfTessel_MouseUp(FTEditField* field, int x, int y);

    void Event_Open();
    void Event_ScaleFactorChanged();
    void Event_Resized();

    // The experiment group's buttons and the data lists' copy buttons.
    void cmdCompute_Action();
    void cmdClear_Action();
    void cmdCopyDOE2_Action();
    void cmdCopyFile_Action();
    void cmdCopyFile2_Action();

    // The four lists' events: a press (any button; x, y in the list's rows
    // area) remembers the list and the cell under it, the context menu is
    // built into base and its chosen item acted on. All answer false.
    bool lboxOutPut_MouseDown(QTableWidget* list, int x, int y);
    bool lboxDOE1_MouseDown(QTableWidget* list, int x, int y);
    bool lbFile_MouseDown(QTableWidget* list, int x, int y);
    bool lbFile2_MouseDown(QTableWidget* list, int x, int y);
    bool lboxOutPut_ConstructContextualMenu(QTableWidget* list, QMenu* base, int x, int y);
    bool lboxDOE1_ConstructContextualMenu(QTableWidget* list, QMenu* base, int x, int y);
    bool lbFile_ConstructContextualMenu(QTableWidget* list, QMenu* base, int x, int y);
    bool lbFile2_ConstructContextualMenu(QTableWidget* list, QMenu* base, int x, int y);
    bool lboxOutPut_ContextualMenuAction(QTableWidget* list, QAction* hitItem);
    bool lboxDOE1_ContextualMenuAction(QTableWidget* list, QAction* hitItem);
    bool lbFile_ContextualMenuAction(QTableWidget* list, QAction* hitItem);
    bool lbFile2_ContextualMenuAction(QTableWidget* list, QAction* hitItem);

    // Shows a context menu at a screen point and answers the item chosen, or
    // none; tests choose in its place.
    std::function<QAction*(QMenu& menu, const QPoint& at)> popUpMenu;

    // ---- methods ---------------------------------------------------------------
    // The experiment simulator. checkInputs: all seven settings numeric and
    // within their limits; "GetAnswer" says nothing, any other mode shows the
    // failure and puts the focus on its field. computeResponse: "GetAnswer"
    // only evaluates the response into DOE2_response, any other mode adds a
    // run to lboxOutPut; always true.
    bool checkInputs(const QString& mode);
    bool computeResponse(const QString& mode);
    // Removes a row (from 0) of the sheet in use; an index outside the sheet
    // removes nothing. Always true.
    bool ktDeleteRow(qint32 row);
    // Copies from lbID to the clipboard by the mode ("All", or a context
    // menu's copy item); always true.
    bool ktCopy(const QString& mode, qint32 row, qint32 column);
    // The data sheet on show: lboxOutPut unless it is hidden, else lboxDOE1.
    QTableWidget* sheetInUse() const;
    // The index of the list's last row, -1 without rows: a sheet is full
    // past 32,001 and a list without rows offers no context menu.
    static int LastIndex(const QTableWidget* list);
    // Shows the current row of App.RS_Q.
    bool LoadQuestion();
    // Fills the list from data-table text.
    bool parseDataFile1(const QString& text, QTableWidget* list);
    // Records the answer on screen for App.RecNo and the current row.
    bool recordAnswer();
    // Lays the controls out for the content size and the question type.
    bool fixDisplay();

    // For the quit request: the answer on screen, unless "Exit Exam" has
    // just recorded it or no question is shown; in any case every answer the
    // database refused before is written again. True once every answer is
    // stored, else false with the database's message; nothing shown.
    bool recordShownAnswer(QString* error);
    // A question of the running part is on screen, so the buttons act.
    bool questionOnScreen() const;

protected:
    // The close box asks the quit request; it decides whether the program ends.
    void closeEvent(QCloseEvent* event) override;
    // Return presses "Next Question", as a default button does.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    void CreateControls();
    // LoadQuestion's steps, one per group of controls, each driven by the
    // question's kind; cells are the question's answer cells.
    void showAnswerGroup(const QuestionKinds::Kind& kind, const std::array<QString, 8>& cells);
    void showExperimentGroup(const QuestionKinds::Kind& kind, const std::array<QString, 8>& cells);
    void showDataLists(const QuestionKinds::Kind& kind);
    void showSubcategoryCheckBoxes(const QuestionKinds::Kind& kind, const std::array<QString, 8>& cells);
    // Hides the seven boxes, ticks those whose letters ticks holds, then
    // shows and captions the boxes given.
    void showCheckBoxes(const QString& ticks, const QuestionKinds::CheckBoxes& boxes);
    bool loadQuestionText();
    // Each answer box and each setting box shows a typed number of nine
    // characters whole, keeping its place: a box too narrow for it grows to
    // the right, as far as the window x given, then takes a narrower or
    // smaller face of the font given.
    void fitEntryBoxes();
    void fitNineCharacters(QLineEdit* box, QFont font, int right);
    void SetUpDataLists();
    void screeningRun();
    // The runs kept with the part on the database: a sheet's change, and the
    // sheets filled again from what was kept when a continued part opens.
    enum class RunChange { Added, Removed, Cleared };
    void keepRuns(QTableWidget* sheet, RunChange change, int row);
    void restoreRuns();
    bool listMouseDown(QTableWidget* list, int x, int y);
    bool sheetMenu(QTableWidget* list, QMenu* base);
    bool dataListMenu(QTableWidget* list, QMenu* base);
    bool sheetAction(QAction* hitItem);
    bool copyAction(QAction* hitItem);
    template <class T>
    T* add(T* control, const char* name, int index = -1);
    void place(QWidget* control, int left, int top, int width, int height);
    void moveTo(QWidget* control, int left, int top);

    // ExamTimer::View
    void showTime(const QString& text) override;
    void switchOff() override;

    QWidget* content_ = nullptr;
    QList<Control> controls_;
    bool questionShown_ = false;
    bool exitingByButton_ = false;
    bool screenWatched_ = false;
    // A sheet whose last change the database refused is kept whole next time.
    std::array<bool, 2> runsUnkept_{};
};
