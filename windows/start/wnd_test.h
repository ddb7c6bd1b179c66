#pragma once
// The developer test window (developer builds only): the raw current-question
// fields of one generated question, and a list with copy commands.

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QTextEdit;

class wnd_test : public QWidget {
    Q_OBJECT
public:
    explicit wnd_test(QWidget* parent = nullptr);
    // The open window, or a new one, shown.
    static wnd_test* instance();

    // The list cell under the last mouse-down in the list; -1 where none lay.
    qint32 ktRow = 0;
    qint32 ktCol = 0;

    QTextEdit* ta_question = nullptr;
    QLabel* lbl_ans = nullptr;
    QLineEdit* tf_file1 = nullptr;
    QLineEdit* tf_file2 = nullptr;
    QTableWidget* lbFile = nullptr;
    QPushButton* cmdCopy = nullptr;
    QLabel* ImageWell1 = nullptr;

    struct Control {
        QString name;
        QWidget* widget;
    };
    const QList<Control>& controls() const { return controls_; }

    void lbFile_Open();
    bool lbFile_ConstructContextualMenu(QMenu* base);
    bool lbFile_ContextualMenuAction(QAction* item);
    // x and y in the list's viewport.
    bool lbFile_MouseDown(int x, int y);
    void cmdCopy_Action();

    // Copies from the list by mode ("All" or "Copy all data", "Copy this
    // column", "Copy this row", "Copy this cell"); a mode whose condition
    // fails leaves the clipboard alone. Always true.
    bool ktCopy(const QString& mode, qint32 row, qint32 col);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    void CreateControls();
    template <class T>
    T* add(T* control, const char* name, int left, int top, int width, int height);
    QString cell(qint32 row, qint32 col) const;
    void showContextMenu(const QPoint& at);

    QList<Control> controls_;
};
