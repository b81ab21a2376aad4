// The main window: its controls, its handlers and what it holds. The parts live in files of their own:
// the layout and construction (Unit1.cpp), the Calc command and the mode display (Calc.cpp), the drawing
// and animation (Drawing.cpp), the model and result file commands (ModelFiles.cpp), the desktop
// integration (Desktop.cpp), the picture exports (Export.cpp) and the report (ReportCommand.cpp).
#pragma once

#include "Session.h"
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

class Error;
class HistoryWindow;
class ModalWindow;
class SpectrumWindow;
class DesignWindow;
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
    // After the error box of a failed Calc: clears what the failure invalidated, selects the cell it names.
    void CalcFailed(const Error& error);
    void ShowSelectedMode(); // ComboBox1Change
    void Button3Click();
    void Timer1Timer();
    void DrawModeShape(int eigenIndex);
    // The normalised shape of a mode of the session's results; none without results.
    ShapeRow ShownShape(int eigenIndex) const;
    void DrawAnimationFrame();
    void N3Click();
    void N4Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void N8Click();
    void N10Click();
    void N11Click(); // Calc > Modal Properties
    void N12Click(); // Calc > Response Spectrum…
    void N15Click(); // Calc > Design Check…
    void N13Click(); // File > Export Drawing...
    void N14Click(); // File > Export Mode Sheet...
    void N16Click(); // File > Save Report…
    void N17Click(); // Calc > Response History…

    QString PanelText(int index) const;

    // The building, its results and the model file; what every view of the window reads.
    Session& Study() { return session_; }
    const Session& Study() const { return session_; }
    // Whether the last Calc ran to its end. After a failed one the analysis state may hold masses of the
    // new input beside results of the old (a cell that does not parse stops the reading half-way).
    bool ResultsCurrent() const { return session_.ResultsCurrent(); }

    // Sets the storey count to the model's and writes its texts into the input grid.
    void ShowModel(const ModelTexts& model);

    // Loads a model file into the spin box and the grid, as Open Model does after its dialog: the one
    // load behind Open Model, the command line and a dropped file.
    void OpenModelFile(const QString& path);
    // Opens `path` once the window has been shown (and has calculated the built-in example).
    void OpenModelAfterShow(const QString& path);
    // Whether the model may be discarded. A model edited since it was opened, saved or built in is only
    // discarded after asking (Save / Discard / Cancel); Save runs Save Model.
    bool MayDiscardModel();
    bool ModelEdited() const { return modelEdited_; }
    // Pastes a tab-separated block into the input grid from its current cell on.
    void PasteIntoInputGrid(const QString& text);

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
    QFileDialog* SaveDialog3(); // the drawing, PNG or SVG
    QFileDialog* SaveDialog4(); // the mode sheet, SVG or PNG
    QFileDialog* SaveDialog5(); // the report, a PDF on A4 or US Letter
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;
    QAction* N7 = nullptr;
    QAction* N8 = nullptr;
    QAction* N10 = nullptr;
    QAction* N11 = nullptr;
    QAction* N12 = nullptr;
    QAction* N13 = nullptr;
    QAction* N14 = nullptr;
    QAction* N15 = nullptr;
    QAction* N16 = nullptr;
    QAction* N17 = nullptr;
    // The analysis windows, made when first opened; nullptr before.
    ModalWindow* ModalForm() const { return modalWindow_; }
    SpectrumWindow* SpectrumForm() const { return spectrumWindow_; }
    DesignWindow* DesignForm() const { return designWindow_; }
    HistoryWindow* HistoryForm() const { return historyWindow_; }

Q_SIGNALS:
    // After every Calc, successful or not.
    void Calculated();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateMenus();
    void CreateBuildingGroup(QWidget* client);
    void CreateResultGroup(QWidget* client);
    void CreatePlot(QWidget* client);
    void CreateModeTable(QWidget* client);
    void CreateButtons(QWidget* client);
    void CreateStatusBar(QWidget* client);
    void CreateTimer();
    // Keyboard, accessible names, drops and the tracking of edits.
    void SetUpDesktop();
    void AddShortcuts();
    void PlaceOnScreen();
    bool SaveModelWithDialog();
    void ShowPendingModel();

    void ReadDecimalSeparator();
    // The input grid as the cell texts of a model.
    CellText GridCells() const;
    // The building of the grid's first `storeys` rows (read into `inputs` as Calc does), named after the
    // model file, with the storey data the session keeps from a building file.
    Building GridBuilding(int storeys, const QString& path, AnalysisState* inputs = nullptr) const;
    void SetPanelText(int index, const QString& text);
    int ModeTableStoreys() const;
    void SizeModeTable();
    Canvas& Surface();
    void ShowBitmap();
    // Runs `draw` on the drawing surface and shows the result: the pixel canvas at a device pixel ratio of
    // 1, a painter at the screen's resolution above it.
    void Paint(const std::function<void(Canvas&)>& draw);
    void MirrorLines();

    // The status bar panels the Calc command writes into.
    static constexpr int kPanelStoreys = 1;
    static constexpr int kPanelFirstPeriod = 3;
    static constexpr int kPanelRotations = 5;

    QFileDialog* openDialog1_ = nullptr;
    QFileDialog* saveDialog1_ = nullptr;
    QFileDialog* saveDialog2_ = nullptr;
    QFileDialog* saveDialog3_ = nullptr;
    QFileDialog* saveDialog4_ = nullptr;
    QFileDialog* saveDialog5_ = nullptr;
    QVector<QLabel*> panels_;
    QImage bitmap_;
    std::unique_ptr<PixelCanvas> canvas_;
    LineList lines_;
    char separator_ = '.';
    bool shown_ = false;
    bool modelEdited_ = false;
    std::optional<QString> pendingModel_;
    Session session_;
    ModalWindow* modalWindow_ = nullptr;
    SpectrumWindow* spectrumWindow_ = nullptr;
    DesignWindow* designWindow_ = nullptr;
    HistoryWindow* historyWindow_ = nullptr;
};

} // namespace modeshape
