// Message boxes, error boxes and file dialogs, routed through one place so that tests can answer them.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QFileDialog;

namespace modeshape::ui {

// The application title: the caption of every message box and error box.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// The program's look, set once for the whole application: the application title and the window font
// (Arial, 11 pixels). The entry point, the start-up benchmark and the window tests all start from it.
void ApplyProgramLook();

// A modal box centred on the screen: the text, no icon, one OK button (Enter and Esc press it too).
void ShowMessage(const QString& text);

// A modal box with an error icon. A full stop is appended when the message's last character sorts after
// the full stop (a letter or a digit, not a blank, a closing parenthesis or a full stop).
void ShowError(const QString& message);
QString ErrorText(const QString& message);

// Runs a file dialog; the chosen file, or nothing when cancelled.
std::optional<QString> RunFileDialog(QFileDialog& dialog);

// Test seam: when set, these answer in place of the real boxes and dialogs.
struct Hooks {
    std::function<void(const QString& text)> message;
    std::function<void(const QString& text)> error;
    std::function<std::optional<QString>(QFileDialog& dialog)> fileDialog;
    // The decimal separator of the user's regional settings.
    std::function<QChar()> decimalSeparator;
};
Hooks& TestHooks();

// The first character of the system locale's decimal separator, or the test seam's answer.
QChar SystemDecimalSeparator();

// Runs `handler`, showing any error it raises in the error box: no exception leaves an event handler.
void Guarded(const std::function<void()>& handler);

// Connects `signal` of `sender` to the member `handler` of `receiver`, run through Guarded.
template <class Sender, class Signal, class Receiver>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, Receiver* receiver,
                                       void (Receiver::*handler)()) {
    return QObject::connect(sender, signal, receiver,
                            [receiver, handler] { Guarded([&] { (receiver->*handler)(); }); });
}

} // namespace modeshape::ui
