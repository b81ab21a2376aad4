// Runs the real main window offscreen with message boxes, error boxes and file dialogs answered.
#pragma once

#include "app/UiSeam.h"
#include "app/Unit1.h"
#include "app/Widgets.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QColor& c, std::ostream* os) { *os << c.name().toStdString(); }

namespace modeshape::test {

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        Unit1::State = AnalysisState{};
        Unit1::Animation = AnimationState{};
        ui::ApplyProgramLook();
        ui::TestHooks().message = [this](const QString& text) { messages.push_back(text); };
        ui::TestHooks().error = [this](const QString& text) { errors.push_back(text); };
        ui::TestHooks().fileDialog = [this](QFileDialog& dialog) -> std::optional<QString> {
            dialogs.push_back(dialog.objectName());
            if (answers.empty())
                return std::nullopt;
            // Taken apart: GCC 12 at -O2 mistakes a copy of the optional for an uninitialised one in some
            // test files.
            const bool chosen = answers.front().has_value();
            const QString name = answers.front().value_or(QString());
            answers.pop_front();
            return chosen ? std::optional<QString>(name) : std::nullopt;
        };
        // Unless a test says otherwise, a changed model is discarded.
        ui::TestHooks().question = [this](const QString& text) {
            questions.push_back(text);
            if (saveAnswers.empty())
                return ui::SaveAnswer::Discard;
            const ui::SaveAnswer answer = saveAnswers.front();
            saveAnswers.pop_front();
            return answer;
        };
    }

    void TearDown() override {
        form.reset();
        ui::TestHooks() = {};
    }

    TForm1& Open() {
        form = std::make_unique<TForm1>();
        form->show();
        QApplication::processEvents();
        return *form;
    }

    // Opens the window with the keyboard focus in it, as when the user works in it.
    TForm1& OpenActive() {
        TForm1& f = Open();
        f.activateWindow();
        QApplication::setActiveWindow(&f);
        QApplication::processEvents();
        return f;
    }

    QString Cell(StringGrid* grid, int column, int row) const { return grid->Cell(column, row); }

    // Sets the storey count and the input texts, then presses Calc.
    void Calculate(const std::vector<QString>& mass, const std::vector<QString>& stiff) {
        form->SpinEdit1->setValue(static_cast<int>(mass.size()));
        for (std::size_t i = 0; i < mass.size(); ++i) {
            form->StringGrid1->SetCell(1, static_cast<int>(i) + 1, mass[i]);
            form->StringGrid1->SetCell(2, static_cast<int>(i) + 1, stiff[i]);
        }
        form->Button2->click();
    }

    QImage Picture() const { return form->Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<TForm1> form;
    std::vector<QString> messages;
    std::vector<QString> errors;
    std::vector<QString> dialogs;
    std::deque<std::optional<QString>> answers;
    std::vector<QString> questions;
    std::deque<ui::SaveAnswer> saveAnswers;
};

} // namespace modeshape::test
