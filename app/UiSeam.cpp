#include "UiSeam.h"

#include "numeric/Error.h"

#include <QApplication>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include <exception>

namespace modeshape::ui {

namespace {
QString& Title() {
    static QString title;
    return title;
}

void RunBox(QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, ApplicationTitle(), text, QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
} // namespace

QString ApplicationTitle() { return Title(); }
void SetApplicationTitle(const QString& title) { Title() = title; }

void ApplyProgramLook() {
    SetApplicationTitle(QStringLiteral("振型计算程序"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    QApplication::setFont(font);
}

Hooks& TestHooks() {
    static Hooks hooks;
    return hooks;
}

QChar SystemDecimalSeparator() {
    if (TestHooks().decimalSeparator)
        return TestHooks().decimalSeparator();
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

void ShowMessage(const QString& text) {
    if (TestHooks().message) {
        TestHooks().message(text);
        return;
    }
    // Lines are separated by CR in our texts; the label breaks at LF.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    RunBox(QMessageBox::NoIcon, shown);
}

QString ErrorText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void ShowError(const QString& message) {
    const QString text = ErrorText(message);
    if (TestHooks().error) {
        TestHooks().error(text);
        return;
    }
    RunBox(QMessageBox::Critical, text);
}

std::optional<QString> RunFileDialog(QFileDialog& dialog) {
    if (TestHooks().fileDialog)
        return TestHooks().fileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Error& e) {
        ShowError(QString::fromStdString(e.what()));
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace modeshape::ui
