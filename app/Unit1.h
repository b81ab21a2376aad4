// The main window: layout, storey count handling, the Calc command, the mode display, the drawing and its
// animation, and the menu commands.
#pragma once

#include "analysis/AnalysisState.h"
#include "files/LineList.h"
#include "plot/ModePlot.h"
#include "plot/PixelCanvas.h"

#include <QImage>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace modeshape {

class SpinEdit;
class StringGrid;

namespace Unit1 {
// The program-wide analysis and animation state; they live from start to exit.
extern AnalysisState State;
extern AnimationState Animation;
} // namespace Unit1

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    char DecimalSeparator() const { return separator_; }

    // Handlers.
    void FormShow();
    void SpinEdit1Change();
    void Button2Click();
    void ShowSelectedMode(); // ComboBox1Change
    void Button3Click();
    void Timer1Timer();
    void DrawModeShape(int eigenIndex);
    void DrawAnimationFrame();
    void N3Click();
    void N4Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void N8Click();
    void N10Click();

    QString PanelText(int index) const;

    // Sets the storey count to the model's and writes its texts into the input grid.
    void ShowModel(const ModelTexts& model);

    // The controls, named as their object names.
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    SpinEdit* SpinEdit1 = nullptr;
    StringGrid* StringGrid1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    StringGrid* StringGrid2 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QWidget* StatusBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    // The file dialogs are made on first use: building them costs more than the rest of the window.
    QFileDialog* OpenDialog1();
    QFileDialog* SaveDialog1();
    QFileDialog* SaveDialog2();
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;
    QAction* N7 = nullptr;
    QAction* N8 = nullptr;
    QAction* N10 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateMenus();
    void CreateBuildingGroup(QWidget* client);
    void CreateResultGroup(QWidget* client);
    void CreatePlot(QWidget* client);
    void CreateModeTable(QWidget* client);
    void CreateButtons(QWidget* client);
    void CreateStatusBar(QWidget* client);
    void CreateTimer();

    void ReadDecimalSeparator();
    // The input grid as the cell texts of a model.
    CellText GridCells() const;
    void SetPanelText(int index, const QString& text);
    Canvas& Surface();
    void ShowBitmap();
    void MirrorLines();

    QFileDialog* openDialog1_ = nullptr;
    QFileDialog* saveDialog1_ = nullptr;
    QFileDialog* saveDialog2_ = nullptr;
    QVector<QLabel*> panels_;
    QImage bitmap_;
    std::unique_ptr<PixelCanvas> canvas_;
    LineList lines_;
    char separator_ = '.';
    bool shown_ = false;
};

} // namespace modeshape
