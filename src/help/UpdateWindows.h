#pragma once

#include "controls/Buttons.h"
#include "help/VersionCheck.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

// The check the update dialog starts: it tells the user what it found.
class VersionSocket : public HTVCPSocket {
    Q_OBJECT
  public:
    explicit VersionSocket(QObject* parent = nullptr);

    void Event_Error();
    void Event_CheckError(const QString& text);
    void Event_CheckComplete(const QString& result);
};

// "Nach Updates suchen...": asks, starts one check and closes at once.
class UpdateDialog : public QDialog {
    Q_OBJECT
  public:
    static UpdateDialog* get();

    QWidget* Canvas1 = nullptr;
    QLabel* StaticText2 = nullptr;
    controls::PushButton* PushButton2 = nullptr; // "Abbrechen", the default button
    controls::PushButton* PushButton1 = nullptr; // "Nach Updates suchen..."

    void PushButton1_Action();
    void PushButton2_Action();
    // The check this dialog started (it goes on after the dialog has closed).
    VersionSocket* vs() const { return vs_; }

  private:
    UpdateDialog();
    void checkversion();
    QPointer<VersionSocket> vs_;
};

// A newer version: its number, its changes and where to get it.
class VersionWindow : public QDialog {
    Q_OBJECT
  public:
    VersionWindow();

    QString NewLink;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* VersionText = nullptr;
    QLabel* StaticText3 = nullptr;
    QPlainTextEdit* NewField = nullptr;
    QLabel* ErrorText = nullptr;
    controls::PushButton* CancelButton = nullptr;
    controls::PushButton* DownloadButton = nullptr;

    void Event_Open();
    void DownloadButton_Action();
    void CancelButton_Action();
};

// Only web addresses go to the browser: never a local file or program.
bool isWebLink(const QString& link);
